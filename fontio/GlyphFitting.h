// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fitting rules: at which size a set of glyphs is rendered and where each
// glyph goes in the cell (see ImportGlyphs in GlyphImport.h for the rules).
#include "fontio/FreeTypeFace.h"
#include "fontio/GlyphBitmap.h"
#include "fontio/GlyphImport.h"

#include <string>
#include <vector>

namespace quillet::fontio::glyphs {

// Where a glyph goes in its cell.
enum class Place {
    Centred,   // centred on its ink in the cell's width, on the set's baseline
    ByMetrics, // its pen position at penX, on the set's baseline (bitmap fonts)
    Fixed,     // the bitmap is the whole cell, already in place
};

struct Glyph {
    Bitmap bitmap;
    Place place = Place::Centred;
    int penX = 0;
    GlyphFit fit = GlyphFit::Whole;
    int advance = 0; // pixels, of a shaped run: where a joining letter's strokes end
};

struct Cell {
    int width, height;           // SizeW x SizeH
    int guideWidth, guideHeight; // the standard size, within the cell
    // Glyphs may fill the cell's width rather than the standard width: a
    // narrow cell has no column to spare.
    bool fillWidth;

    int WidthLimit() const { return fillWidth ? width : guideWidth; }
};

struct Rendering {
    std::vector<Glyph> glyphs; // one per character, empty for a missing one
    int baseline = 0;          // rows of the cell above the baseline
    int ppemX = 0, ppemY = 0;  // the set's pixel size, when hinted at one
};

// The set from an outline font: hinted at one size, or on the cell grid.
// False with a message when a glyph cannot be rendered or the set not fitted.
bool RenderOutlines(const FreeTypeFace& font, const std::vector<GlyphRun>& runs,
                    const std::vector<char32_t>& codepoints, const Cell& cell,
                    const ImportOptions& options, Rendering& out, std::string& error);

// The set from a bitmap font's strike: its dots as they are.
bool RenderStrike(const FreeTypeFace& font, const std::vector<GlyphRun>& runs,
                  const std::vector<char32_t>& codepoints, const Cell& cell,
                  const ImportOptions& options, Rendering& out, std::string& error);

} // namespace quillet::fontio::glyphs
