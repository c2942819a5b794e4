// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/DlgEdit.h"

#include "base/Program.h"
#include "base/ScratchFile.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace quillet {

namespace {

// Runs a glyph editor: Form_Load copies one font's half of a character cell into grid_, the mouse,
// key and menu handlers change that copy, and CmdSet_Click writes it back to the program's
// FontData. Commands that change dots pass through Step, which records the grid before and after
// for undo, while a mouse drag is collected as one stroke and recorded by EndStroke. Commands
// close an open stroke first, so the history keeps the order of the changes. The large canvas and
// the preview PicDT3 follow grid_, either dot by dot or in full through RedrawCanvas.
void PreviewDot(Canvas& preview, int c, int r, Rgb color) {
    preview.FilledBox(2 * c - 1, 2 * r - 1, 2 * c, 2 * r, color);
}

// The last two digits of n + 100: "03" for 3.
std::string TwoDigits(int n) {
    const std::string text = std::to_string(n + 100);
    return text.substr(text.size() - 2);
}

// Canvas pixel to dot number: rounded to a whole pixel, then 15 pixels a dot.
// Positions left of or above the canvas (a drag leaving it) are no dot: 0.
int DotAt(double pixel) {
    const double whole = std::nearbyint(pixel);
    // Written as a negated range so that NaN gives 0 too; the upper bound keeps the cast below
    // within int.
    if (!(whole >= 0 && whole <= 1e6))
        return 0;
    // Pixel 14 gives 14 / 15 + 1 = 1, pixel 15 gives 2. The result may exceed the grid, so the
    // caller checks it against the glyph's size.
    return static_cast<int>(whole) / kDotPitch + 1;
}

} // namespace

DlgEdit::DlgEdit(Program& program) : p_(program) {
    auto item = [this](const char* name, const char* caption, const char* shortcut = "") {
        menu_.push_back({name, "MnuEdit", MenuKind::Item, caption, shortcut});
    };
    int separators = 0;
    auto sep = [&] {
        menu_.push_back({"MnuEditSepa" + std::to_string(++separators), "MnuEdit",
                         MenuKind::Separator, "-", ""});
    };
    menu_.push_back({"MnuEdit", "", MenuKind::Menu, TrC("glyph editor menu", "&Edit"), ""});
    item("MnuEditSet", TrC("glyph editor menu", "&Set"));
    sep();
    item("MnuEditCancel", TrC("glyph editor menu", "&Cancel"));
    sep();
    item("MnuEditCut", TrC("glyph editor menu", "Cu&t"), "Ctrl+X");
    item("MnuEditCopy", TrC("glyph editor menu", "Co&py"), "Ctrl+C");
    item("MnuEditPaste", TrC("glyph editor menu", "P&aste"), "Ctrl+V");
    item("MnuEditClear", TrC("glyph editor menu", "Clea&r"), "Ctrl+D");
    sep();
    item("MnuEditReverse", TrC("glyph editor menu", "R&everse"));
    sep();
    item("MnuEditHTurn", TrC("glyph editor menu", "&Horizontal turn"));
    item("MnuEditVTurn", TrC("glyph editor menu", "&Vertical turn"));
    item("MnuEdit180Turn", TrC("glyph editor menu", "&180 degree turn"));
    sep();
    // Several shortcuts are separated by "; ".
    item("MnuEditUndo", TrC("glyph editor menu", "&Undo"), "Ctrl+Z");
    item("MnuEditRedo", TrC("glyph editor menu", "Re&do"), "Ctrl+Y; Ctrl+Shift+Z");
    // Has to follow the items above: it looks up Undo and Redo by name, and Menu throws for a name
    // not yet in menu_.
    ShowHistory();
}

MenuItem& DlgEdit::Menu(const std::string& name) {
    for (MenuItem& item : menu_)
        if (item.name == name)
            return item;
    throw std::out_of_range("no menu item " + name);
}

