// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/FontData.h"
#include "fontcore/Model.h"

#include "base/Cells.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"

#include <cstdio>

namespace quillet {

// Sets up and switches the program-wide font state: the defaults, an empty font set, the current
// font and the current model. SelectFont changes CurrentFont, then relies on ApplyModel to work
// out the cell size and byte layout before the cells are redrawn. NewFontSet uses SelectedIndex to
// find the cell to unmark, so a valid index must be there beforehand, as InitDefaults provides.
void InitDefaults(Program& p) {
    p.CurrentFilePath.clear();
    p.ModelCount = 0;
    p.CurrentModel = 1;
    for (auto& entry : p.ModelTable)
        entry.clear();
    p.DialogText.clear();
    p.Dialog = DialogMode::None;
    p.CancelFlag = false;
    p.Interface = kInterfaceSerial;
    p.COMPort = 1;
    p.LPTPort = 1;
    p.LptBase = 888;
    p.COMBaud = 192;
    p.COMParity = 0;
    p.COMComm = 0;
    p.DTRSignal = p.BUSYSignal = p.PESignal = p.FAULTSignal = true;
    p.SELECTSignal = p.LPTBidirection = false;
    p.SigDtrBusy = p.SigBusy = p.SigPE = p.SigFault = p.SigNotSelect = true;
    p.WaitTime = 5;
    p.NvClearParameter = kDefaultNvClearParameter;
    for (auto& entry : p.CareerList)
        entry.clear();
    p.CareerCount = 0;

    // The Standard model's Font-A.
    p.SizeW = 12;
    p.SizeH = 24;
    p.StdW = 10;
    p.StdH = 21;
    // In column scan these are 12 dot columns of 3 bytes, so 36 bytes a glyph.
    p.BytesW = 12;
    p.BytesH = 3;
    p.RowScanFlag = false;
    p.MsbFirst = true;
    p.HasFontB = true;
    // Both arrays hold the least significant byte first: the address is 0x00006000 and the length
    // 0x1F80, or 8064, as in kStandardRecord.
    p.StartAddress = {0x00, 0x60, 0x00, 0x00};
    p.DataLength = {0x80, 0x1F};
    p.CurrentFont = 0;
    p.SelectedIndex = kDummySlot;
    p.ModifiedFlag = false;

    for (int i = 0; i < 5; ++i)
        p.Main.Menu("MnuCareer", i).visible = false;
    p.Main.Menu("MnuCareerSepa").visible = false;
    p.Main.Menu("MnuEditPaste").enabled = false;

    for (int slot = 0; slot < 128; ++slot)
        p.Main.PicFont[slot].toolTip = CodeLabel(slot);
    p.Main.PicFont[kDummySlot].toolTip = TrC("glyph cell", "Dummy");
}

void NewFontSet(Program& p, Host& host) {
    if (p.ModifiedFlag) {
        MsgAnswer answer =
            host.MessageBox({std::string(Tr("Font data which was edited is cleared.")) + kCrLf +
                                 Tr("Delete the data?"),
                             TrC("message title", "New creating"), MsgIcon::None, MsgButtons::YesNo,
                             MsgAnswer::No});
        // Anything but Yes leaves font data, file name and selection untouched.
        if (answer != MsgAnswer::Yes)
            return;
    }
    p.Main.Menu("MnuFileSave").enabled = false;
    p.Main.LblFileName.text = "- - -";
    p.CurrentFilePath.clear();

    // Must come before SelectedIndex is reset, while the old selection is still known.
    p.Main.PicFont[p.SelectedIndex].picture.SetBackground(colors::White);
    for (int slot = 0; slot < kCellCount; ++slot) {
        p.Main.PicFont[slot].picture.SetBackground(colors::White);
        p.FontData[slot][0] = "00";
        // Dots live in rows 1 to kFontRows; row 0 is separate. In a dot row the first 12 digits
        // belong to Font-A and the next 12 to Font-B, so this blanks both fonts.
        for (int r = 1; r <= kFontRows; ++r)
            p.FontData[slot][r] = kEmptyDotRow;
    }
    p.VerifyMark = {};
    ShowStatus(p, host, "");
    p.SelectedIndex = kDummySlot;
    p.Main.PicFont[kDummySlot].picture.SetBackground(colors::Yellow);

    p.ModifiedFlag = false;
    p.ModelFixed = false;
    ShowStatus(p, host, Tr("End of Initialize"));
}

std::string CodeLabel(int slot) {
    char text[8];
    // Slot 0 gives "80h", slot 37 gives "A5h" and slot 127 gives "FFh"; the mask keeps the number
    // to two digits.
    std::snprintf(text, sizeof text, "%02Xh", static_cast<unsigned>(0x80 + slot) & 0xFF);
    return text;
}

std::string FontNameLabel(const Program& p) {
    return std::string(kFontNames[p.CurrentFont == 0 ? 0 : 1]) + "  (" + std::to_string(p.SizeW) +
           "x" + std::to_string(p.SizeH) + ")";
}

void SelectFont(Program& p, Host& host, int index) {
    // Choosing the current font again keeps the open file's path and skips the redraw.
    if (index == p.CurrentFont)
        return;
    p.CurrentFont = index;

    // Must precede the redraw, because it sets the sizes for the new font. It can also put
    // CurrentFont back to 0 when the model has no Font-B.
    ApplyModel(p, host);

    p.Main.Menu("MnuFileSave").enabled = false;
    p.CurrentFilePath.clear();
    p.Main.LblFileName.text = "- - -";

    host.SetHourglass(true);
    RedrawAllCells(p, host);
    host.SetHourglass(false);
    // TRANSLATORS: %1 is a font and its cell, such as Font-A  (12x24).
    ShowStatus(p, host, Fmt(Tr("Font data was set to %1"), p.Main.LblFontName.text));
}

namespace {

// Tests each field in record order and stores it as soon as it passes.
bool TakeGeometry(const FontGeometry& from, FontGeometry& into) {
    // A failure part way leaves the earlier fields stored: with SizeW 12 and SizeH 30, the width
    // is taken over and the height, limited to 24, is not.
    for (const auto& range : kGeometryRanges) {
        int v = from.*range.field;
        if (v < range.low || v > range.high)
            return false;
        into.*range.field = v;
    }
    return true;
}

} // namespace

void ApplyModel(Program& p, Host&) {
    // Raised first and lowered on the last line, so every early return reports that the model was
    // not applied.
    p.CancelFlag = true;
    // Entries count from 1. An index outside the table gives an empty record, which ends the
    // method at the name test.
    const std::string entry = p.CurrentModel >= 1 && p.CurrentModel <= kModelTableSize
                                  ? p.ModelTable[p.CurrentModel]
                                  : std::string();
    const std::string name = TrimBlanks(Utf8Substr(entry, 0, 10));
    if (name.empty())
        return;
    p.Main.LblModelName.text = name;

    const ModelFields f = ParseModelRecord(entry);
    p.RowScanFlag = f.RowScan;
    p.Main.LblRowScan.visible = p.RowScanFlag;
    p.MsbFirst = f.MsbFirst;

    if (!TakeGeometry(f.FontA, p.FontAGeometry))
        return;
    // A width of 0 marks a model without Font-B. CurrentFont then falls back to Font-A, so the
    // geometry picked further down belongs to a font the model has.
    if (f.FontB.SizeW == 0) {
        p.HasFontB = false;
        p.CurrentFont = 0;
    } else {
        p.HasFontB = true;
        if (!TakeGeometry(f.FontB, p.FontBGeometry))
            return;
    }
    if (f.StartAddress[3] > 2)
        return;
    p.StartAddress = f.StartAddress;
    p.DataLength = f.DataLength;

    // Reads the font index only now, after the Font-B test may have changed it.
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    p.SizeW = g.SizeW;
    p.SizeH = g.SizeH;
    p.StdW = g.StdW;
    p.StdH = g.StdH;
    // The scan type decides what the pair means: the Standard model's Font-A has 12 columns of 3
    // bytes in column scan, but 2 bytes by 24 rows in row scan.
    p.BytesW = p.RowScanFlag ? g.BytesRowW : g.BytesColW;
    p.BytesH = p.RowScanFlag ? g.BytesRowH : g.BytesColH;

    p.Main.LblFontName.text = FontNameLabel(p);
    p.CancelFlag = false;
}

} // namespace quillet
