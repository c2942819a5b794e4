// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CellImportDialog.h"

#include "base/Cells.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"

#include <algorithm>

namespace quillet {

// Runs an import as a trial on a private copy of the whole Program, so the real font set stays
// untouched while the dialog is open. Each change of input reaches the derived UpdatePreview,
// which begins with StartOver, fills the copy and enables OK if there is something to take. OK
// only clears the cancel flags and closes; TakeCells is the separate step that carries the chosen
// cells into the real Program.
CellImportDialog::CellImportDialog(Program& program) : program_(program) {}
CellImportDialog::~CellImportDialog() = default;

void CellImportDialog::Load(Host&) {
    // Both flags start as cancelled, so closing by any way other than OK counts as a cancel.
    Cancelled = true;
    program_.CancelFlag = true;
    const int slot = program_.SelectedIndex == kDummySlot ? 0 : program_.SelectedIndex;
    // Only the two hex digits go into the box: slot 1 has the label "81h" and gives "81".
    TxtStart = CodeLabel(slot).substr(0, 2);
    LblTarget = FontNameLabel(program_) + "  " + program_.Main.LblModelName.text;
    UpdatePreview();
}

void CellImportDialog::TxtStart_Change(Host&) {
    UpdatePreview();
}

void CellImportDialog::CmdOK_Click(Host&) {
    if (!CmdOKEnabled)
        return;
    Cancelled = false;
    program_.CancelFlag = false;
    Accepted();
    RequestClose();
}

void CellImportDialog::CmdCancel_Click(Host&) {
    Cancelled = true;
    program_.CancelFlag = true;
    RequestClose();
}

void CellImportDialog::StartOver() {
    // The previous trial is destroyed here, so references into the old preview must not be kept
    // across this call.
    preview_ = std::make_unique<Program>(program_);
    CmdOKEnabled = false;
}

void CellImportDialog::DrawPreview(const std::vector<int>& slots) {
    const Program& p = *preview_;
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    constexpr int kScale = kPreviewScale;
    std::vector<bool> target(kGlyphCount, false);
    for (int slot : slots)
        if (slot >= 0 && slot < kGlyphCount)
            target[static_cast<size_t>(slot)] = true;
    Canvas& canvas = PicPreview;
    canvas.SetBackground(colors::White);
    // Clamping keeps the cell inside its place: 12 columns make 24 pixels, which leaves 2 on
    // either side within the pitch of 28.
    const int w = std::clamp(g.SizeW, 1, kFontCols) * kScale;
    const int h = std::clamp(g.SizeH, 1, kFontRows) * kScale;
    for (int slot = 0; slot < kGlyphCount; ++slot) {
        const int x = CellX(slot), y = CellY(slot);
        canvas.Box(x, y, x + kPreviewPitchX, y + kPreviewPitchY, kPreviewLine);
        // The cell at the model's size, centred in its place of the grid.
        const int cx = x + (kPreviewPitchX - w) / 2, cy = y + (kPreviewPitchY - h) / 2;
        // The cyan must go down before the dots, or it would cover them.
        if (target[static_cast<size_t>(slot)])
            canvas.FilledBox(cx, cy, cx + w - 1, cy + h - 1, colors::Cyan);
        DrawDots(canvas, slot, cx, cy, colors::Red);
    }
}

void CellImportDialog::DrawDots(Canvas& canvas, int slot, int x, int y, Rgb color) const {
    const Program& p = *preview_;
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    constexpr int kScale = kPreviewScale;
    // A row string holds both fonts side by side, so font 1 starts at character 12. Rows count
    // from 1 in FontData, hence the + 1 below.
    const size_t offset = static_cast<size_t>(p.CurrentFont) * kFontCols;
    for (int row = 0; row < std::clamp(g.SizeH, 1, kFontRows); ++row) {
        const std::string& dots =
            p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row) + 1];
        for (int col = 0; col < std::clamp(g.SizeW, 1, kFontCols); ++col) {
            const size_t at = offset + static_cast<size_t>(col);
            // A row too short for this column reads as blank instead of being indexed past its
            // end.
            if (at < dots.size() && dots[at] == '1')
                canvas.FilledBox(x + col * kScale, y + row * kScale, x + col * kScale + kScale - 1,
                                 y + row * kScale + kScale - 1, color);
        }
    }
}

void TakeCells(Program& p, const Program& preview, int font, const std::vector<int>& slots) {
    const size_t offset = static_cast<size_t>(font) * kFontCols;
    for (int slot : slots) {
        for (size_t row = 1; row <= kFontRows; ++row) {
            std::string& text = p.FontData[static_cast<size_t>(slot)][row];
            // Brings the row to exactly both fonts' width, so the replace below changes this
            // font's half and leaves the other font's dots alone.
            text.resize(2 * kFontCols, '0');
            const std::string& from = preview.FontData[static_cast<size_t>(slot)][row];
            text.replace(offset, kFontCols, from.substr(offset, kFontCols));
        }
        p.SetEditMark(slot, font, '1');
        if (font == p.CurrentFont)
            DrawCell(p, slot, p.SizeH);
    }
    p.GlyphsChanged();
}

} // namespace quillet