void DlgEdit::Form_Load() {
    Program& p = p_;
    // Closing the editor counts as cancelled unless CmdSet_Click resets this flag.
    p.CancelFlag = true;
    slot_ = std::clamp(p.SelectedIndex, 0, kCellCount - 1);
    font_ = p.CurrentFont == 1 ? 1 : 0;
    // Either size may end up 0; then no mouse position matches a dot and PicDT_KeyDown returns at
    // once.
    w_ = std::clamp(p.SizeW, 0, DotGrid::kCols);
    h_ = std::clamp(p.SizeH, 0, DotGrid::kRows);
    const int stdW = std::clamp(p.StdW, 0, DotGrid::kCols);
    const int stdH = std::clamp(p.StdH, 0, DotGrid::kRows);

    // What the mouse buttons do, one line each under a heading.
    LblComment.text = std::string(" ") + TrC("glyph editor mouse", "=== Mouse ===") + kCrLf +
                      kCrLf + "  " + TrC("glyph editor mouse", "Left: Draw") + kCrLf + " " +
                      TrC("glyph editor mouse", "Right: Erase");
    Menu("MnuEditPaste").enabled = p.Main.Menu("MnuEditPaste").enabled;
    LblCharCode.text = slot_ == kDummySlot ? TrC("glyph cell", "Dummy") : CodeLabel(slot_);

    for (Canvas* c : {&PicDT, &PicDT2, &PicDT3})
        c->SetBackground(colors::White);
    const int right = kDotPitch * DotGrid::kCols, bottom = kDotPitch * DotGrid::kRows;
    for (int i = 0; i <= w_; ++i)
        PicDT.Line(kDotPitch * i, 0, kDotPitch * i, kDotPitch * h_, kGridGreen);
    for (int j = 0; j <= h_; ++j)
        PicDT.Line(0, kDotPitch * j, kDotPitch * w_, kDotPitch * j, kGridGreen);
    // Drawn after the green grid, so the red lines marking the standard size stay visible where
    // both coincide.
    PicDT.Line(kDotPitch * stdW, 0, kDotPitch * stdW, kDotPitch * stdH, colors::Red);
    PicDT.Line(0, kDotPitch * stdH, kDotPitch * stdW, kDotPitch * stdH, colors::Red);
    // Covers the columns the font doesn't use: with w_ = 8 the last grid line is at x = 120 and
    // the fill runs from 121 to 180.
    if (w_ != DotGrid::kCols)
        PicDT.FilledBox(kDotPitch * w_ + 1, 0, right, bottom, kGridGreen);
    if (h_ != DotGrid::kRows)
        PicDT.FilledBox(0, kDotPitch * h_ + 1, right, bottom, kGridGreen);

    cursorC_ = 1;
    cursorR_ = 1;

    // All 12 x 24 dots are taken, those outside the font's size too.
    grid_.Fill(0);
    // A row of FontData holds both fonts side by side, 12 characters each: font 0 starts at index
    // 0, font 1 at 12. Dot 3 of font 1 is therefore character 12 + 3 - 1 = 14.
    const size_t offset = static_cast<size_t>(font_) * DotGrid::kCols;
    for (int r = 1; r <= DotGrid::kRows; ++r) {
        const std::string& row = p.FontData[slot_][r];
        for (int c = 1; c <= DotGrid::kCols; ++c) {
            const size_t at = offset + static_cast<size_t>(c) - 1;
            // A row shorter than expected reads as clear dots from its end on.
            if (at >= row.size() || row[at] != '1')
                continue;
            grid_(c, r) = 1;
            DrawDot(c, r, true);
            // PicDT2 is painted only here, so it keeps showing the glyph as it was loaded, while
            // PicDT3 follows the edits.
            PreviewDot(PicDT2, c, r, colors::Red);
            PreviewDot(PicDT3, c, r, colors::Red);
        }
    }
}

void DlgEdit::DrawDot(int c, int r, bool set) {
    // Stays inside the grid lines: dot 1 covers pixels 3 to 12, between the lines at 0 and 15, so
    // repainting a dot never damages the grid.
    PicDT.FilledBox(kDotPitch * c - 12, kDotPitch * r - 12, kDotPitch * c - 3, kDotPitch * r - 3,
                    set ? colors::Blue : colors::White);
}

