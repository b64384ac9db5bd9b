// Small GIF files made in code: four colours (black, red, green, blue), each
// frame an image of one colour index, coded so any decoder reads it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qrn::test {

struct TestGifFrame {
    int left = 0;
    int top = 0;
    int width = 2;
    int height = 2;
    int colour = 1;           // palette index 0..3
    int delay = 10;           // hundredths
    int disposal = 1;
    bool control = true;      // with a graphic control extension
};

// LZW data of `count` pixels of one colour: a clear code before every pair
// keeps the code width at three bits.
inline std::string LzwSolid(int colour, int count)
{
    std::vector<int> codes;
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0)
            codes.push_back(4); // clear
        codes.push_back(colour);
    }
    codes.push_back(5); // end
    std::string bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    for (int code : codes) {
        acc |= static_cast<std::uint32_t>(code) << bits;
        bits += 3;
        while (bits >= 8) {
            bytes.push_back(static_cast<char>(acc & 0xFF));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        bytes.push_back(static_cast<char>(acc & 0xFF));
    return bytes;
}

inline void Le16(std::string& out, int v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

inline std::string MakeGif(int width, int height, const std::vector<TestGifFrame>& frames, bool comment = true)
{
    std::string g = "GIF89a";
    Le16(g, width);
    Le16(g, height);
    g += std::string("\x81\x00\x00", 3);
    g += std::string("\x00\x00\x00\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 12);
    g += std::string("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    if (comment)
        g += std::string("\x21\xFE\x05hello\x00", 9);
    for (const TestGifFrame& f : frames) {
        if (f.control) {
            g += std::string("\x21\xF9\x04", 3);
            g.push_back(static_cast<char>((f.disposal & 7) << 2));
            Le16(g, f.delay);
            g += std::string("\x00\x00", 2);
        }
        g.push_back('\x2C');
        Le16(g, f.left);
        Le16(g, f.top);
        Le16(g, f.width);
        Le16(g, f.height);
        g.push_back('\x00');
        g.push_back('\x02');
        const std::string lzw = LzwSolid(f.colour, f.width * f.height);
        for (std::size_t at = 0; at < lzw.size(); at += 255) {
            const std::string chunk = lzw.substr(at, 255);
            g.push_back(static_cast<char>(chunk.size()));
            g += chunk;
        }
        g.push_back('\x00');
    }
    g.push_back('\x3B');
    return g;
}

} // namespace qrn::test
