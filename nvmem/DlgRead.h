// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Upload: the main window's "&Read data ..." and the logic of the dialog that
// asks the printer for one glyph at a time and converts the answers.
#include "base/Host.h"
#include "base/Tr.h"
#include "nvmem/Transfer.h"

#include <array>
#include <string>
#include <vector>

namespace quillet {

struct Program;

void MnuFileRead_Click(Program& program, Host& host);
// Set > "&Quick Reading": ticks or unticks the quick reader of uploads.
void MnuSetQuickRead_Click(Program& program, Host& host);

// A drop-down list of the dialog.
struct DialogList {
    std::vector<std::string> items;
    int listIndex = 0;
    bool enabled = true;
};

class DlgRead : public TransferDialog {
public:
    // OptRecFont indexes.
    static constexpr int kAllFonts = 0, kFontA = 1, kFontB = 2;

    explicit DlgRead(Program& program)
        : DlgRead(program, Tr("Reading the font data from flash memory in printer"),
                  Tr("Now Receiving...")) {}
    const char* DialogName() const override { return "DlgRead"; }

    void Load(Host& host) override;
    void CmdStart_Click(Host& host) override;
    // The user picks a font option, or a code in a list.
    void OptRecFont_Click(int index);
    void CboStartCode_Click(int listIndex);
    void CboEndCode_Click(int listIndex);

    std::array<DialogControl, 3> OptRecFont{
        {{TrC("read window option", "A&ll Fonts")}, {"Font-&A"}, {"Font-&B"}}};
    int chosenFont = kAllFonts;
    DialogControl LblFromCode{TrC("read window label", "&From")};
    DialogControl LblToCode{TrC("read window label", "&to")};
    DialogList CboStartCode, CboEndCode;
    DialogControl LblFonts{"Font-A:", false};
    DialogControl LblCode{"80h", false};
    // The control that has the focus; the window follows it.
    std::string focus = "CmdStart";

    // One answer per font and code (index 128 x font + slot), as hex text.
    AnswerBuffer Answers;

protected:
    DlgRead(Program& program, std::string caption, std::string loading)
        : TransferDialog(program, std::move(caption), std::move(loading)) {}
    // What a clean reception ends with: the answers taken into the cells.
    virtual void Convert(Host& host, const std::vector<int>& fonts);
    // Set > "&Quick Reading": each command as soon as the last answer is in.
    virtual bool Quick() const { return p_.QuickReading; }
    virtual const char* EndText() const { return TrC("transfer result", "End of Receive"); }
    virtual const char* StoppedText() const { return TrC("transfer result", "Receive Stop"); }
    // What the dialog's labels show while a run passes the glyphs.
    void ShowGlyph(int font, int slot);
};

} // namespace quillet
