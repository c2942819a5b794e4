// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/PngSheet.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontio/GlyphDots.h"

#include <png.h>

#include <algorithm>

namespace quillet::fontio {

namespace {

// Turns the 128 glyphs of each requested font into a grey picture and that picture into a PNG.
// LayOutSheet does the arithmetic first and gives each panel its place; DrawSheet paints titles,
// labels, grid and dots from that layout through Painter; EncodePng hands the finished pixels to
// libpng. Positions are in pixels from the top left. Import accepts a sheet only at the size
// export gives, so changing these margins, gaps or label sizes can make sheets saved earlier unfit
// to be read back.
constexpr int kMargin = 8;
constexpr int kLabelScale = 2; // a label dot is a square of this many pixels
constexpr int kLabelAdvance = 6 * kLabelScale;
constexpr int kLabelHeight = 7 * kLabelScale;
constexpr int kLabelGap = 6;
constexpr int kPanelGap = 16;

// A 5 x 7 face for the labels: the characters of codes and font names.
struct LabelGlyph {
    char c;
    uint8_t rows[7]; // bit 4 is the left column
};
// Rows run from the top and use the low five bits: 0x16, the third row of h, sets columns 0, 2 and
// 3. There is no entry for the space, so the spaces in a panel title come out as the gap that Text
// leaves.
constexpr LabelGlyph kLabelFace[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}},
    {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
    {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}},
    {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}},
    {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}},
    {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}},
    {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'h', {0x10, 0x10, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'n', {0x00, 0x00, 0x16, 0x19, 0x11, 0x11, 0x11}},
    {'o', {0x00, 0x00, 0x0E, 0x11, 0x11, 0x11, 0x0E}},
    {'t', {0x08, 0x08, 0x1C, 0x08, 0x08, 0x09, 0x06}},
    {'x', {0x00, 0x00, 0x11, 0x0A, 0x04, 0x0A, 0x11}},
    {'(', {0x02, 0x04, 0x08, 0x08, 0x08, 0x04, 0x02}},
    {')', {0x08, 0x04, 0x02, 0x02, 0x02, 0x04, 0x08}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}},
};

int TextWidth(const std::string& text) {
    // Each character advances by five columns and a blank one, and the blank after the last is not
    // counted: "F0h" is 3 * 12 - 2 = 34 pixels wide.
    return text.empty() ? 0 : static_cast<int>(text.size()) * kLabelAdvance - kLabelScale;
}

// Keeps only a reference to the image, which must outlive the painter and have its pixels
// allocated before anything is drawn.
class Painter {
public:
    explicit Painter(GreyImage& image) : image_(image) {}

    void Fill(int x, int y, int w, int h, uint8_t value) {
        // Both ends are clipped to the image, so a rectangle may lie partly or wholly outside it:
        // x = -2 with w = 5 paints columns 0 to 2.
        for (int yy = std::max(y, 0); yy < std::min(y + h, image_.height); ++yy)
            for (int xx = std::max(x, 0); xx < std::min(x + w, image_.width); ++xx)
                image_.pixels[static_cast<size_t>(yy * image_.width + xx)] = value;
    }

    // Characters outside the label face are left as a gap.
    void Text(int x, int y, const std::string& text) {
        for (char c : text) {
            for (const LabelGlyph& g : kLabelFace) {
                if (g.c != c)
                    continue;
                for (int r = 0; r < 7; ++r)
                    for (int col = 0; col < 5; ++col)
                        if ((g.rows[r] >> (4 - col)) & 1)
                            Fill(x + col * kLabelScale, y + r * kLabelScale, kLabelScale,
                                 kLabelScale, kSheetInk);
            }
            // The step is taken for unknown characters too, which keeps the drawn text as wide as
            // TextWidth says.
            x += kLabelAdvance;
        }
    }

private:
    GreyImage& image_;
};

std::string PanelTitle(const SheetPanel& panel) {
    return std::string("Font-") + (panel.font == 0 ? "A" : "B") + "  (" +
           std::to_string(panel.cellW) + "x" + std::to_string(panel.cellH) + ")";
}

} // namespace

