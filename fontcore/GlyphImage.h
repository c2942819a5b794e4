// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer's byte image of one glyph of one font, as hex text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

struct Program;

struct ByteLayout {
    bool rowScan = false;
    bool msbFirst = true;
    int W = 0; // column scan: dot columns sent; row scan: bytes per dot row
    int H = 0; // column scan: bytes per dot column; row scan: dot rows sent
    int font = 0;

    int ByteCount() const { return W * H; }
};

// The hex font file's layout: scan type in force, the model's bit order and
// the byte layout in force for the current font.
ByteLayout FileLayout(const Program& program);
// NV memory's layout: column scan, first dot in bit 7, the font's own column layout.
ByteLayout DownloadLayout(const Program& program, int font);

std::string GlyphImage(const Program& program, int slot, const ByteLayout& layout);

// Dots of a 24 x 12 grid (row, column from 0); -1 where the layout does not
// reach, else 0 or 1.
using DotGrid = std::array<std::array<int8_t, 12>, 24>;
DotGrid GlyphFromImage(std::string_view hex, const ByteLayout& layout);

// Upper-case hex text of bytes and its lenient reading back.
std::string HexText(const uint8_t* bytes, size_t count);
uint8_t HexByteAt(std::string_view hex, size_t index);

} // namespace quillet
