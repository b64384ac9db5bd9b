// The block structure of GIF files (versions 87a and 89a): where each frame
// of an animation lies, with its size, position, delay and disposal, and how
// to cut a frame out as a GIF of its own. Every read stays inside the data:
// a truncated or malformed file yields the frames that are whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::uint32_t kGifNoDelay = 0xFFFFFFFFu; // a frame without a graphic control extension

enum class GifBlockKind { Application, Comment, GraphicControl, PlainText, Image, Trailer, Unknown };

struct GifFrameSpan {
    std::size_t start = 0; // first byte (the control extension, or the image block itself)
    std::size_t end = 0;   // one past the image or plain-text block
    bool plainText = false;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    std::uint32_t delay = kGifNoDelay; // hundredths of a second
    std::uint32_t disposal = 0;
};

struct GifLayout {
    bool isGif = false;
    int width = 0;  // the logical screen
    int height = 0;
    std::size_t globalTableSize = 0;
    std::vector<GifFrameSpan> frames;
};

// Whether the data starts with a GIF header ("GIF87a" or "GIF89a").
bool IsGifHeader(std::string_view data);
// The kind of block starting at offset and its length; nullopt when it is no
// block of the format or would end beyond the data.
std::optional<std::size_t> GifBlockLength(std::string_view data, std::size_t offset, GifBlockKind& kind);
// The header, the logical screen and every whole frame.
GifLayout WalkGif(std::string_view data);
// One frame as a GIF of its own: the first 13 bytes, the global colour
// table, the frame's bytes and the trailer.
std::string CutGifFrame(std::string_view data, const GifLayout& layout, const GifFrameSpan& frame);
// How long a frame stays up, in milliseconds: 100 for delays below 5
// hundredths and for frames without a delay, at most 10 seconds.
int GifFrameWaitMs(std::uint32_t delay);