// For one font of 12x24 dots the grid starts at (48, 54), the pitches are 49 and 97, and the sheet
// is 841 x 839 pixels.
SheetLayout LayOutSheet(const Program& p, const std::vector<int>& fonts) {
    SheetLayout layout;
    int top = kMargin;
    for (int font : fonts) {
        const FontGeometry& g = p.Geometry(font);
        SheetPanel panel;
        panel.font = font;
        panel.cellW = std::clamp(g.SizeW, 1, kFontCols);
        panel.cellH = std::clamp(g.SizeH, 1, kFontRows);
        panel.top = top;
        // The sample label sets the room for the row labels; all characters advance equally, so
        // its digits do not matter.
        panel.gridX = kMargin + TextWidth("F0h") + kLabelGap;
        // Title, two gaps, column labels, one gap. DrawSheet repeats the first terms for labelsY,
        // so the two must change together.
        panel.gridY = top + kLabelHeight + 2 * kLabelGap + kLabelHeight + kLabelGap;
        layout.panels.push_back(panel);
        layout.width = std::max(layout.width, panel.gridX + 16 * panel.PitchX() + 1 + kMargin);
        top = panel.Bottom() + kPanelGap;
    }
    // The loop leaves top one gap beyond the last panel, and that gap is taken off again. Without
    // fonts the sheet is still 16 x 16 pixels rather than empty.
    layout.height = layout.panels.empty() ? 2 * kMargin : top - kPanelGap + kMargin;
    layout.width = std::max(layout.width, 2 * kMargin);
    return layout;
}

GreyImage DrawSheet(const Program& p, const std::vector<int>& fonts) {
    const SheetLayout layout = LayOutSheet(p, fonts);
    GreyImage image;
    image.width = layout.width;
    image.height = layout.height;
    image.pixels.assign(static_cast<size_t>(image.width * image.height), kSheetPaper);
    Painter paint(image);
    static const char hex[] = "0123456789ABCDEF";
    for (const SheetPanel& panel : layout.panels) {
        paint.Text(panel.gridX, panel.top, PanelTitle(panel));
        const int labelsY = panel.top + kLabelHeight + 2 * kLabelGap;
        for (int col = 0; col < 16; ++col) {
            const std::string label = std::string(1, hex[col]) + "h";
            // PitchX() + 1 spans the cell with the lines on both sides, so the label is centred
            // between them: (49 + 1 - 22) / 2 = 14 pixels in for a cell 12 dots wide.
            paint.Text(panel.gridX + col * panel.PitchX() +
                           (panel.PitchX() + 1 - TextWidth(label)) / 2,
                       labelsY, label);
        }
        for (int row = 0; row < 8; ++row) {
            const std::string label = CodeLabel(16 * row);
            paint.Text(panel.gridX - kLabelGap - TextWidth(label),
                       panel.gridY + row * panel.PitchY() + (panel.PitchY() + 1 - kLabelHeight) / 2,
                       label);
        }
        // The added pixel is the closing line: 16 cells need 17 vertical lines and 8 rows need 9
        // horizontal ones, hence the <= in both loops.
        const int gridW = 16 * panel.PitchX() + 1, gridH = 8 * panel.PitchY() + 1;
        for (int col = 0; col <= 16; ++col)
            paint.Fill(panel.gridX + col * panel.PitchX(), panel.gridY, 1, gridH, kSheetLine);
        for (int row = 0; row <= 8; ++row)
            paint.Fill(panel.gridX, panel.gridY + row * panel.PitchY(), gridW, 1, kSheetLine);
        // DotX and DotY start one pixel inside the grid lines, so ink never covers a line and each
        // dot stays a full square.
        for (int slot = 0; slot < 128; ++slot)
            for (int r = 0; r < panel.cellH; ++r)
                for (int c = 0; c < panel.cellW; ++c)
                    if (DotSet(p, slot, panel.font, r, c))
                        paint.Fill(panel.DotX(slot, c), panel.DotY(slot, r), kSheetDotPixels,
                                   kSheetDotPixels, kSheetInk);
    }
    return image;
}

bool EncodePng(const GreyImage& image, std::string& png, std::string& error) {
    png_image info{};
    info.version = PNG_IMAGE_VERSION;
    info.width = static_cast<png_uint_32>(image.width);
    info.height = static_cast<png_uint_32>(image.height);
    info.format = PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    // This call only measures, and the next one writes into a buffer of that size. The row stride
    // of 0 tells libpng that the rows are packed without padding, as GreyImage keeps them.
    if (png_image_write_get_memory_size(info, size, 0, image.pixels.data(), 0, nullptr)) {
        png.assign(size, '\0');
        if (png_image_write_to_memory(&info, png.data(), &size, 0, image.pixels.data(), 0,
                                      nullptr)) {
            // The second call sets size to the bytes actually written.
            png.resize(size);
            return true;
        }
    }
    // The text is copied out of info before the image is released. After a failure png may hold
    // filler, so it is of use only when the result is true.
    error = info.message[0] ? info.message : Tr("the picture could not be encoded");
    png_image_free(&info);
    return false;
}

} // namespace quillet::fontio
