// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Picture files for the import tests.
#include "fontio/PngSheet.h"

#include <cstdint>
#include <functional>
#include <string>

namespace quillet::test {

// A grey picture drawn by the test as a PNG file's bytes; empty if it cannot be made.
inline std::string GreyPng(int w, int h, const std::function<int(int x, int y)>& grey) {
    fontio::GreyImage image;
    image.width = w;
    image.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.pixels.push_back(static_cast<uint8_t>(grey(x, y)));
    std::string png, error;
    return fontio::EncodePng(image, png, error) ? png : std::string();
}

// A PNG file that is a header alone claiming the size, its check sum right:
// what a reader must refuse before it allocates anything for the pixels.
inline std::string HeaderOnlyPng(uint32_t w, uint32_t h) {
    std::string chunk = "IHDR";
    for (uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8)
            chunk += static_cast<char>((v >> shift) & 0xFF);
    chunk += std::string("\x08\x06\x00\x00\x00", 5); // 8 bits, RGBA
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char c : chunk) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc ^= 0xFFFFFFFFu;
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string("\x00\x00\x00\x0d", 4) + chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        png += static_cast<char>((crc >> shift) & 0xFF);
    return png;
}

} // namespace quillet::test
