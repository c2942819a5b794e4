// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Cells.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"

namespace quillet {

// Paints glyph cells from the font data: a background colour for the cell's state, then the red
// dots. Both fonts share each row string, the second starting kFontCols characters in.
Rgb CellBackground(const Program& p, int slot) {
    if (slot == p.SelectedIndex)
        return colors::Yellow;
    if (p.VerifyMark[static_cast<size_t>(slot)][static_cast<size_t>(p.CurrentFont & 1)])
        return colors::Mismatch;
    return p.EditMark(slot, p.CurrentFont) == '1' ? colors::Cyan : colors::White;
}

void DrawCell(Program& p, int slot, int rows) {
    Canvas& pic = p.Main.PicFont[slot].picture;
    // This also wipes the old dots, so it must come before the drawing.
    pic.SetBackground(CellBackground(p, slot));
    const size_t offset = static_cast<size_t>(p.CurrentFont) * kFontCols;
    for (int r = 1; r <= rows && r <= kFontRows; ++r) {
        const std::string& row = p.FontData[slot][r];
        // Columns count from 1 but characters from 0, hence c - 1; a row string that is too short
        // leaves its remaining dots blank.
        for (int c = 1; c <= p.SizeW && c <= kFontCols; ++c)
            if (offset + c - 1 < row.size() && row[offset + c - 1] == '1')
                pic.Pset(c, r, colors::Red);
    }
}

void RedrawAllCells(Program& p, Host& host) {
    ShowStatus(p, host, "");
    p.Main.progressWidth = 0;
    p.Main.progressVisible = true;
    for (int slot = 0; slot < kCellCount; ++slot) {
        // The width runs from 0 to 256 over the 129 cells.
        p.Main.progressWidth = 2 * slot;
        DrawCell(p, slot, kFontRows);
    }
    WaitMs(host, 300);
    p.Main.progressVisible = false;
    // TRANSLATORS: %1 is the letter of the font, A or B
    ShowStatus(p, host, Fmt(Tr("Font change to Font-%1"), p.CurrentFont == 0 ? "A" : "B"));
}

} // namespace quillet
