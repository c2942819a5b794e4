// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logic half of File > Import from font: a font file, the characters and the
// first code; the preview shows the glyphs in their cells before OK puts them
// into the current font.
#include "app/CellImportDialog.h"
#include "base/Tr.h"
#include "fontio/FontImport.h"

#include <string>

namespace quillet {

struct Program;

class DlgImport : public CellImportDialog {
public:
    explicit DlgImport(Program& program);
    ~DlgImport() override;

    const char* DialogName() const override { return "DlgImport"; }

    // "...": the font file chooser.
    void CmdBrowse_Click(Host& host);
    // The window writes the boxes and the option into the fields below first.
    void TxtFontFile_Change(Host& host);
    void TxtCharacters_Change(Host& host);
    // Index 2 asks for the text file first; without one the choice stays.
    void OptCharacters_Click(Host& host, int index);
    void ChkKeepPositions_Click(Host& host);
    void TxtSize_Change(Host& host);

    // Window state, rendered by the window half.
    std::string Caption = TrC("window caption", "Import from font");
    std::string LblFontFile = TrC("import window", "Font file");
    std::string TxtFontFile;
    std::string LblCharacters = TrC("import window", "Characters");
    // 0: the characters as text, 1: as a list of code points, 2: the
    // characters of a text file (the box holds its path), as quillet-cli's --text.
    int OptCharacters = 0;
    std::string OptCharactersCaption[3] = {
        TrC("import window", "&Text"), TrC("import window", "&Code points (U+20AC, U+0041-U+005A)"),
        TrC("import window", "Characters of a text &file ...")};
    std::string TxtCharacters;
    // The import's options, as quillet-cli's --keep-positions and --size.
    bool ChkKeepPositions = false;
    std::string ChkKeepPositionsCaption = TrC("import window", "&Keep the font's positions");
    std::string LblSize = TrC("import window", "Pixel size");
    std::string TxtSize; // empty: fitted to the standard height

    // What was imported (valid after OK).
    const fontio::ImportOutcome& Outcome() const { return outcome_; }

private:
    void UpdatePreview() override;
    // The characters of the text file in the box, as many as fit from `start`;
    // `needs` says how many cells the text needs.
    bool TextCharacters(int start, std::vector<fontio::DrawnCharacter>& drawn, std::string& needs,
                        std::string& error);

    fontio::ImportOutcome outcome_;
};

// Puts the glyphs of an accepted import into the current font's cells and
// marks them edited, as the glyph editor's Set does for one.
void PutImportedGlyphs(Program& program, Host& host, const Program& preview,
                       const fontio::ImportOutcome& outcome, const std::string& fontName);

} // namespace quillet
