// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/FontImport.h"

#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontio/Characters.h"

namespace quillet::fontio {

bool ImportFromFontFile(Program& p, const std::string& fontPath,
                        const std::vector<char32_t>& codepoints, const ImportOptions& options,
                        ImportOutcome& outcome, std::string& error) {
    std::vector<DrawnCharacter> characters;
    for (char32_t cp : codepoints)
        characters.push_back({std::u32string(1, cp), {}, false, false});
    return ImportFromFontFile(p, fontPath, characters, options, outcome, error);
}

bool ImportFromFontFile(Program& p, const std::string& fontPath,
                        const std::vector<DrawnCharacter>& characters, const ImportOptions& options,
                        ImportOutcome& outcome, std::string& error) {
    outcome = {};
    std::string fontFile;
    if (!ReadWholeFile(fontPath, fontFile)) {
        error = "cannot read the font file " + fontPath;
        return false;
    }
    outcome.fileRead = true;
    const auto before = p.FontData;
    if (!ImportCharacters(p, fontFile, characters, options, outcome.characters, error))
        return false;

    bool anyDots = false;
    const FontGeometry& cell = p.Geometry(p.CurrentFont);
    for (const ImportedCharacter& c : outcome.characters) {
        anyDots = anyDots || c.state == GlyphState::Drawn;
        const std::string character = CharacterName(c.cluster);
        if (c.fit == GlyphFit::Squeezed)
            outcome.notes.push_back(": " + character + " cannot be drawn legibly in " +
                                    std::to_string(cell.SizeW) + " x " +
                                    std::to_string(cell.SizeH) + " dots; code " +
                                    CodeLabel(c.slot) + " holds it squeezed");
        else if (c.fit == GlyphFit::Cut)
            outcome.notes.push_back(": " + character +
                                    " reaches beyond the cell in its place; code " +
                                    CodeLabel(c.slot) + " holds it cut at the edge");
        if (c.state != GlyphState::Missing && c.state != GlyphState::Empty)
            continue;
        ++outcome.blank;
        outcome.notes.push_back(
            (c.state == GlyphState::Missing ? " has no glyph for " : " draws nothing for ") +
            character + "; code " + CodeLabel(c.slot) + " is left blank");
    }
    // A set of blank glyphs is no use to anyone: most likely the wrong font.
    if (!anyDots) {
        p.FontData = before;
        error = "none of the characters has a glyph with dots";
        return false;
    }
    return true;
}

} // namespace quillet::fontio