void DlgEdit::RedrawCanvas() {
    // The preview is emptied first because the loop paints only its set dots; on the large canvas
    // each dot is painted in either colour.
    PicDT3.Clear();
    for (int r = 1; r <= h_; ++r)
        for (int c = 1; c <= w_; ++c) {
            const bool set = grid_(c, r) == 1;
            DrawDot(c, r, set);
            if (set)
                PreviewDot(PicDT3, c, r, colors::Red);
        }
}

void DlgEdit::MouseStep(int buttons, double x, double y) {
    const int dx = DotAt(x), dy = DotAt(y);
    if (dx < 1 || dx > w_ || dy < 1 || dy > h_)
        return;
    ShowPoint(dx, dy);
    uint8_t value;
    // Compared for equality, not as a mask: with both buttons down, or none, the position is shown
    // but no dot changes.
    if (buttons == kLeftButton)
        value = 1;
    else if (buttons == kRightButton)
        value = 0;
    else
        return;
    cursorC_ = dx;
    cursorR_ = dy;
    // A drag reports the same dot many times; one that already has the value needs no repainting.
    if (grid_(dx, dy) == value)
        return;
    PaintDot(dx, dy, value);
}

// Keeps the grid and both canvases in step for one dot, but records nothing: the caller must be
// inside a Step or a mouse stroke for the change to be undoable.
void DlgEdit::PaintDot(int c, int r, uint8_t value) {
    grid_(c, r) = value;
    DrawDot(c, r, value == 1);
    PreviewDot(PicDT3, c, r, value == 1 ? colors::Red : colors::White);
}

void DlgEdit::ShowPoint(int c, int r) {
    LblPoint.text = "(" + TwoDigits(c) + "," + TwoDigits(r) + ")";
}

void DlgEdit::PicDT_KeyDown(NavKey key) {
    // Without this the clamps at the end would get an upper bound below 1, which std::clamp
    // doesn't allow.
    if (w_ < 1 || h_ < 1)
        return;
    if (key == NavKey::Toggle) {
        const int c = cursorC_, r = cursorR_;
        // Each toggle is an undo step of its own, unlike a mouse drag, which becomes one step
        // however many dots it paints.
        Step([&] { PaintDot(c, r, grid_(c, r) == 1 ? 0 : 1); });
        return;
    }
    int c = cursorC_, r = cursorR_;
    switch (key) {
    case NavKey::Left:
        --c;
        break;
    case NavKey::Right:
        ++c;
        break;
    case NavKey::Up:
        --r;
        break;
    case NavKey::Down:
        ++r;
        break;
    case NavKey::Home:
        c = 1;
        break;
    case NavKey::End:
        c = w_;
        break;
    case NavKey::PageUp:
        r = 1;
        break;
    case NavKey::PageDown:
        r = h_;
        break;
    case NavKey::First:
        c = r = 1;
        break;
    case NavKey::Last:
        c = w_;
        r = h_;
        break;
    case NavKey::Toggle:
    case NavKey::Open:
        return;
    }
    // Moves stop at the edges instead of wrapping: Right in column w_ stays there.
    cursorC_ = std::clamp(c, 1, w_);
    cursorR_ = std::clamp(r, 1, h_);
    ShowPoint(cursorC_, cursorR_);
}

std::string DlgEdit::CursorName() const {
    return DotName(cursorC_, cursorR_);
}

std::string DlgEdit::DotName(int c, int r) const {
    // TRANSLATORS: a dot of the glyph editor as a screen reader says it; %1 is its row, %2 its
    // column
    const char* text =
        grid_(c, r) == 1 ? Tr("row %1, column %2, set") : Tr("row %1, column %2, clear");
    // The row comes first here, whereas ShowPoint puts the column first.
    return Fmt(text, Num(r), Num(c));
}

void DlgEdit::PicDT_MouseDown(int buttons, double x, double y) {
    // A second button pressed during a drag keeps the first snapshot, so the whole drag is undone
    // at once. The snapshot precedes MouseStep, or the first dot would be missing from the undo
    // step.
    if (!stroking_) {
        stroking_ = true;
        strokeStart_ = grid_;
    }
    MouseStep(buttons, x, y);
}

