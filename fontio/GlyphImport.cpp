// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/GlyphImport.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fontio/Characters.h"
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
    // Code point 0 counts as a space too; ImportCharacters uses it for an empty cluster. The
    // answer matters only where an outline font drew no ink: it separates Blank from Empty.
    return cp <= 0x20 || (cp >= 0x7F && cp <= 0xA0) || cp == 0xAD || cp == 0x1680 ||
           (cp >= 0x180B && cp <= 0x180E) || (cp >= 0x2000 && cp <= 0x200F) ||
           (cp >= 0x2028 && cp <= 0x202F) || (cp >= 0x205F && cp <= 0x206F) || cp == 0x3000 ||
           (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF;
}

// Writes a glyph, its top-left corner at column x0 and row y0 of the cell,
// into the current font of the slot: every dot of the font, blank outside the
// cell. True when ink falls outside the cell and is lost.
bool WriteGlyph(Program& p, int slot, const Cell& cell, const Bitmap& b, int x0, int y0) {
    // Ink is tested in a pass of its own, because the loops below visit the font's dots and would
    // never meet ink placed outside them. Blank margins of the bitmap may hang over the edge
    // without counting as a cut.
    bool cut = false;
    for (int y = 0; y < b.rows; ++y)
        for (int x = 0; x < b.width; ++x)
            if (b.At(x, y) &&
                (x0 + x < 0 || x0 + x >= cell.width || y0 + y < 0 || y0 + y >= cell.height))
                cut = true;
    // The loops run over kFontRows x kFontCols, not just the cell, so nothing of the slot's old
    // glyph survives, even when the new bitmap is empty.
    for (int row = 0; row < kFontRows; ++row)
        for (int col = 0; col < kFontCols; ++col) {
            const int x = col - x0, y = row - y0;
            // The range tests stand before b.At, so it is asked only for dots within the bitmap.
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
    // Room for "U+", the eight hex digits a 32-bit value can need, and the closing zero. Shorter
    // values are padded to four digits: 41h gives U+0041, 1F600h gives U+1F600.
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(codepoint));
    return text;
}

std::string CodepointNames(const std::u32string& codepoints) {
    std::string names;
    for (char32_t c : codepoints)
        names += (names.empty() ? "" : " ") + CodepointName(c);
    return names;
}

std::string CharacterName(const std::u32string& codepoints) {
    // all_of is true for an empty string, hence the separate test for empty below, which keeps a
    // bare pair of quotes out of the name.
    const bool printable = std::all_of(codepoints.begin(), codepoints.end(), Printable);
    return CodepointNames(codepoints) +
           (printable && !codepoints.empty() ? " \"" + EncodeUtf8(codepoints) + "\"" : "");
}

bool ImportGlyphs(Program& p, std::string_view fontFile, const std::vector<char32_t>& codepoints,
                  const ImportOptions& options, std::vector<ImportedCharacter>& result,
                  std::string& error) {
    std::vector<DrawnCharacter> characters;
    for (char32_t cp : codepoints)
        characters.push_back({std::u32string(1, cp), {}, false, false});
    return ImportCharacters(p, fontFile, characters, options, result, error);
}

