// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/GlyphImport.h"

#include "base/Program.h"
#include "fontio/FreeTypeFace.h"
#include "fontio/GlyphDots.h"
#include "fontio/GlyphFitting.h"

#include <algorithm>
#include <cstdio>

namespace quillet::fontio {

using glyphs::Bitmap;
using glyphs::Cell;
using glyphs::FreeTypeFace;
using glyphs::Glyph;
using glyphs::Place;

namespace {

// Characters that draw nothing by nature: blanks, controls, format characters.
bool IsSpace(char32_t cp) {
    return cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || cp == 0x1680 ||
           (cp >= 0x180B && cp <= 0x180E) || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF;
}

// Writes a glyph, its top-left corner at column x0 and row y0 of the cell,
// into the current font of the slot: every dot of the font, blank outside the
// cell. True when ink falls outside the cell and is lost.
bool WriteGlyph(Program& p, int slot, const Cell& cell, const Bitmap& b, int x0, int y0) {
    bool cut = false;
    for (int y = 0; y < b.rows; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.At(x, y) &&
                (x0 + x < 0 || x0 + x >= cell.width || y0 + y < 0 || y0 + y >= cell.height))
                cut = true;
    for (int row = 0; row < kFontRows; ++row)
        for (int col = 0; col < kFontCols; ++col) {
            const int x = col - x0, y = row - y0;
            const bool on = col < cell.width && row < cell.height && x >= 0 && x < b.width &&
                            y >= 0 && y < b.rows && b.At(x, y);
            SetDot(p, slot, p.CurrentFont, row, col, on);
        }
    p.SetEditMark(slot, p.CurrentFont, '0');
    return cut;
}

} // namespace

bool OnCellGrid(char32_t codepoint) {
    return codepoint >= 0x2500 && codepoint <= 0x259F;
}

std::string CodepointName(char32_t codepoint) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
    return text;
}

bool ImportGlyphs(Program& p, std::string_view fontFile, const std::vector<char32_t>& codepoints,
                  const ImportOptions& options, std::vector<ImportedCharacter>& result,
                  std::string& error) {
    result.clear();
    const int firstSlot = options.firstSlot;
    if (firstSlot < 0 || firstSlot + static_cast<int>(codepoints.size()) > kDummySlot) {
        error = "the characters do not fit codes 80h to FFh";
        return false;
    }
    if (options.pixelSize < 0 || options.pixelSize > kLargestPixelSize) {
        error = "the pixel size is not one from 1 to " + std::to_string(kLargestPixelSize);
        return false;
    }
    FreeTypeFace font;
    if (FT_Error e = font.Open(fontFile)) {
        error = glyphs::OpenError(e);
        return false;
    }
    const std::vector<FT_UInt> indices = glyphs::GlyphIndices(font.face(), codepoints);

    const FontGeometry& g = p.Geometry(p.CurrentFont);
    Cell cell;
    cell.width = std::clamp(g.SizeW, 1, kFontCols);
    cell.height = std::clamp(g.SizeH, 1, kFontRows);
    cell.guideWidth = std::clamp(g.StdW, 1, cell.width);
    cell.guideHeight = std::clamp(g.StdH, 1, cell.height);
    cell.fillWidth = p.CurrentFont == 1;

    glyphs::Rendering r;
    const bool rendered =
        FT_IS_SCALABLE(font.face())
            ? glyphs::RenderOutlines(font, indices, codepoints, cell, options, r, error)
            : glyphs::RenderStrike(font, indices, codepoints, cell, options, r, error);
    if (!rendered)
        return false;

    for (size_t i = 0; i < codepoints.size(); ++i) {
        const int slot = firstSlot + static_cast<int>(i);
        const Glyph& glyph = r.glyphs[i];
        const Bitmap& b = glyph.bitmap;
        int x0 = 0, y0 = 0;
        if (glyph.place != Place::Fixed) {
            x0 = glyph.place == Place::Centred ? (cell.width - b.width) / 2 : glyph.penX + b.left;
            y0 = r.baseline - b.top;
        }
        const bool cut = WriteGlyph(p, slot, cell, b, x0, y0) || glyph.fit == GlyphFit::Cut;
        GlyphState state = GlyphState::Drawn;
        if (indices[i] == 0)
            state = GlyphState::Missing;
        else if (!b.HasInk())
            state = FT_IS_SCALABLE(font.face()) && !IsSpace(codepoints[i]) ? GlyphState::Empty
                                                                           : GlyphState::Blank;
        GlyphFit fit = cut ? GlyphFit::Cut : glyph.fit;
        if (state != GlyphState::Drawn)
            fit = GlyphFit::Whole;
        result.push_back({codepoints[i], slot, state, fit});
    }
    return true;
}

} // namespace quillet::fontio
