// A drawing tool's tagged text form (clipboard and tool files). Any text
// reads into a tool of any kind; what the tool then writes reads back into a
// fresh tool of the kind that writes the same text again.
#include "fuzz/FuzzSupport.h"
#include "tools/DrawingTool.h"
#include "tools/ToolFactory.h"
#include "tools/ToolType.h"

#include <cstdint>
#include <string>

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
    const int kind = data[0] % TOOL_KIND_COUNT;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::unique_ptr<DrawingTool> tool = CreateDrawingTool(kind, nullptr);
    if (!tool)
        return 0;
    tool->SerializeText(text);
    const std::string written = tool->SerializeText("<GET>");
    std::unique_ptr<DrawingTool> back = CreateDrawingTool(tool->GetToolType(), nullptr);
    QRN_FUZZ_ASSERT(back);
    back->SerializeText(written);
    QRN_FUZZ_ASSERT(back->GetPointCount() == tool->GetPointCount());
    QRN_FUZZ_ASSERT(back->SerializeText("<GET>") == written);
    return 0;
}
