// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyph sets as BDF 2.1 fonts, for other bitmap font editors.
#include "fontio/CodeMap.h"

#include <string>

namespace quillet {
struct Program;
}

namespace quillet::fontio {

// A BDF font of the glyphs of `font` (0 Font-A, 1 Font-B), each glyph its
// whole SizeW x SizeH cell. `source` names where the glyphs came from, for
// the font's comment. Without `unicode`, all 128 codes 80h..FFh in a registry
// of their own, as encodings 128..255. With it, an ISO 10646 font that other
// programs map: each listed code at its code point, codes not listed only
// when they have dots, unencoded (and so a code point listed twice).
std::string BdfFontText(const Program& program, int font, const std::string& source,
                        const UnicodeCodes& unicode = {});

// Rows of the cell that a BDF font puts below the baseline.
int BdfDescent(int cellHeight);

} // namespace quillet::fontio
