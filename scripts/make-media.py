#!/usr/bin/env python3
"""Makes the program's animations and sounds (resources/ANIMATED-GIF, resources/wave).

Everything is drawn here from numbers, so the files are the project's own and
the same on every run:

  1441.gif  the logon dialog's progress strip: 298 x 31, 55 frames of 70 ms
  1438.gif  the symbol lookup's search animation: 126 x 120, 10 frames of 300 ms
            (both on a transparent background: the dialog shows through)
  1440.wav  the corner box's sound: a short two-tone chime

Run it from the repository's top folder:  python3 scripts/make-media.py
"""
import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
RESOURCES = os.path.join(HERE, "..", "resources")


# ---- GIF writing -----------------------------------------------------------------------

def lzw_encode(indices, min_code_size):
    """The GIF variant of LZW: variable code width from min_code_size + 1 up to 12 bits."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    bit_buffer = 0
    bit_count = 0

    def put(code, width):
        nonlocal bit_buffer, bit_count
        bit_buffer |= code << bit_count
        bit_count += width
        while bit_count >= 8:
            out.append(bit_buffer & 0xFF)
            bit_buffer >>= 8
            bit_count -= 8

    def fresh_table():
        return {bytes([i]): i for i in range(clear)}

    width = min_code_size + 1
    table = fresh_table()
    last_code = end
    put(clear, width)
    current = bytes([indices[0]])
    for value in indices[1:]:
        longer = current + bytes([value])
        if longer in table:
            current = longer
            continue
        put(table[current], width)
        last_code += 1
        table[longer] = last_code
        if last_code >= (1 << width) and width < 12:
            width += 1
        if last_code == 4095:
            put(clear, width)
            table = fresh_table()
            width = min_code_size + 1
            last_code = end
        current = bytes([value])
    put(table[current], width)
    put(end, width)
    if bit_count:
        out.append(bit_buffer & 0xFF)
    return bytes(out)


def sub_blocks(data):
    out = bytearray()
    for at in range(0, len(data), 255):
        chunk = data[at:at + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def write_gif(path, width, height, palette, frames, delay_cs):
    """frames: lists of palette indices, width * height each; index 0 is
    transparent, so the animation lies on whatever is behind it; every frame
    restores the background after it is shown (disposal 2); loops for ever."""
    assert len(palette) <= 256
    bits = max(1, (len(palette) - 1).bit_length())
    size = 1 << bits
    colours = list(palette) + [(0, 0, 0)] * (size - len(palette))
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", width, height, 0x80 | 0x70 | (bits - 1), 0, 0)
    for r, g, b in colours:
        out += bytes((r, g, b))
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"
    min_code_size = max(2, bits)
    for pixels in frames:
        packed = 2 << 2 | 1  # disposal 2, transparent index given
        out += b"\x21\xF9\x04" + bytes([packed]) + struct.pack("<H", delay_cs) + bytes([CLEAR]) + b"\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, width, height, 0)
        out.append(min_code_size)
        out += sub_blocks(lzw_encode(pixels, min_code_size))
    out.append(0x3B)
    with open(path, "wb") as f:
        f.write(out)


# ---- the logon strip -----------------------------------------------------------------

CLEAR = 0  # the palette index of the transparent background
FACE = (212, 208, 200)  # the colour the lookup's spots fade into (and index 0's, never shown)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def logon_strip():
    width, height, count = 298, 31, 55
    dark = (23, 40, 69)
    light = (127, 178, 240)
    palette = [FACE, (90, 90, 90)] + [mix(dark, light, i / 13) for i in range(14)]
    frames = []
    cell, gap = 10, 4
    top, bottom = 9, 22
    cells = (width - 8) // (cell + gap)
    for frame in range(count):
        head = frame * (cells + 6) / count - 3  # the bright head runs left to right
        pixels = []
        for y in range(height):
            for x in range(width):
                if y in (top - 2, bottom + 1) and 2 <= x < width - 2 or x in (2, width - 3) and top - 2 <= y <= bottom + 1:
                    pixels.append(1)
                    continue
                index = (x - 4) // (cell + gap)
                inside = top <= y <= bottom and 0 <= x - 4 - index * (cell + gap) < cell and 0 <= index < cells
                if not inside:
                    pixels.append(CLEAR)
                    continue
                glow = max(0.0, 1.0 - abs(index - head) / 4.0)
                pixels.append(2 + int(round(glow * 13)))
        frames.append(pixels)
    return width, height, palette, frames, 7


# ---- the lookup animation ------------------------------------------------------------

def lookup_spinner():
    width, height, count = 126, 120, 10
    ink = (23, 40, 69)
    palette = [FACE] + [mix(FACE, ink, i / 9) for i in range(1, 10)] + [(70, 110, 170), (255, 255, 255)]
    lens_colour, glass_colour = 10, 11
    cx, cy, ring, dot = 63, 56, 38, 8
    frames = []
    for frame in range(count):
        pixels = []
        for y in range(height):
            for x in range(width):
                colour = CLEAR
                for spot in range(count):
                    angle = 2 * math.pi * spot / count - math.pi / 2
                    sx, sy = cx + ring * math.cos(angle), cy + ring * math.sin(angle)
                    if (x - sx) ** 2 + (y - sy) ** 2 <= dot * dot:
                        age = (frame - spot) % count  # 0: the newest, brightest spot
                        colour = 9 - age if age < 9 else 1
                # a small magnifying glass in the middle
                d = math.hypot(x - (cx - 4), y - (cy - 4))
                if d <= 11:
                    colour = glass_colour if d <= 8 else lens_colour
                elif 0 <= (x - cx) - (y - cy) + 2 <= 4 and cx + 3 <= x <= cx + 15 and cy + 3 <= y <= cy + 15:
                    colour = lens_colour
                pixels.append(colour)
        frames.append(pixels)
    return width, height, palette, frames, 30


# ---- the corner sound ----------------------------------------------------------------

def chime(path):
    rate = 22050
    length = int(rate * 0.45)
    samples = bytearray()
    for n in range(length):
        t = n / rate
        first = math.sin(2 * math.pi * 880 * t) * math.exp(-t * 9)
        second = math.sin(2 * math.pi * 1320 * t) * math.exp(-(t - 0.12) * 9) if t >= 0.12 else 0.0
        attack = min(1.0, n / 60.0)
        value = int(max(-1.0, min(1.0, 0.45 * attack * (first + second))) * 32767)
        samples += struct.pack("<h", value)
    with open(path, "wb") as f:
        f.write(b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVE")
        f.write(b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16))
        f.write(b"data" + struct.pack("<I", len(samples)) + samples)


def main():
    gifs = os.path.join(RESOURCES, "ANIMATED-GIF")
    waves = os.path.join(RESOURCES, "wave")
    os.makedirs(gifs, exist_ok=True)
    os.makedirs(waves, exist_ok=True)
    write_gif(os.path.join(gifs, "1441.gif"), *logon_strip())
    write_gif(os.path.join(gifs, "1438.gif"), *lookup_spinner())
    chime(os.path.join(waves, "1440.wav"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
