// A drawing tool's record in a book. A read either fails with an archive
// exception or gives a tool whose record, stored, reads back to a tool that
// stores the very same bytes.
#include "fuzz/FuzzSupport.h"
#include "platform/core/Archive.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"

#include <cstdint>
#include <vector>

namespace {

constexpr int kStoredVersion = 28;

std::vector<std::uint8_t> Store(DrawingTool& tool)
{
    std::vector<std::uint8_t> bytes;
    CArchive out(bytes, CArchive::store);
    tool.Serialize(out, kStoredVersion);
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    qrn::fuzz::UsePrivateDataFolder();
    qrn::fuzz::RememberPreferenceReads();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const int version = 20 + data[0] % 9;  // the book versions that hold tools
    CArchive in(data + 1, size - 1);
    std::unique_ptr<DrawingTool> tool;
    try {
        tool = ReadDrawingTool(in, version, nullptr);
    } catch (const CArchiveException&) {
        return 0;
    }
    if (!tool)
        return 0;
    for (int i = 0; i < tool->GetPointCount(); ++i)
        QRN_FUZZ_ASSERT(COleDateTime::InRange(tool->GetReference().m_dt + tool->GetPoint(i).dayOffset));
    const std::vector<std::uint8_t> first = Store(*tool);
    CArchive again(first.data(), first.size());
    std::unique_ptr<DrawingTool> back;
    try {
        back = ReadDrawingTool(again, kStoredVersion, nullptr);
    } catch (const CArchiveException&) {
        QRN_FUZZ_ASSERT(!"a stored tool reads back");
    }
    QRN_FUZZ_ASSERT(back && again.BytesLeft() == 0);
    QRN_FUZZ_ASSERT(Store(*back) == first);
    return 0;
}
