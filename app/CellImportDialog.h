// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two import dialogs (from a font, from a picture) share: a first
// code, a preview of the main window's grid that starts again from the font
// set at every change, and OK that is offered only for a preview with cells.
#include "base/Canvas.h"
#include "base/Host.h"
#include "base/Tr.h"

#include <memory>
#include <string>
#include <vector>

namespace quillet {

struct Program;

class CellImportDialog : public ModalDialog {
public:
    // Preview cells: the main window's 16 x 8 grid, two pixels a dot, with
    // room for a 12 x 24 cell and a line between cells.
    static constexpr int kPreviewScale = 2;
    static constexpr int kPreviewPitchX = 12 * kPreviewScale + 4;
    static constexpr int kPreviewPitchY = 24 * kPreviewScale + 4;
    static constexpr int kPreviewWidth = 16 * kPreviewPitchX + 1;
    static constexpr int kPreviewHeight = 8 * kPreviewPitchY + 1;
    static constexpr Rgb kPreviewLine{160, 160, 160};

    explicit CellImportDialog(Program& program);
    ~CellImportDialog() override;

    // Opening: the first code is the selected cell's (80h for the Dummy cell),
    // the preview shows the current glyphs. Sets CancelFlag until OK.
    void Load(Host& host) override;
    // The window writes the box into TxtStart first.
    void TxtStart_Change(Host& host);
    // OK (default button): only with a preview that holds cells.
    void CmdOK_Click(Host& host);
    // Cancel (Esc): nothing changes.
    void CmdCancel_Click(Host& host);

    // Window state, rendered by the window half.
    std::string CmdBrowseCaption = "...";
    std::string LblStart =
        TrC("import window", "First c&ode"); // F is the text file's in Import from font
    std::string TxtStart = "80";
    std::string LblTarget; // "Font-A  (12x24)  Standard"
    Canvas PicPreview{kPreviewWidth, kPreviewHeight};
    std::string LblResult; // what OK would do, or why it cannot
    bool CmdOKEnabled = false;
    std::string CmdOKCaption = TrC("import window button", "OK");
    std::string CmdCancelCaption = TrC("import window button", "Cancel");

    // Result: true until OK is clicked.
    bool Cancelled = true;
    // The font set as OK leaves it (valid after OK).
    const Program& Preview() const { return *preview_; }

    // Top-left pixel of a slot's cell in the preview (its outer line).
    static int CellX(int slot) { return (slot % 16) * kPreviewPitchX; }
    static int CellY(int slot) { return (slot / 16) * kPreviewPitchY; }

protected:
    // Reads the boxes again, fills the preview and LblResult, and sets
    // CmdOKEnabled; begins with StartOver.
    virtual void UpdatePreview() = 0;
    // OK took the preview: the dialog's own part of closing.
    virtual void Accepted() {}
    // Every change starts again from the font set as it stands.
    void StartOver();
    // The preview grid, the cells in `slots` on cyan.
    void DrawPreview(const std::vector<int>& slots);
    // A slot's dots in the preview's font set, the cell's top-left at (x, y).
    void DrawDots(Canvas& canvas, int slot, int x, int y, Rgb color) const;

    Program& program_;
    std::unique_ptr<Program> preview_;
};

// Takes the font's dots of the slots from the preview and marks them edited,
// as the glyph editor's Set does for one; cells of the current font are redrawn.
void TakeCells(Program& program, const Program& preview, int font, const std::vector<int>& slots);

} // namespace quillet