bool ImportCharacters(Program& p, std::string_view fontFile,
                      const std::vector<DrawnCharacter>& characters, const ImportOptions& options,
                      std::vector<ImportedCharacter>& result, std::string& error) {
    result.clear();
    const int firstSlot = options.firstSlot;
    // The last slot used must lie below kDummySlot. This and the other refusals come before the
    // first SetDot, which is how a failed import leaves the font as it was.
    if (firstSlot < 0 || firstSlot + static_cast<int>(characters.size()) > kDummySlot) {
        error = Tr("the characters do not fit codes 80h to FFh");
        return false;
    }
    if (options.pixelSize < 0 || options.pixelSize > kLargestPixelSize) {
        error = Fmt(Tr("the pixel size is not one from 1 to %1"), Num(kLargestPixelSize));
        return false;
    }
    FreeTypeFace font;
    if (FT_Error e = font.Open(fontFile)) {
        error = glyphs::OpenError(e);
        return false;
    }
    // texts, codepoints, runs and the rendered glyphs all keep the order of characters, so one
    // index serves them all in the loop that writes. An entry must not be skipped here.
    std::vector<std::u32string> texts;
    std::vector<char32_t> codepoints;
    for (const DrawnCharacter& c : characters) {
        texts.push_back(c.shaped.empty() ? c.cluster : c.shaped);
        codepoints.push_back(c.cluster.empty() ? 0 : c.cluster[0]);
    }
    const std::vector<glyphs::GlyphRun> runs = glyphs::GlyphRuns(font, texts);

    const FontGeometry& g = p.Geometry(p.CurrentFont);
    // The cell's own size is clamped first, since it is the upper bound for the guides and
    // std::clamp needs a bound of at least 1.
    Cell cell;
    cell.width = std::clamp(g.SizeW, 1, kFontCols);
    cell.height = std::clamp(g.SizeH, 1, kFontRows);
    cell.guideWidth = std::clamp(g.StdW, 1, cell.width);
    cell.guideHeight = std::clamp(g.StdH, 1, cell.height);
    cell.fillWidth = p.CurrentFont == 1;

    glyphs::Rendering r;
    const bool rendered =
        FT_IS_SCALABLE(font.face())
            ? glyphs::RenderOutlines(font, runs, codepoints, cell, options, r, error)
            : glyphs::RenderStrike(font, runs, codepoints, cell, options, r, error);
    if (!rendered)
        return false;

    // The rows of the set's connecting stroke (the kashida), where joining
    // letters run on to the cell's edges.
    std::vector<int> connector;
    // The kashida is rendered at the set's own pixel size so that its rows match the letters'
    // strokes. With the baseline at 18, a bitmap whose top is 3 and which has 2 rows gives rows 15
    // and 16. Without a common pixel size the list stays empty and no stroke is extended.
    if (r.ppemY > 0) {
        const auto kashida = glyphs::GlyphRuns(font, {U"\u0640"});
        Bitmap b;
        if (!kashida[0].Missing() && glyphs::RenderAt(font, kashida[0], r.ppemX, r.ppemY, b) == 0)
            for (int y = 0; y < b.rows; ++y)
                connector.push_back(r.baseline - b.top + y);
    }

    for (size_t i = 0; i < characters.size(); ++i) {
        const DrawnCharacter& c = characters[i];
        const int slot = firstSlot + static_cast<int>(i);
        const Glyph& glyph = r.glyphs[i];
        const Bitmap& b = glyph.bitmap;
        const bool joins = (c.joinsLeft || c.joinsRight) && glyph.advance > 0;
        int x0 = 0, y0 = 0, pen = 0;
        if (glyph.place != Place::Fixed) {
            // A letter joining on one side is pushed against that edge; one joining on both or
            // neither is centred by its advance. In a cell 12 wide, an advance of 7 gives pen 2
            // when both sides join, 0 for left only and 5 for right only.
            if (joins) {
                // The strokes that join end at the pen and at the advance.
                pen = c.joinsLeft == c.joinsRight ? (cell.width - glyph.advance) / 2
                      : c.joinsLeft               ? 0
                                                  : cell.width - glyph.advance;
                x0 = pen + b.left;
            } else {
                // Centring uses the bitmap's width and ignores b.left; placing by metrics keeps
                // b.left, so the font's own side bearing shows.
                x0 = glyph.place == Place::Centred ? (cell.width - b.width) / 2
                                                   : glyph.penX + b.left;
            }
            y0 = r.baseline - b.top;
        }
        // WriteGlyph must stay the left operand: behind a true glyph.fit test it would be skipped
        // and the slot never written.
        const bool cut = WriteGlyph(p, slot, cell, b, x0, y0) || glyph.fit == GlyphFit::Cut;
        // This comes after WriteGlyph, which blanks everything around the bitmap. With pen 2 and
        // advance 7 in 12 columns, columns 0 to 1 and 9 to 11 are filled; a letter already against
        // its edge leaves nothing to fill.
        if (joins && b.HasInk())
            for (int row : connector) {
                if (row < 0 || row >= cell.height)
                    continue;
                for (int col = 0; c.joinsLeft && col < std::min(pen, cell.width); ++col)
                    SetDot(p, slot, p.CurrentFont, row, col, true);
                for (int col = std::max(0, pen + glyph.advance); c.joinsRight && col < cell.width;
                     ++col)
                    SetDot(p, slot, p.CurrentFont, row, col, true);
            }
        GlyphState state = GlyphState::Drawn;
        if (runs[i].Missing())
            state = GlyphState::Missing;
        else if (!b.HasInk())
            state = FT_IS_SCALABLE(font.face()) && !IsSpace(codepoints[i]) ? GlyphState::Empty
                                                                           : GlyphState::Blank;
        GlyphFit fit = cut ? GlyphFit::Cut : glyph.fit;
        // How a glyph fitted means nothing without dots, so missing and blank ones report Whole.
        if (state != GlyphState::Drawn)
            fit = GlyphFit::Whole;
        result.push_back({codepoints[i], c.cluster, slot, state, fit});
    }
    return true;
}

} // namespace quillet::fontio