void DlgEdit::PicDT_MouseMove(int buttons, double x, double y) {
    // A drag that began where its press went unseen is a stroke all the same.
    if (!stroking_ && (buttons & (kLeftButton | kRightButton)))
        PicDT_MouseDown(buttons, x, y);
    else
        MouseStep(buttons, x, y);
}

void DlgEdit::PicDT_MouseUp(int buttons) {
    // The stroke ends only when no button is left down; releasing one of two lets it go on.
    if (buttons == 0)
        EndStroke();
}

void DlgEdit::EndStroke() {
    // Makes the call harmless when no stroke is open, so commands can call it unconditionally.
    if (!stroking_)
        return;
    stroking_ = false;
    history_.Record(strokeStart_, grid_);
    ShowHistory();
}

void DlgEdit::ShowHistory() {
    Menu("MnuEditUndo").enabled = history_.CanUndo();
    Menu("MnuEditRedo").enabled = history_.CanRedo();
}

template <class F> void DlgEdit::Step(F change) {
    // An open stroke is recorded before the change runs; otherwise it would enter the history
    // after a change that was made later.
    EndStroke();
    const DotGrid before = grid_;
    change();
    history_.Record(before, grid_);
    ShowHistory();
}

// For changes that alter grid_ alone and paint nothing; the canvases are redrawn once the step is
// recorded.
template <class F> void DlgEdit::Transform(F change) {
    Step(change);
    RedrawCanvas();
}

void DlgEdit::MnuEditReverse_Click() {
    Transform([this] { Reverse(grid_, w_, h_); });
}
void DlgEdit::MnuEditHTurn_Click() {
    Transform([this] { HorizontalTurn(grid_, w_); });
}
void DlgEdit::MnuEditVTurn_Click() {
    Transform([this] { VerticalTurn(grid_, w_, h_); });
}
void DlgEdit::MnuEdit180Turn_Click() {
    Transform([this] { Turn180(grid_, w_, h_); });
}
void DlgEdit::CmdSlideLeft_Click() {
    Transform([this] { SlideLeft(grid_, w_, h_); });
}
void DlgEdit::CmdSlideRight_Click() {
    Transform([this] { SlideRight(grid_, w_, h_); });
}
void DlgEdit::CmdSlideUp_Click() {
    Transform([this] { SlideUp(grid_, w_, h_); });
}
void DlgEdit::CmdSlideDown_Click() {
    Transform([this] { SlideDown(grid_, w_, h_); });
}

// Writes all 12 x 24 dots as text rows of '0' and '1', whatever the font's size. Paste is enabled
// only once the scratch file has been written.
void DlgEdit::CopyGrid() {
    for (int r = 1; r <= DotGrid::kRows; ++r) {
        std::string& row = p_.ClipBuffer[r];
        row.assign(DotGrid::kCols, '0');
        for (int c = 1; c <= DotGrid::kCols; ++c)
            if (grid_(c, r) == 1)
                row[static_cast<size_t>(c) - 1] = '1';
    }
    if (WriteScratchFile(p_))
        Menu("MnuEditPaste").enabled = true;
}

void DlgEdit::ClearGrid() {
    grid_.Fill(0);
    for (int r = 1; r <= h_; ++r)
        for (int c = 1; c <= w_; ++c)
            DrawDot(c, r, false);
    PicDT3.Clear();
}

void DlgEdit::MnuEditCopy_Click() {
    // Copying leaves the grid as it is, so it needs no Step, only the end of an open stroke.
    EndStroke();
    CopyGrid();
}

void DlgEdit::MnuEditClear_Click() {
    Step([this] { ClearGrid(); });
}

void DlgEdit::MnuEditCut_Click() {
    Step([this] {
        // The copy has to come first, as ClearGrid empties the grid it reads. Both run in one
        // Step, so a single undo brings the dots back.
        CopyGrid();
        ClearGrid();
    });
}

