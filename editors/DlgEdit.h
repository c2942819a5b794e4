// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logic half of the glyph editor: one glyph of the current font, edited dot by
// dot on a working copy (DotGrid) and written back into FontData by Set.
#include "base/Canvas.h"
#include "base/Host.h"
#include "base/MainView.h"
#include "base/NavKeys.h"
#include "base/Tr.h"
#include "editors/DotGrid.h"

#include <string>
#include <vector>

namespace quillet {

struct Program;

// Mouse buttons as the canvas events report them; held buttons are or-ed.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

// A canvas dot is a 15 x 15 pixel square; a preview dot 2 x 2.
inline constexpr int kDotPitch = 15;
// The drawing areas inside their 2-pixel frames: the canvas holds 12 x 24 dots
// and the grid line after the last of them.
inline constexpr int kEditFrame = 2;
inline constexpr int kCanvasWidth = 185 - 2 * kEditFrame;
inline constexpr int kCanvasHeight = 369 - 2 * kEditFrame;
inline constexpr int kPreviewWidth = 29 - 2 * kEditFrame;
inline constexpr int kPreviewHeight = 53 - 2 * kEditFrame;

inline constexpr Rgb kGridGreen{0, 255, 0};

class DlgEdit : public ModalDialog {
public:
    explicit DlgEdit(Program& program);

    const char* DialogName() const override { return "DlgEdit"; }
    void Load(Host&) override { Form_Load(); }

    // Opening: takes the selected slot's glyph of the current font.
    void Form_Load();

    // The canvas' mouse events: `buttons` are the buttons held during the
    // event (after it, for MouseUp), x and y are canvas pixels. A stroke runs
    // from the first press to the release of the last button.
    void PicDT_MouseDown(int buttons, double x, double y);
    void PicDT_MouseMove(int buttons, double x, double y);
    void PicDT_MouseUp(int buttons);
    // The keyboard on the canvas: the arrows, Home and End, Page Up and Page
    // Down move the dot cursor inside the editable area and show its dot in
    // LblPoint as the pointer does; Space draws the dot under it when it is
    // clear and erases it when set, each press one undo step. A mouse step
    // that draws or erases a dot brings the cursor there; a pointer passing
    // over the canvas leaves it.
    void PicDT_KeyDown(NavKey key);
    int CursorColumn() const { return cursorC_; }
    int CursorRow() const { return cursorR_; }
    // The dot under the cursor as a screen reader says it: "row 5, column 3, set".
    std::string CursorName() const;
    // Any dot of the editable area said the same way.
    std::string DotName(int c, int r) const;
    // The editable area in dots: the glyph's width and height.
    int DotColumns() const { return w_; }
    int DotRows() const { return h_; }

    void MnuEditSet_Click() { CmdSet_Click(); }
    void CmdSet_Click();
    void MnuEditCancel_Click() { CmdCancel_Click(); }
    void CmdCancel_Click();
    // The close box: closes without Set and keeps the main window's Paste state.
    void Form_Unload();

    void MnuEditCut_Click();
    void MnuEditCopy_Click();
    void MnuEditPaste_Click();
    void MnuEditClear_Click();
    void MnuEditReverse_Click();
    void MnuEditHTurn_Click();
    void MnuEditVTurn_Click();
    void MnuEdit180Turn_Click();
    void CmdSlideLeft_Click();
    void CmdSlideRight_Click();
    void CmdSlideUp_Click();
    void CmdSlideDown_Click();
    void MnuEditUndo_Click();
    void MnuEditRedo_Click();

    // Runs the Click event of a menu item by its control name, when enabled.
    void MenuClick(const std::string& name);

    // Repaints the canvas dots and the live preview over the editable area.
    void RedrawCanvas();

    // Window state, rendered by the window half.
    std::string Caption = TrC("window title", "Font Edit");
    Label LblCharCode;
    Label LblComment;
    Label LblPoint{"(dx , dy)"};
    Canvas PicDT{kCanvasWidth, kCanvasHeight};
    Canvas PicDT2{kPreviewWidth, kPreviewHeight}; // the glyph as it was on opening
    Canvas PicDT3{kPreviewWidth, kPreviewHeight}; // the live preview

    // The "&Edit" menu in menu order.
    const std::vector<MenuItem>& MenuItems() const { return menu_; }
    MenuItem& Menu(const std::string& name);

    const DotGrid& Grid() const { return grid_; }
    int Slot() const { return slot_; }

private:
    void MouseStep(int buttons, double x, double y);
    // Gives dot (c, r) its value on the canvas and in the live preview.
    void PaintDot(int c, int r, uint8_t value);
    void ShowPoint(int c, int r);
    void DrawDot(int c, int r, bool set);
    // Runs a command that may change the grid as one undo step.
    template <class F> void Step(F change);
    // A step that ends with RedrawCanvas.
    template <class F> void Transform(F change);
    void EndStroke();
    void ShowHistory();
    void CopyGrid();
    void ClearGrid();

    Program& p_;
    int slot_ = 0;
    int font_ = 0;
    int w_ = 0, h_ = 0;
    DotGrid grid_;
    DotGridHistory history_;
    int cursorC_ = 1, cursorR_ = 1;
    bool stroking_ = false;
    DotGrid strokeStart_;
    std::vector<MenuItem> menu_;
};

} // namespace quillet
