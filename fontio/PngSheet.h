// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyph sets as a picture: the main window's 16 x 8 grid of codes, enlarged,
// with the codes written beside the rows and columns, one panel per font.
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::fontio {

inline constexpr int kSheetDotPixels = 4; // a dot is a square of this many pixels
inline constexpr uint8_t kSheetPaper = 255, kSheetInk = 0, kSheetLine = 176;

struct GreyImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // rows from the top, one byte a pixel

    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

struct SheetPanel {
    int font = 0;
    int cellW = 0, cellH = 0; // dots of the font's cell
    int top = 0;              // the panel's title line
    int gridX = 0, gridY = 0; // the grid's outer top-left line
    // Pixels from one cell to the next: the cell and one line.
    int PitchX() const { return cellW * kSheetDotPixels + 1; }
    int PitchY() const { return cellH * kSheetDotPixels + 1; }
    // Top-left pixel of a dot (row and column from 0) of a slot's glyph.
    int DotX(int slot, int col) const {
        return gridX + 1 + (slot % 16) * PitchX() + col * kSheetDotPixels;
    }
    int DotY(int slot, int row) const {
        return gridY + 1 + (slot / 16) * PitchY() + row * kSheetDotPixels;
    }
    int Bottom() const { return gridY + 8 * PitchY() + 1; }
};

struct SheetLayout {
    int width = 0, height = 0;
    std::vector<SheetPanel> panels;
};

// Panels for the fonts (0 Font-A, 1 Font-B) in the order given, stacked.
SheetLayout LayOutSheet(const Program& program, const std::vector<int>& fonts);
GreyImage DrawSheet(const Program& program, const std::vector<int>& fonts);

// The image as a PNG file's bytes; false when libpng refuses it.
bool EncodePng(const GreyImage& image, std::string& png, std::string& error);

} // namespace quillet::fontio
