// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Clipboard.h"

#include "base/Cells.h"
#include "base/Program.h"

#include <algorithm>

namespace quillet {

namespace {

// Moves the selected cell's dots between FontData, ClipBuffer and the scratch file. Copy and Cut
// fill ClipBuffer and then write the file; Paste reads the file back before it uses the buffer.
// Rows count from 1, and each access to FontData goes through DotRow, which makes room for both
// fonts.
const std::string kEmptyClipRow(kFontCols, '0');

// The current font's 12 characters of a dot row; a short row is padded first
// so that a malformed row can never be written past its end.
std::string& DotRow(Program& p, int slot, int row) {
    std::string& text = p.FontData[slot][row];
    if (text.size() < 2 * kFontCols)
        text.resize(2 * kFontCols, '0');
    return text;
}

size_t FontOffset(const Program& p) {
    return static_cast<size_t>(p.CurrentFont) * kFontCols;
}

int Height(const Program& p) {
    // The clamp keeps the row loops within the arrays; a height of 0 copies and pastes no rows.
    return std::clamp(p.SizeH, 0, kFontRows);
}
int Width(const Program& p) {
    return std::clamp(p.SizeW, 0, kFontCols);
}

// Columns 1..W of the current font followed by "0" up to 12 characters.
std::string ClipRowOf(Program& p, int slot, int row) {
    // With a width of 8 this takes 8 characters and the resize adds "0000", so dots beyond the
    // model's width never reach the clipboard.
    std::string clip = DotRow(p, slot, row).substr(FontOffset(p), static_cast<size_t>(Width(p)));
    clip.resize(kFontCols, '0');
    return clip;
}

void MarkChanged(Program& p) {
    // The Dummy cell gets no edit mark, and changing it does not count as a change of the glyphs.
    if (p.SelectedIndex == kDummySlot)
        return;
    p.SetEditMark(p.SelectedIndex, p.CurrentFont, '1');
    p.GlyphsChanged();
}

void ClearPicture(Program& p) {
    p.Main.PicFont[p.SelectedIndex].picture.SetBackground(CellBackground(p, p.SelectedIndex));
}

} // namespace

void CopyCell(Program& p, Host&) {
    const int slot = p.SelectedIndex;
    const int h = Height(p);
    for (int r = 1; r <= h; ++r)
        p.ClipBuffer[r] = ClipRowOf(p, slot, r);
    // Rows below the model's height are blanked, or dots of an earlier, taller copy would remain
    // in the buffer.
    for (int r = h + 1; r <= kFontRows; ++r)
        p.ClipBuffer[r] = kEmptyClipRow;
    p.Main.Menu("MnuEditPaste").enabled = true;
    WriteScratchFile(p);
}

void CutCell(Program& p, Host&) {
    const int slot = p.SelectedIndex;
    const int h = Height(p);
    const size_t offset = FontOffset(p);
    for (int r = 1; r <= kFontRows; ++r) {
        // The row must be saved before the next statement zeroes it. Erasing covers all 24 rows
        // and 12 columns, even those outside the model's size.
        p.ClipBuffer[r] = r <= h ? ClipRowOf(p, slot, r) : kEmptyClipRow;
        DotRow(p, slot, r).replace(offset, kFontCols, kEmptyClipRow);
    }
    MarkChanged(p);
    ClearPicture(p);
    if (WriteScratchFile(p))
        p.Main.Menu("MnuEditPaste").enabled = true;
}

void PasteCell(Program& p, Host&) {
    // Comes first because another running copy of the program may have written the shared file
    // since.
    ReadScratchFile(p);
    const int slot = p.SelectedIndex;
    const int h = Height(p);
    const size_t w = static_cast<size_t>(Width(p));
    const size_t offset = FontOffset(p);
    for (int r = 1; r <= h; ++r) {
        const std::string& clip = p.ClipBuffer[r];
        std::string& row = DotRow(p, slot, r);
        // Only the model's width is written, and any character other than '1' becomes '0', so
        // FontData receives nothing but dots and blanks.
        for (size_t c = 0; c < w && c < clip.size(); ++c)
            row[offset + c] = clip[c] == '1' ? '1' : '0';
    }
    MarkChanged(p);
    DrawCell(p, slot, h);
}

void ClearCell(Program& p, Host&) {
    const int slot = p.SelectedIndex;
    const size_t offset = FontOffset(p);
    for (int r = 1; r <= kFontRows; ++r)
        DotRow(p, slot, r).replace(offset, kFontCols, kEmptyClipRow);
    MarkChanged(p);
    ClearPicture(p);
}

} // namespace quillet
