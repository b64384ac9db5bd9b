/*
 * Walks the blocks of a GIF held in memory and records where each frame starts and ends. WalkGif
 * steps from block to block by the lengths GifBlockLength returns, and those lengths are checked
 * against the data before any field of the block is read. CutGifFrame then uses the recorded spans
 * to build a file with a single frame, and GifFrameWaitMs turns a stored delay into a display
 * time.
 */
#include "controls/GifBlocks.h"

namespace {

constexpr std::size_t kHeaderSize = 13;
constexpr int kMaxWaitMs = 10000;

std::uint8_t At(std::string_view d, std::size_t i)
{
    // Where char is signed, bytes from 0x80 up would turn negative without this cast.
    return static_cast<std::uint8_t>(d[i]);
}

int Le16(std::string_view d, std::size_t i)
{
    return At(d, i) | (At(d, i + 1) << 8);
}

std::size_t ColourTableSize(std::uint8_t packed)
{
    // Bit 7 says whether a table is present and the low three bits give its size: 0x81 means 4
    // colours of 3 bytes, so 12 bytes.
    return (packed & 0x80) ? 3u * (2u << (packed & 0x07)) : 0u;
}

// Length of the sub-blocks starting at offset (every chunk with its length
// byte, plus the terminator); nullopt when they run past the data.
std::optional<std::size_t> SubBlocksLength(std::string_view d, std::size_t offset)
{
    // The bytes 03 a b c 00 give 5: the chunk moves the position on by 4, and the terminator
    // counts as one more.
    std::size_t at = offset;
    while (at < d.size()) {
        const std::size_t chunk = At(d, at);
        if (chunk == 0)
            return at + 1 - offset;
        at += chunk + 1;
    }
    return std::nullopt;
}

std::optional<std::size_t> Fixed(std::string_view d, std::size_t offset, std::size_t length)
{
    return offset + length <= d.size() ? std::optional<std::size_t>(length) : std::nullopt;
}

std::optional<std::size_t> FixedPlusSubBlocks(std::string_view d, std::size_t offset, std::size_t fixed)
{
    if (offset + fixed > d.size())
        return std::nullopt;
    const auto sub = SubBlocksLength(d, offset + fixed);
    return sub ? std::optional<std::size_t>(fixed + *sub) : std::nullopt;
}

} // namespace

bool IsGifHeader(std::string_view data)
{
    return data.size() >= 6 && data.substr(0, 3) == "GIF" && (data.substr(3, 3) == "87a" || data.substr(3, 3) == "89a");
}

std::optional<std::size_t> GifBlockLength(std::string_view d, std::size_t offset, GifBlockKind& kind)
{
    // The kind may already be set when the length comes back empty, so callers must test the
    // length before relying on it.
    kind = GifBlockKind::Unknown;
    if (offset >= d.size())
        return std::nullopt;
    const std::uint8_t first = At(d, offset);
    if (first == 0x3B) {
        kind = GifBlockKind::Trailer;
        return 1;
    }
    if (first == 0x2C) {
        kind = GifBlockKind::Image;
        if (offset + 10 > d.size())
            return std::nullopt;
        const std::size_t table = ColourTableSize(At(d, offset + 9));
        // Ten descriptor bytes, the local colour table and the LZW code size byte come before the
        // sub-blocks.
        return FixedPlusSubBlocks(d, offset, 10 + table + 1);
    }
    if (first != 0x21 || offset + 1 >= d.size())
        return std::nullopt;
    switch (At(d, offset + 1)) {
    // The fixed parts count the introducer, the label and the size byte: 3 + 11 here and 3 + 12
    // for plain text. A graphic control is 3 + 4 plus its terminator.
    case 0xFF: kind = GifBlockKind::Application; return FixedPlusSubBlocks(d, offset, 14);
    case 0xFE: kind = GifBlockKind::Comment; return FixedPlusSubBlocks(d, offset, 2);
    case 0xF9: kind = GifBlockKind::GraphicControl; return Fixed(d, offset, 8);
    case 0x01: kind = GifBlockKind::PlainText; return FixedPlusSubBlocks(d, offset, 15);
    default: return std::nullopt;
    }
}

GifLayout WalkGif(std::string_view d)
{
    GifLayout layout;
    if (!IsGifHeader(d) || d.size() < kHeaderSize)
        return layout;
    layout.isGif = true;
    layout.width = Le16(d, 6);
    layout.height = Le16(d, 8);
    layout.globalTableSize = ColourTableSize(At(d, 10));
    std::size_t at = kHeaderSize + layout.globalTableSize;
    if (at > d.size())
        return layout;
    GifFrameSpan previous;
    // Each length is at least 1, so the walk moves forward on every pass and ends.
    while (true) {
        GifBlockKind kind;
        auto length = GifBlockLength(d, at, kind);
        if (!length || kind == GifBlockKind::Trailer)
            break;
        if (kind == GifBlockKind::Application || kind == GifBlockKind::Comment) {
            at += *length;
            continue;
        }
        GifFrameSpan frame;
        frame.start = at;
        if (kind == GifBlockKind::GraphicControl) {
            const std::uint8_t packed = At(d, at + 3);
            // Disposal sits in bits 2 to 4: a packed byte of 0x09 gives 2.
            frame.disposal = (packed >> 2) & 0x07;
            frame.delay = static_cast<std::uint32_t>(Le16(d, at + 4));
            at += *length;
            // On to the frame's image or text; other blocks belong to the frame.
            while (true) {
                // A further graphic control met here is stepped over too, so the first one's delay
                // and disposal stand.
                length = GifBlockLength(d, at, kind);
                if (!length || kind == GifBlockKind::Trailer || kind == GifBlockKind::Image ||
                    kind == GifBlockKind::PlainText)
                    break;
                at += *length;
            }
            if (!length || kind == GifBlockKind::Trailer)
                break;
        }
        if (kind == GifBlockKind::Image) {
            frame.left = Le16(d, at + 1);
            frame.top = Le16(d, at + 3);
            frame.width = Le16(d, at + 5);
            frame.height = Le16(d, at + 7);
        } else {
            // A plain-text frame takes the rectangle of the frame before it, or zeros when it
            // comes first.
            frame.plainText = true;
            frame.left = previous.left;
            frame.top = previous.top;
            frame.width = previous.width;
            frame.height = previous.height;
        }
        at += *length;
        frame.end = at;
        layout.frames.push_back(frame);
        previous = frame;
    }
    return layout;
}

std::string CutGifFrame(std::string_view d, const GifLayout& layout, const GifFrameSpan& frame)
{
    const std::size_t head = kHeaderSize + layout.globalTableSize;
    // The layout and span come from the caller, so they are checked against this data before the
    // cuts.
    if (head > d.size() || frame.start > frame.end || frame.end > d.size())
        return {};
    std::string out;
    out.reserve(head + (frame.end - frame.start) + 1);
    out.append(d.substr(0, head));
    out.append(d.substr(frame.start, frame.end - frame.start));
    out.push_back('\x3B');
    return out;
}

int GifFrameWaitMs(std::uint32_t delay)
{
    // A delay of 4 gives 100 ms, 5 gives 50 and 1000 or more gives 10000; comparing before
    // multiplying keeps large delays from overflowing.
    if (delay < 5 || delay == kGifNoDelay)
        return 100;
    return delay >= kMaxWaitMs / 10 ? kMaxWaitMs : static_cast<int>(delay) * 10;
}
