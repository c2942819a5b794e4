// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// FreeType behind a small wrapper: one face read from memory, its glyphs found
// by character and rendered monochrome at a size.
#include "fontio/GlyphBitmap.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <string_view>
#include <vector>

namespace quillet::fontio::glyphs {

class FreeTypeFace {
public:
    FreeTypeFace() = default;
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
    ~FreeTypeFace();

    // Reads the face from the file's bytes, which must outlive the face.
    FT_Error Open(std::string_view file);

    FT_Library library() const { return library_; }
    FT_Face face() const { return face_; }
    std::string_view file() const { return file_; }

private:
    std::string_view file_;
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

std::string FreeTypeError(FT_Error code);
// Why a font file cannot be opened, for the user.
std::string OpenError(FT_Error code);

// The glyph index of each character: through the font's Unicode map, a
// symbol font's map (where characters may sit at F000h + code), or else the
// font's own codes (a BDF or PCF font in a registry of its own). 0: none.
std::vector<FT_UInt> GlyphIndices(FT_Face face, const std::vector<char32_t>& codepoints);

// The glyphs that draw one character, as the shaper places them: each from
// the pen position on the baseline, in font units.
struct GlyphPiece {
    FT_UInt index = 0;
    FT_Pos x = 0, y = 0;
};

struct GlyphRun {
    std::vector<GlyphPiece> pieces; // empty: the font cannot draw the character
    FT_Pos advance = 0;             // font units; 0 when not shaped

    bool Missing() const { return pieces.empty(); }
};

// The run of each text: one code point by the font's character map as
// GlyphIndices finds it; more than one through HarfBuzz (the glyphs of an
// Arabic letter in the forms its joiners around it ask for, the marks over a
// letter). A run with a glyph the font lacks is empty.
std::vector<GlyphRun> GlyphRuns(const FreeTypeFace& font, const std::vector<std::u32string>& texts);

// A run at the given sizes, hinted, without blank edges; `advance` in pixels.
FT_Error RenderAt(const FreeTypeFace& font, const GlyphRun& run, int ppemX, int ppemY, Bitmap& out,
                  int* advance = nullptr);

// Renders the glyph at the size in force as a monochrome bitmap.
FT_Error Render(const FreeTypeFace& font, FT_UInt index, Bitmap& out);

// Pixels per em, horizontally and vertically.
FT_Error SetSize(FT_Face face, int ppemX, int ppemY);

// One glyph at the given sizes, hinted, without blank edges.
FT_Error RenderAt(const FreeTypeFace& font, FT_UInt index, int ppemX, int ppemY, Bitmap& out);

} // namespace quillet::fontio::glyphs
