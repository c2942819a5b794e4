// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// An import as both programs run it: a font file's characters drawn into the
// current font's cells from a first code on.
#include "fontio/GlyphImport.h"

#include <string>
#include <vector>

namespace quillet::fontio {

struct ImportOutcome {
    bool fileRead = false; // false: the error is that the file cannot be read
    std::vector<ImportedCharacter> characters;
    int blank = 0; // characters left blank: not in the font, or drawing nothing
    // One line for each of those: "has no glyph for U+005A "Z"; code 81h is left blank".
    std::vector<std::string> notes;
};

// Reads the font file and draws the characters into slots firstSlot, ... of
// the current font. Fails with a message (that does not name the file) when
// the file cannot be read, FreeType refuses it, the glyphs do not fit, or none
// of them has a dot: FontData is then as it was, and `outcome` still says
// which characters came out blank.
bool ImportFromFontFile(Program& program, const std::string& fontPath,
                        const std::vector<char32_t>& codepoints, int firstSlot,
                        ImportOutcome& outcome, std::string& error);

} // namespace quillet::fontio
