// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/GlyphImage.h"

#include "base/Program.h"
#include "fontcore/Model.h"

#include <vector>

namespace quillet {

// Converts a glyph's dots into the printer's byte image as hex text, and such text back into a dot
// grid. A ByteLayout steers both directions: FileLayout takes it from the values in force,
// DownloadLayout from the given font's column geometry. GlyphImage and GlyphFromImage both place
// dots through PositionOf, so a change there affects reading and writing alike.
ByteLayout FileLayout(const Program& p) {
    return {p.RowScanFlag, p.MsbFirst, p.BytesW, p.BytesH, p.CurrentFont};
}

ByteLayout DownloadLayout(const Program& p, int font) {
    const FontGeometry& g = p.Geometry(font);
    return {false, true, g.BytesColW, g.BytesColH, font};
}

std::string HexText(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

uint8_t HexByteAt(std::string_view hex, size_t index) {
    const size_t at = 2 * index;
    // Past the end of the text the byte reads as 0. A single digit left at the end is taken as the
    // low half, so "A" gives 10.
    return static_cast<uint8_t>(
        LenientHex(at < hex.size() ? hex.substr(at, 2) : std::string_view()));
}

namespace {

// Position in the 24 x 12 grid (0-based) of dot `bit` (0 = first) of byte k.
struct DotPos {
    int row, col;
};

DotPos PositionOf(const ByteLayout& l, int k, int bit) {
    if (!l.rowScan) {
        // With H = 3, byte 7 is byte 1 of column 2, so its bit 4 is the dot in row 12.
        const int column = k / l.H;
        const int byte = k % l.H;
        return {8 * byte + bit, column};
    }
    // With W = 2, byte 7 is byte 1 of row 3, so its bit 2 is the dot in column 10.
    const int row = k / l.W;
    const int byte = k % l.W;
    return {row, 8 * byte + bit};
}

} // namespace

std::string GlyphImage(const Program& p, int slot, const ByteLayout& l) {
    const int count = l.ByteCount() > 0 ? l.ByteCount() : 0;
    std::vector<uint8_t> bytes(static_cast<size_t>(count));
    const size_t offset = static_cast<size_t>(l.font) * kFontCols;
    for (int k = 0; k < count; ++k) {
        unsigned v = 0;
        for (int i = 0; i < 8; ++i) {
            // The first dot handled ends up in bit 7, because v is doubled at each step. For the
            // other bit order the dots are walked backwards, which puts dot 0 in bit 0.
            const int bit = l.msbFirst ? i : 7 - i;
            const DotPos pos = PositionOf(l, k, bit);
            int dot = 0;
            // Positions outside the grid and rows that are too short count as blank dots. The + 1
            // skips row 0, which holds no dots.
            if (pos.row < kFontRows && pos.col < kFontCols) {
                const std::string& row = p.FontData[slot][pos.row + 1];
                dot = offset + pos.col < row.size() && row[offset + pos.col] == '1';
            }
            v = 2 * v + dot;
        }
        bytes[static_cast<size_t>(k)] = static_cast<uint8_t>(v);
    }
    return HexText(bytes.data(), bytes.size());
}

DotGrid GlyphFromImage(std::string_view hex, const ByteLayout& l) {
    DotGrid grid;
    for (auto& row : grid)
        row.fill(-1);
    for (int k = 0; k < l.ByteCount(); ++k) {
        const uint8_t v = HexByteAt(hex, static_cast<size_t>(k));
        for (int bit = 0; bit < 8; ++bit) {
            const DotPos pos = PositionOf(l, k, bit);
            if (pos.row >= kFontRows || pos.col >= kFontCols)
                continue; // row scan's columns 13-16 are padding
            const int shift = l.msbFirst ? 7 - bit : bit;
            grid[pos.row][pos.col] = static_cast<int8_t>((v >> shift) & 1);
        }
    }
    return grid;
}

} // namespace quillet
