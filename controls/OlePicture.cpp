/*
 * Decodes pictures from files, memory or streams into a shared image and keeps the encoded bytes
 * beside it for saving. The loading routes gather their bytes in their own way and end in
 * LoadBytes, which refuses metafiles and lets QImageReader decode the rest. A load that fails
 * before reaching LoadBytes keeps the picture already held, while one that fails inside it leaves
 * the holder empty.
 */
#include "controls/OlePicture.h"

#include "platform/framework/TextCodec.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QIODevice>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>

namespace {

// 256 MiB, the largest file that is read whole into memory.
constexpr std::size_t kMaxPictureBytes = 256u << 20;

std::string Upper(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsRegularFile(const std::string& path)
{
    const QFileInfo info(ToQString(path));
    return info.exists() && info.isFile();
}

std::optional<std::string> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    in.seekg(0, std::ios::end);
    const auto size = static_cast<std::streamoff>(in.tellg());
    // The size is checked before the buffer is allocated; tellg gives -1 on failure. An empty file
    // passes and yields an empty string, which LoadBytes refuses.
    if (size < 0 || static_cast<std::size_t>(size) > kMaxPictureBytes)
        return std::nullopt;
    in.seekg(0);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size))
        return std::nullopt;
    return bytes;
}

} // namespace

bool IsMetafile(std::string_view b)
{
    // Reads four bytes as a little-endian number whatever the host's byte order. It does no bounds
    // check, so each use tests the size first.
    auto u32 = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(b[i])) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 1])) << 8) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 2])) << 16) |
               (static_cast<std::uint32_t>(static_cast<unsigned char>(b[i + 3])) << 24);
    };
    if (b.size() >= 4 && u32(0) == 0x9AC6CDD7u)
        return true; // placeable metafile
    // An enhanced metafile starts with record type 1 and has its signature at offset 40, hence at
    // least 44 bytes.
    if (b.size() >= 44 && u32(0) == 1 && b.substr(40, 4) == " EMF")
        return true;
    // The plain header holds 16-bit little-endian words: type 1 or 2, a header size of 9 words,
    // then version 0x0100 or 0x0300.
    if (b.size() >= 6 && (b[0] == 1 || b[0] == 2) && b[1] == 0 && b[2] == 9 && b[3] == 0 &&
        (b[4] == 0 && (b[5] == 1 || b[5] == 3)))
        return true; // plain metafile header
    return false;
}

int OleHimetricToPixels(int himetric, int dpi)
{
    // An inch is 2540 HIMETRIC units, so 1270 at 96 dots per inch gives 48 pixels.
    return MulDiv(himetric, dpi, 2540);
}

OlePicture::OlePicture(std::shared_ptr<const QImage> picture) : m_picture(std::move(picture)) {}

bool OlePicture::LoadBytes(std::string bytes)
{
    // Both members are dropped first so that the image and its bytes never come from different
    // loads. Copies of this holder keep theirs through their own pointers.
    m_picture.reset();
    m_bytes.reset();
    if (bytes.empty() || IsMetafile(bytes))
        return false;
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    m_picture = std::make_shared<const QImage>(std::move(image));
    m_bytes = std::make_shared<const std::string>(std::move(bytes));
    return true;
}

bool OlePicture::Load(const std::string& fileName)
{
    const std::string upper = Upper(fileName);
    for (const char* ext : kExtensions) {
        const std::string e(ext);
        // The name must be longer than the extension, so ".BMP" alone counts as a bare name.
        if (upper.size() > e.size() && upper.compare(upper.size() - e.size(), e.size(), e) == 0) {
            if (!IsRegularFile(fileName))
                return false;
            auto bytes = ReadFile(fileName);
            // A file that exists but can't be read goes on as empty bytes, which clears the
            // holder; a missing one returned above without touching it.
            return bytes ? LoadBytes(std::move(*bytes)) : LoadBytes({});
        }
    }
    bool any = false;
    bool result = false;
    for (const char* ext : kExtensions) {
        for (const std::string& candidate : {fileName + ext, fileName + Lower(ext)}) {
            if (!IsRegularFile(candidate))
                continue;
            any = true;
            auto bytes = ReadFile(candidate);
            result = bytes ? LoadBytes(std::move(*bytes)) : LoadBytes({});
            // Leaves the inner loop only: the upper-case file wins over the lower-case one, then
            // the next extension is tried. With photo.BMP and photo.JPG present, the JPG is the
            // one held at the end.
            break;
        }
    }
    return any && result;
}

bool OlePicture::LoadFromFile(std::FILE* file, std::size_t count)
{
    if (!file)
        return false;
    // Zero means the rest of the file, measured by seeking to the end and back: from position 100
    // in a file of 350 bytes, count becomes 250.
    if (count == 0) {
        const long here = std::ftell(file);
        if (here < 0 || std::fseek(file, 0, SEEK_END) != 0)
            return false;
        const long end = std::ftell(file);
        std::fseek(file, here, SEEK_SET);
        if (end < here)
            return false;
        count = static_cast<std::size_t>(end - here);
    }
    if (count == 0 || count > kMaxPictureBytes)
        return false;
    std::string bytes(count, '\0');
    if (std::fread(bytes.data(), 1, count, file) != count)
        return false;
    return LoadBytes(std::move(bytes));
}

bool OlePicture::LoadFromMemory(const void* bytes, std::size_t count)
{
    if (!bytes || count == 0)
        return false;
    return LoadBytes(std::string(static_cast<const char*>(bytes), count));
}

bool OlePicture::LoadFromStream(QIODevice* stream, std::size_t count)
{
    if (!stream)
        return false;
    // Unlike LoadFromFile, a stream that ends early is no failure in itself; the bytes that did
    // arrive are decoded.
    const QByteArray data = count == 0 ? stream->readAll() : stream->read(static_cast<qint64>(std::min(count, kMaxPictureBytes)));
    return LoadBytes(std::string(data.constData(), static_cast<std::size_t>(data.size())));
}

bool OlePicture::CreateFromEnhMetaFile(const void*, bool)
{
    m_picture.reset();
    m_bytes.reset();
    return false;
}

bool OlePicture::GetSizeHimetric(LONG& width, LONG& height) const
{
    width = 0;
    height = 0;
    if (!m_picture)
        return false;
    // An image without a resolution is taken as 3780 dots per metre, about 96 per inch.
    const int dpmX = m_picture->dotsPerMeterX() > 0 ? m_picture->dotsPerMeterX() : 3780;
    const int dpmY = m_picture->dotsPerMeterY() > 0 ? m_picture->dotsPerMeterY() : 3780;
    // A metre is 100000 HIMETRIC units, so 378 pixels at 3780 dots per metre measure 10000, or 10
    // cm.
    width = MulDiv(m_picture->width(), 100000, dpmX);
    height = MulDiv(m_picture->height(), 100000, dpmY);
    return true;
}

bool OlePicture::SaveToStream(QIODevice* stream) const
{
    // A holder built from a ready image has no file bytes, so it can be shown but not saved.
    if (!stream || !m_bytes)
        return false;
    return stream->write(m_bytes->data(), static_cast<qint64>(m_bytes->size())) == static_cast<qint64>(m_bytes->size());
}
