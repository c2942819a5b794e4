// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyphs from a font file: FreeType renders each character, monochrome, into
// the current font's cell of the model in force, all on one baseline.
#include <string>
#include <string_view>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::fontio {

enum class GlyphState {
    Drawn,   // the glyph has dots
    Blank,   // a space, or a blank glyph of a bitmap font
    Missing, // the font has no glyph for the character: the slot is left blank
    Empty,   // an outline glyph that draws nothing for a character that is no space:
             // a damaged font, most likely; the slot is blank
};

struct ImportedCharacter {
    char32_t codepoint = 0;
    int slot = 0; // CodeIndex: code 80h + slot
    GlyphState state = GlyphState::Missing;
};

// Renders the characters into slots firstSlot, firstSlot + 1, ... of the
// current font (Program::CurrentFont, its SizeW x SizeH cell, its standard
// size as the guide). The font may be anything FreeType reads: TrueType,
// OpenType, BDF, PCF.
//
// Outline fonts are scaled so that the font's ascender and descender span the
// standard height; a glyph wider than the standard width is narrowed to it;
// the whole set shrinks when a glyph would leave the cell. Bitmap fonts keep
// their dots. Each glyph is centred in the cell's width, and the baseline is
// the one row that puts the set's top and bottom in the cell.
//
// Returns false with a message when the font cannot be read or its glyphs do
// not fit; FontData is then unchanged.
bool ImportGlyphs(Program& program, std::string_view fontFile,
                  const std::vector<char32_t>& codepoints, int firstSlot,
                  std::vector<ImportedCharacter>& result, std::string& error);

// "U+20AC"
std::string CodepointName(char32_t codepoint);

} // namespace quillet::fontio