void DlgEdit::MnuEditPaste_Click() {
    Transform([this] {
        // The editor makes every line it reads 12 dots long.
        const int read = ReadScratchFile(p_);
        for (int r = 1; r <= read; ++r)
            p_.ClipBuffer[r].resize(DotGrid::kCols, '0');
        // Only dots within the font's size are replaced; those outside keep their values. Rows
        // that weren't read may have any length, hence the bounds check below.
        for (int r = 1; r <= h_; ++r) {
            const std::string& row = p_.ClipBuffer[r];
            for (int c = 1; c <= w_; ++c) {
                const size_t at = static_cast<size_t>(c) - 1;
                grid_(c, r) = at < row.size() && row[at] == '1' ? 1 : 0;
            }
        }
    });
}

void DlgEdit::MnuEditUndo_Click() {
    // Turns an unfinished drag into a step first, so that undo takes back that drag and not the
    // change before it.
    EndStroke();
    if (history_.Undo(grid_))
        RedrawCanvas();
    ShowHistory();
}

void DlgEdit::MnuEditRedo_Click() {
    EndStroke();
    if (history_.Redo(grid_))
        RedrawCanvas();
    ShowHistory();
}

void DlgEdit::CmdSet_Click() {
    EndStroke();
    const size_t offset = static_cast<size_t>(font_) * DotGrid::kCols;
    // Rows below h_ keep their text in FontData, while in the rows written the columns right of w_
    // become '0'.
    for (int r = 1; r <= h_; ++r) {
        std::string dots(DotGrid::kCols, '0');
        for (int c = 1; c <= w_; ++c)
            if (grid_(c, r) == 1)
                dots[static_cast<size_t>(c) - 1] = '1';
        std::string& row = p_.FontData[slot_][r];
        // Both halves must exist before the replace, which throws if offset lies past the end. For
        // font 1 it then overwrites characters 12 to 23 and leaves font 0's 0 to 11 alone.
        if (row.size() < 2 * DotGrid::kCols)
            row.resize(2 * DotGrid::kCols, '0');
        row.replace(offset, DotGrid::kCols, dots);
    }
    p_.CancelFlag = false;
    RequestClose();
}

void DlgEdit::CmdCancel_Click() {
    EndStroke();
    // Dots copied here can still be pasted after cancelling, so the enabled state is passed on to
    // the main window; it is never switched off from here.
    if (Menu("MnuEditPaste").enabled)
        p_.Main.Menu("MnuEditPaste").enabled = true;
    RequestClose();
}

void DlgEdit::Form_Unload() {
    EndStroke();
    RequestClose();
}

void DlgEdit::MenuClick(const std::string& name) {
    using Click = void (DlgEdit::*)();
    static const std::pair<const char*, Click> kClicks[] = {
        {"MnuEditSet", &DlgEdit::MnuEditSet_Click},
        {"MnuEditCancel", &DlgEdit::MnuEditCancel_Click},
        {"MnuEditCut", &DlgEdit::MnuEditCut_Click},
        {"MnuEditCopy", &DlgEdit::MnuEditCopy_Click},
        {"MnuEditPaste", &DlgEdit::MnuEditPaste_Click},
        {"MnuEditClear", &DlgEdit::MnuEditClear_Click},
        {"MnuEditReverse", &DlgEdit::MnuEditReverse_Click},
        {"MnuEditHTurn", &DlgEdit::MnuEditHTurn_Click},
        {"MnuEditVTurn", &DlgEdit::MnuEditVTurn_Click},
        {"MnuEdit180Turn", &DlgEdit::MnuEdit180Turn_Click},
        {"MnuEditUndo", &DlgEdit::MnuEditUndo_Click},
        {"MnuEditRedo", &DlgEdit::MnuEditRedo_Click},
    };
    // A disabled or hidden item does nothing, even if its name arrives by a shortcut. A name not
    // in the table is ignored, since Menu, which would throw, is asked only after a match.
    for (const auto& [item, click] : kClicks)
        if (name == item && Menu(name).enabled && Menu(name).visible)
            return (this->*click)();
}

} // namespace quillet
