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

// How a drawn glyph came to fit its cell.
enum class GlyphFit {
    Whole,    // as the font draws it at the set's size
    Squeezed, // narrowed so far that strokes run together: not legible at this size
    Cut,      // placed by the font's metrics, it reaches beyond the cell: the edge is lost
};

struct ImportedCharacter {
    char32_t codepoint = 0; // the first of the character's code points
    std::u32string cluster; // all of them
    int slot = 0;           // CodeIndex: code 80h + slot
    GlyphState state = GlyphState::Missing;
    GlyphFit fit = GlyphFit::Whole;
};

// What an import is asked to do beyond the characters; the window program and
// quillet-cli pass the same, so the same options give the same dots.
struct ImportOptions {
    int firstSlot = 0; // the first character goes to code 80h + firstSlot
    // Every glyph placed by the font's own metrics, unhinted, on one grid
    // fitted to the cell (the font's line height to the cell's height, the
    // set's widest advance to its width; with pixelSize, that size centred in
    // the cell), so that strokes meeting in the font meet between cells. Box
    // drawing and blocks (OnCellGrid) are always placed so, each with its own
    // advance fitted to the cell's width and at no other size.
    bool keepPositions = false;
    // The pixel size (pixels per em) of the set; 0 fits the font's ascender
    // and descender to the standard height. Bitmap fonts: the strike of that height.
    int pixelSize = 0;
};

inline constexpr int kLargestPixelSize = 48;

// Box drawing and block elements, U+2500 to U+259F: drawn to join their neighbours.
bool OnCellGrid(char32_t codepoint);

// Renders the characters into slots options.firstSlot, firstSlot + 1, ... of
// the current font (Program::CurrentFont, its SizeW x SizeH cell, its standard
// size as the guide). The font may be anything FreeType reads: TrueType,
// OpenType, BDF, PCF.
//
// Outline fonts are hinted at one pixel size for the whole set, with one
// horizontal size for most of it: three glyphs in four fit the standard width
// (Font-B: the cell's width), at the size (or up to two pixels less) where
// most stems have one thickness. A glyph still too wide is
// narrowed alone; one whose strokes run together at the width it gets is
// GlyphFit::Squeezed. The whole set shrinks when a glyph would leave the
// cell's height. Bitmap fonts keep their dots. Each glyph is centred on
// its ink in the cell's width, and the baseline is the one row that puts the
// set's top and bottom in the cell. Glyphs on the cell grid (keepPositions,
// OnCellGrid) are placed as described there instead.
//
// Returns false with a message when the font cannot be read or its glyphs do
// not fit; FontData is then unchanged.
bool ImportGlyphs(Program& program, std::string_view fontFile,
                  const std::vector<char32_t>& codepoints, const ImportOptions& options,
                  std::vector<ImportedCharacter>& result, std::string& error);

// A character to draw into a cell: one code point, or several that the shaper
// draws together (a letter with its marks). An Arabic letter's form is drawn
// from `shaped`, the letter between the joiners that ask for that form, and
// joins the cells beside it: its connecting strokes run on to the cell's
// left and right edges.
struct DrawnCharacter {
    std::u32string cluster;
    std::u32string shaped; // empty: the cluster itself
    bool joinsLeft = false, joinsRight = false;
};

// ImportGlyphs for characters of any length.
bool ImportCharacters(Program& program, std::string_view fontFile,
                      const std::vector<DrawnCharacter>& characters, const ImportOptions& options,
                      std::vector<ImportedCharacter>& result, std::string& error);

// "U+20AC"
std::string CodepointName(char32_t codepoint);
// "U+0E01 U+0E35"
std::string CodepointNames(const std::u32string& codepoints);
// "U+0E01 U+0E35 "กี"": the code points, and the text where it can stand in a line.
std::string CharacterName(const std::u32string& codepoints);

} // namespace quillet::fontio
