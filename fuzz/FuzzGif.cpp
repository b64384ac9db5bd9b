// GIF pictures (flags and animations): the walk over the blocks stays inside
// the data, every frame lies inside it, and a frame cut out is a GIF whose
// walk finds that one frame again.
#include "controls/GifBlocks.h"
#include "fuzz/FuzzSupport.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view gif(reinterpret_cast<const char*>(data), size);
    const GifLayout layout = WalkGif(gif);
    if (!layout.isGif) {
        QRN_FUZZ_ASSERT(layout.frames.empty());
        return 0;
    }
    for (const GifFrameSpan& frame : layout.frames) {
        QRN_FUZZ_ASSERT(frame.start < frame.end && frame.end <= size);
        const int wait = GifFrameWaitMs(frame.delay);
        QRN_FUZZ_ASSERT(wait >= 0 && wait <= 10000);
        const std::string cut = CutGifFrame(gif, layout, frame);
        const GifLayout single = WalkGif(cut);
        QRN_FUZZ_ASSERT(single.isGif && single.frames.size() == 1);
    }
    return 0;
}
