// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/FontImport.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Tr.h"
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
        error = Fmt(Tr("cannot read the font file %1"), fontPath);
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
        const std::string code = CodeLabel(c.slot);
        if (c.fit == GlyphFit::Squeezed) {
            const char* note =
                // TRANSLATORS: %1 is a character such as U+20AC "€", %2 x %3 the cell's
                // dots, %4 a code such as 81h.
                Tr("%1 cannot be drawn legibly in %2 x %3 dots; code %4 holds it squeezed");
            outcome.notes.push_back(": " +
                                    Fmt(note, character, Num(cell.SizeW), Num(cell.SizeH), code));
        } else if (c.fit == GlyphFit::Cut) {
            const char* note =
                // TRANSLATORS: %1 is a character such as U+20AC "€", %2 a code such as 81h.
                Tr("%1 reaches beyond the cell in its place; code %2 holds it cut at the edge");
            outcome.notes.push_back(": " + Fmt(note, character, code));
        }
        if (c.state != GlyphState::Missing && c.state != GlyphState::Empty)
            continue;
        ++outcome.blank;
        // These follow the font file's name, which is their subject.
        const char* note = c.state == GlyphState::Missing
                               // TRANSLATORS: Follows a font file's name, its subject (the import
                               // window shows it alone). %1 is a character such as U+20AC "€",
                               // %2 a code such as 81h.
                               ? Tr("has no glyph for %1; code %2 is left blank")
                               // TRANSLATORS: Follows a font file's name, its subject (the import
                               // window shows it alone). %1 is a character such as U+20AC "€",
                               // %2 a code such as 81h.
                               : Tr("draws nothing for %1; code %2 is left blank");
        outcome.notes.push_back(" " + Fmt(note, character, code));
    }
    // A set of blank glyphs is no use to anyone: most likely the wrong font.
    if (!anyDots) {
        p.FontData = before;
        error = Tr("none of the characters has a glyph with dots");
        return false;
    }
    return true;
}

} // namespace quillet::fontio
