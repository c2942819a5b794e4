// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyph sets as BDF 2.1 fonts, for other bitmap font editors.
#include <string>

namespace quillet {
struct Program;
}

namespace quillet::fontio {

// A BDF font of the 128 glyphs of `font` (0 Font-A, 1 Font-B), codes 80h..FFh
// as encodings 128..255, each glyph its whole SizeW x SizeH cell. `source`
// names where the glyphs came from, for the font's comment.
std::string BdfFontText(const Program& program, int font, const std::string& source);

// Rows of the cell that a BDF font puts below the baseline.
int BdfDescent(int cellHeight);

} // namespace quillet::fontio
