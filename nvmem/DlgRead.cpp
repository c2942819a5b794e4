// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/DlgRead.h"

#include "base/Cells.h"
#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/FontData.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/HexFontFile.h"
#include "link/SignalMonitor.h"
#include "nvmem/NvCommands.h"

namespace quillet {

void MnuFileRead_Click(Program& p, Host& host) {
    ShowStatus(p, host, "Reading the font from memory in printer.");
    DlgRead dialog(p);
    host.RunModal(dialog);
    if (!p.CancelFlag)
        RedrawAllCells(p, host);
    p.Main.progressVisible = false;
    ShowStatus(p, host, "End of font receive");
    ResumeSignalMonitor(p, host);
}

void MnuSetQuickRead_Click(Program& p, Host& host) {
    p.QuickReading = !p.QuickReading;
    p.Main.Menu("MnuSetQuickRead").checked = p.QuickReading;
    ShowStatus(p, host, p.QuickReading ? "Quick reading was set." : "Quick reading was released.");
}

void DlgRead::Load(Host&) {
    p_.CancelFlag = true;
    LblReady.text = std::string("Could the preparation of the printer get ready?") + kCrLf +
                    "Press the [START] button for loading.";
    p_.StopRequested = false;
    if (p_.HasFontB) {
        chosenFont = kAllFonts;
    } else {
        OptRecFont[kAllFonts].enabled = false;
        OptRecFont[kFontB].enabled = false;
        chosenFont = kFontA;
    }
    CboStartCode.items.clear();
    for (int slot = 0; slot < kGlyphCount; ++slot)
        CboStartCode.items.push_back(" " + CodeLabel(slot));
    CboEndCode.items = CboStartCode.items;
    CboStartCode.listIndex = 0;
    CboEndCode.listIndex = kGlyphCount - 1;
    Answers.fill({});
}

void DlgRead::OptRecFont_Click(int index) {
    if (index >= 0 && index < static_cast<int>(OptRecFont.size()) &&
        OptRecFont[static_cast<size_t>(index)].enabled)
        chosenFont = index;
}

void DlgRead::CboStartCode_Click(int listIndex) {
    if (CboStartCode.enabled && listIndex >= 0 && listIndex < kGlyphCount)
        CboStartCode.listIndex = listIndex;
}

void DlgRead::CboEndCode_Click(int listIndex) {
    if (CboEndCode.enabled && listIndex >= 0 && listIndex < kGlyphCount)
        CboEndCode.listIndex = listIndex;
}

void DlgRead::CmdStart_Click(Host& host) {
    if (started_ || CboStartCode.listIndex > CboEndCode.listIndex)
        return;
    started_ = true;
    PortCloser end{*this};

    int first = 0, last = p_.HasFontB ? 1 : 0;
    if (chosenFont == kFontA) {
        last = 0;
    } else if (chosenFont == kFontB) {
        first = 1;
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
    CmdStop.text = "STOP";
    ShowStatus(p_, host, "Now receiving...");

    p_.Main.TmrIFSignal.Stop();
    WaitMs(host, 500);
    p_.SendError = false;
    p_.StopRequested = false;
    p_.Main.progressWidth = 0;
    p_.Main.progressVisible = true;
    Answers.fill({});
    NvTransfer& transfer = Transfer(host);
    RunOverLink(p_, host, [&] {
        transfer.Begin();
        transfer.StartReading();
        Receive(host, transfer, first, last);
    });
    if (transfer.Silenced()) {
        // Nobody is there to answer: the reading ends and says so.
        p_.SendError = true;
        host.MessageBox({"The printer gave no answer to " + std::to_string(kSilentCodes) +
                             " read commands in a row (" + transfer.Device() + ")." + kCrLf +
                             "Is it on line, and does it answer read commands?",
                         "Port Error!", MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
    }

    host.SetHourglass(true);
    ShowResult(host, p_.SendError       ? "Terminal Error"
                     : p_.StopRequested ? StoppedText()
                                        : EndText());

    if (!p_.SendError && !p_.StopRequested) {
        p_.CancelFlag = false;
        Convert(host, first, last);
    }
    host.SetHourglass(false);
    RequestClose();
}

void DlgRead::Receive(Host& host, NvTransfer& transfer, int first, int last) {
    const AnswerPace pace = Quick() ? AnswerPace::Quick : AnswerPace::Documented;
    const int from = CboStartCode.listIndex, to = CboEndCode.listIndex;
    for (int font = first; font <= last; ++font) {
        if (font == 1)
            LblFonts.text = "Font-B:";
        for (int slot = 0; slot < kGlyphCount; ++slot) {
            p_.Main.progressWidth = 128 * font + slot;
            LblCode.text = CodeLabel(slot);
            host.DoEvents();
            if (from <= slot && slot <= to)
                Answers[static_cast<size_t>(128 * font + slot)] = transfer.Ask(slot, font, pace);
            if (transfer.Ended())
                return;
        }
    }
    p_.Main.progressWidth = 256;
}

// An upload leaves Set > Model as it was: the model may still be changed.
void DlgRead::Convert(Host& host, int first, int last) {
    p_.Main.progressWidth = 0;
    ShowStatus(p_, host, "Converting the receive data");
    LblLoading.text = "Now Converting...";
    WaitMs(host, 500);
    for (int font = first; font <= last; ++font)
        for (int slot = 0; slot < kGlyphCount; ++slot) {
            p_.Main.progressWidth = 128 * font + slot;
            LblFonts.text = font == 0 ? "Font-A:" : "Font-B:";
            LblCode.text = CodeLabel(slot);
            ConvertAnswer(p_, slot, font, Answers[static_cast<size_t>(128 * font + slot)]);
        }
    p_.Main.progressWidth = 256;
    WaitMs(host, 500);
}

} // namespace quillet
