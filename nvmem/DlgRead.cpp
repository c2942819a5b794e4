// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/DlgRead.h"

#include "base/Cells.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/HexFontFile.h"
#include "link/SignalMonitor.h"
#include "nvmem/NvCommands.h"

#include <functional>

namespace quillet {

// Reads a font from the printer's memory through a modal dialog. Load offers the fonts and the
// range of codes; CmdStart_Click locks those choices, runs the transfer and keeps what came in
// Answers, which Convert then hands on for conversion. CancelFlag carries the outcome back: Load
// sets it, and only a read without error or stop clears it, so the cells are redrawn just in that
// case. The signal timer stopped for the transfer is left to ResumeSignalMonitor, called after the
// dialog has ended.
void MnuFileRead_Click(Program& p, Host& host) {
    ShowStatus(p, host, Tr("Reading the font from memory in printer."));
    DlgRead dialog(p);
    host.RunModal(dialog);
    if (!p.CancelFlag)
        RedrawAllCells(p, host);
    p.Main.progressVisible = false;
    ShowStatus(p, host, Tr("End of font receive"));
    ResumeSignalMonitor(p, host);
}

void MnuSetQuickRead_Click(Program& p, Host& host) {
    p.QuickReading = !p.QuickReading;
    ShowStatus(p, host,
               p.QuickReading ? Tr("Quick reading was set.") : Tr("Quick reading was released."));
}

void DlgRead::Load(Host&) {
    p_.CancelFlag = true;
    // TRANSLATORS: [START] is the button of that name; give it as the button is translated
    const char* press = Tr("Press the [START] button for loading.");
    LblReady.text =
        Tr("Could the preparation of the printer get ready?") + std::string(kCrLf) + press;
    p_.StopRequested = false;
    if (p_.HasFontB) {
        chosenFont = kAllFonts;
    } else {
        // Without a Font-B only Font-A can be chosen, as OptRecFont_Click turns down disabled
        // options.
        OptRecFont[kAllFonts].enabled = false;
        OptRecFont[kFontB].enabled = false;
        chosenFont = kFontA;
    }
    CboStartCode.items.clear();
    // One entry for each slot in order, so a list index is also the slot number and goes into the
    // GlyphRange unchanged.
    for (int slot = 0; slot < kGlyphCount; ++slot)
        CboStartCode.items.push_back(" " + CodeLabel(slot));
    CboEndCode.items = CboStartCode.items;
    CboStartCode.listIndex = 0;
    CboEndCode.listIndex = kGlyphCount - 1;
    Answers.fill({});
}

// The range is checked before the index is used on the array. The test for enabled also holds the
// choice during a run, when CmdStart_Click has disabled the other options.
void DlgRead::OptRecFont_Click(int index) {
    if (index >= 0 && index < static_cast<int>(OptRecFont.size()) &&
        OptRecFont[static_cast<size_t>(index)].enabled)
        chosenFont = index;
}

// Does not compare with the end code; CmdStart_Click turns down a start beyond the end.
void DlgRead::CboStartCode_Click(int listIndex) {
    if (CboStartCode.enabled && listIndex >= 0 && listIndex < kGlyphCount)
        CboStartCode.listIndex = listIndex;
}

void DlgRead::CboEndCode_Click(int listIndex) {
    if (CboEndCode.enabled && listIndex >= 0 && listIndex < kGlyphCount)
        CboEndCode.listIndex = listIndex;
}

namespace {

// The labels and the progress bar follow the run.
struct DialogWatch final : TransferWatch {
    std::function<void(int, int)> glyph;
    // Does nothing by default because Convert sets only glyph, and calling an empty std::function
    // throws. glyph has no default and must be set before a transfer.
    std::function<void(int)> font = [](int) {};
    void FontBegins(int f) override { font(f); }
    void GlyphBegins(int f, int slot, int, int) override { glyph(f, slot); }
};

} // namespace

// Each font takes 128 steps of the bar: slot 5 of font 1 gives 133. Font-B read alone thus starts
// at the middle.
void DlgRead::ShowGlyph(int font, int slot) {
    p_.Main.progressWidth = 128 * font + slot;
    LblCode.text = CodeLabel(slot);
}

void DlgRead::CmdStart_Click(Host& host) {
    // started_ is not reset here, so a second click cannot start another run. A reversed range
    // returns before it is set, leaving the user free to correct the codes; equal codes pass.
    if (started_ || CboStartCode.listIndex > CboEndCode.listIndex)
        return;
    started_ = true;
    PortCloser end{*this};

    // This list stands when all fonts are chosen; a single choice replaces it with 0 for Font-A or
    // 1 for Font-B.
    std::vector<int> fonts = ModelFonts(p_);
    if (chosenFont == kFontA) {
        fonts = {0};
    } else if (chosenFont == kFontB) {
        fonts = {1};
        LblFonts.text = "Font-B:";
    }

    CmdStart.visible = false;
    LblReady.visible = false;
    CboStartCode.enabled = false;
    CboEndCode.enabled = false;
    LblLoading.visible = LblFonts.visible = LblCode.visible = true;
    for (size_t i = 0; i < OptRecFont.size(); ++i)
        if (static_cast<int>(i) != chosenFont)
            OptRecFont[i].enabled = false;
    focus = "CmdStop";
    CmdStop.text = TrC("transfer button", "STOP");
    ShowStatus(p_, host, Tr("Now receiving..."));

    p_.Main.TmrIFSignal.Stop();
    WaitMs(host, 500);
    p_.SendError = false;
    p_.StopRequested = false;
    p_.Main.progressWidth = 0;
    p_.Main.progressVisible = true;
    Answers.fill({});
    NvTransfer& transfer = Transfer(host);
    DialogWatch watch;
    watch.font = [this](int font) {
        if (font == 1)
            LblFonts.text = "Font-B:";
    };
    watch.glyph = [this](int font, int slot) { ShowGlyph(font, slot); };
    const GlyphRange range{fonts, CboStartCode.listIndex, CboEndCode.listIndex};
    const AnswerPace pace = Quick() ? AnswerPace::Quick : AnswerPace::Documented;
    RunOverLink(p_, host,
                [&] { Answers = transfer.RunRead(range, pace, ReadPurpose::Read, watch).answers; });
    // The bar shows the reading over, however it ended.
    p_.Main.progressWidth = 256;
    if (transfer.Silenced()) {
        // Nobody is there to answer: the reading ends and says so.
        p_.SendError = true;
        // TRANSLATORS: %1 is a number of commands, %2 the device, such as /dev/ttyUSB0
        host.MessageBox(
            {Fmt(TrN("The printer gave no answer to %1 read command in a row (%2).",
                     "The printer gave no answer to %1 read commands in a row (%2).", kSilentCodes),
                 Num(kSilentCodes), transfer.Device()) +
                 kCrLf + Tr("Is it on line, and does it answer read commands?"),
             TrC("message box title", "Port Error!"), MsgIcon::Warning, MsgButtons::Ok,
             MsgAnswer::Ok});
    }

    host.SetHourglass(true);
    // An error goes before a stop: with both flags set, the result is "Terminal Error".
    ShowResult(host, p_.SendError       ? TrC("transfer result", "Terminal Error")
                     : p_.StopRequested ? StoppedText()
                                        : EndText());

    if (!p_.SendError && !p_.StopRequested) {
        p_.CancelFlag = false;
        Convert(host, fonts);
    }
    host.SetHourglass(false);
    RequestClose();
}

// An upload leaves Set > Model as it was: the model may still be changed.
void DlgRead::Convert(Host& host, const std::vector<int>& fonts) {
    p_.Main.progressWidth = 0;
    ShowStatus(p_, host, Tr("Converting the receive data"));
    LblLoading.text = Tr("Now Converting...");
    WaitMs(host, 500);
    DialogWatch watch;
    // Sets the font label at each glyph, since after reading both fonts it still says Font-B while
    // the conversion may begin again with Font-A.
    watch.glyph = [this](int font, int slot) {
        LblFonts.text = font == 0 ? "Font-A:" : "Font-B:";
        ShowGlyph(font, slot);
    };
    Transfer(host).TakeAnswers(Answers, fonts, ReadPurpose::Read, watch);
    p_.Main.progressWidth = 256;
    // Leaves the full bar in view for half a second, as CmdStart_Click asks for the dialog to
    // close right afterwards.
    WaitMs(host, 500);
}

} // namespace quillet
