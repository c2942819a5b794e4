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
    // What the user should know, each to follow the font file's name: for a
    // character left blank " has no glyph for U+005A "Z"; code 81h is left
    // blank", for one squeezed or cut ": U+0041 "A" cannot be drawn ...".
    std::vector<std::string> notes;
};

// Reads the font file and draws the characters into slots options.firstSlot,
// ... of the current font. Fails with a message (that does not name the file) when
// the file cannot be read, FreeType refuses it, the glyphs do not fit, or none
// of them has a dot: FontData is then as it was, and `outcome` still says
// which characters came out blank.
bool ImportFromFontFile(Program& program, const std::string& fontPath,
                        const std::vector<char32_t>& codepoints, const ImportOptions& options,
                        ImportOutcome& outcome, std::string& error);

// The same for characters of any length (a text's clusters and Arabic forms).
bool ImportFromFontFile(Program& program, const std::string& fontPath,
                        const std::vector<DrawnCharacter>& characters, const ImportOptions& options,
                        ImportOutcome& outcome, std::string& error);

} // namespace quillet::fontio
