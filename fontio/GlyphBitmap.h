// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace quillet::fontio::glyphs {

// One rendered glyph: its dots, and where its top-left corner lies relative to
// the pen position on the baseline (left to the right, top upwards).
struct Bitmap {
    int width = 0, rows = 0;
    int left = 0, top = 0;
    std::vector<uint8_t> ink; // rows x width, 1 = a dot

    bool At(int x, int y) const { return ink[static_cast<size_t>(y * width + x)] != 0; }
    int Below() const { return rows - top; }
    bool Empty() const { return width == 0 || rows == 0; }
    bool HasInk() const { return std::find(ink.begin(), ink.end(), 1) != ink.end(); }

    // Drops blank columns and rows at the edges; a blank glyph becomes empty.
    void Trim() {
        int x0 = width, x1 = -1, y0 = rows, y1 = -1;
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y)) {
                    x0 = std::min(x0, x);
                    x1 = std::max(x1, x);
                    y0 = std::min(y0, y);
                    y1 = std::max(y1, y);
                }
        if (x1 < 0) {
            *this = Bitmap{};
            return;
        }
        Bitmap out;
        out.width = x1 - x0 + 1;
        out.rows = y1 - y0 + 1;
        out.left = left + x0;
        out.top = top - y0;
        out.ink.resize(static_cast<size_t>(out.width * out.rows));
        for (int y = 0; y < out.rows; ++y)
            for (int x = 0; x < out.width; ++x)
                out.ink[static_cast<size_t>(y * out.width + x)] = At(x0 + x, y0 + y);
        *this = std::move(out);
    }
};

} // namespace quillet::fontio::glyphs
