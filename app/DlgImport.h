// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logic half of File > Import from font: a font file, the characters and the
// first code; the preview shows the glyphs in their cells before OK puts them
// into the current font.
#include "base/Canvas.h"
#include "base/Host.h"
#include "fontio/FontImport.h"

#include <memory>
#include <string>
#include <vector>

namespace quillet {

struct Program;

class DlgImport : public ModalDialog {
public:
    // Preview cells: the main window's 16 x 8 grid, two pixels a dot, with
    // room for a 12 x 24 cell and a line between cells.
    static constexpr int kPreviewScale = 2;
    static constexpr int kPreviewPitchX = 12 * kPreviewScale + 4;
    static constexpr int kPreviewPitchY = 24 * kPreviewScale + 4;
    static constexpr int kPreviewWidth = 16 * kPreviewPitchX + 1;
    static constexpr int kPreviewHeight = 8 * kPreviewPitchY + 1;
    static constexpr Rgb kPreviewLine{160, 160, 160};

    explicit DlgImport(Program& program);
    ~DlgImport() override;

    const char* DialogName() const override { return "DlgImport"; }

    // Opening: the first code is the selected cell's (80h for the Dummy cell),
    // the preview shows the current glyphs. Sets CancelFlag until OK.
    void Load(Host& host) override;

    // "...": the font file chooser.
    void CmdBrowse_Click(Host& host);
    // The window writes the boxes and the option into the fields below first.
    void TxtFontFile_Change(Host& host);
    void TxtCharacters_Change(Host& host);
    void TxtStart_Change(Host& host);
    void OptCharacters_Click(Host& host, int index);
    void ChkKeepPositions_Click(Host& host);
    void TxtSize_Change(Host& host);
    // OK (default button): only with a preview that holds glyphs.
    void CmdOK_Click(Host& host);
    // Cancel (Esc): nothing changes.
    void CmdCancel_Click(Host& host);

    // Window state, rendered by the window half.
    std::string Caption = "Import from font";
    std::string LblFontFile = "Font file";
    std::string TxtFontFile;
    std::string CmdBrowseCaption = "...";
    std::string LblCharacters = "Characters";
    // 0: the characters as text, 1: as a list of code points.
    int OptCharacters = 0;
    std::string OptCharactersCaption[2] = {"&Text", "&Code points (U+20AC, U+0041-U+005A)"};
    std::string TxtCharacters;
    std::string LblStart = "First code";
    std::string TxtStart = "80";
    std::string LblTarget; // "Font-A  (12x24)  Standard"
    // The import's options, as quillet-cli's --keep-positions and --size.
    bool ChkKeepPositions = false;
    std::string ChkKeepPositionsCaption = "&Keep the font's positions";
    std::string LblSize = "Pixel size";
    std::string TxtSize; // empty: fitted to the standard height
    Canvas PicPreview{kPreviewWidth, kPreviewHeight};
    std::string LblResult; // what OK would do, or why it cannot
    bool CmdOKEnabled = false;
    std::string CmdOKCaption = "OK";
    std::string CmdCancelCaption = "Cancel";

    // Result: true until OK is clicked.
    bool Cancelled = true;
    // The font set as OK leaves it, and what was imported (valid after OK).
    const Program& Preview() const { return *preview_; }
    const fontio::ImportOutcome& Outcome() const { return outcome_; }

    // Top-left pixel of a slot's cell in the preview (its outer line).
    static int CellX(int slot) { return (slot % 16) * kPreviewPitchX; }
    static int CellY(int slot) { return (slot / 16) * kPreviewPitchY; }

private:
    void UpdatePreview();
    void DrawPreview();

    Program& program_;
    std::unique_ptr<Program> preview_;
    fontio::ImportOutcome outcome_;
    int firstSlot_ = 0;
};

// The preview grid of the font set's current font, the cells in `target` on cyan.
void DrawPreviewCells(Canvas& canvas, const Program& preview, const std::vector<bool>& target);

// Takes the font's dots of the slots from the preview and marks them edited,
// as the glyph editor's Set does for one; cells of the current font are redrawn.
void TakeCells(Program& program, const Program& preview, int font, const std::vector<int>& slots);

// Puts the glyphs of an accepted import into the current font's cells and
// marks them edited, as the glyph editor's Set does for one.
void PutImportedGlyphs(Program& program, Host& host, const Program& preview,
                       const fontio::ImportOutcome& outcome, const std::string& fontName);

} // namespace quillet
