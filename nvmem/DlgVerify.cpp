// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/DlgVerify.h"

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

namespace {

// Codes in lines of sixteen after `heading`.
void ListCodes(std::string& out, const std::string& heading, const std::vector<int>& slots) {
    if (slots.empty())
        return;
    out += heading;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (i > 0 && i % 16 == 0)
            out += std::string(kCrLf) + "   ";
        out += " " + CodeLabel(slots[i]);
    }
    out += kCrLf;
}

// The marks show in the current font's cells.
void RedrawMarks(Program& p) {
    for (int slot = 0; slot < kCellCount; ++slot)
        DrawCell(p, slot, kFontRows);
}

} // namespace

void MnuFileVerify_Click(Program& p, Host& host) {
    ShowStatus(p, host, Tr("Verifying the font in memory of printer."));
    // The marks are this verify's alone: those of the one before go now, and
    // a verify that does not end gives none.
    p.VerifyMark = {};
    RedrawMarks(p);
    DlgVerify dialog(p);
    host.RunModal(dialog);
    p.Main.progressVisible = false;
    if (p.CancelFlag)
        p.VerifyMark = {};
    RedrawMarks(p);
    if (!p.CancelFlag) {
        size_t found = 0;
        for (int font = 0; font < 2; ++font)
            found += dialog.differs[font].size() + dialog.unread[font].size();
        host.MessageBox({VerifyReport(dialog), TrC("verify message box", "Verify"),
                         found ? MsgIcon::Warning : MsgIcon::Information, MsgButtons::Ok,
                         MsgAnswer::Ok});
        const auto compared = static_cast<unsigned long>(dialog.compared);
        // TRANSLATORS: %1 glyphs of the %2 compared; the form follows %1
        const char* differ = TrN("End of verify: %1 of %2 glyphs differ",
                                 "End of verify: %1 of %2 glyphs differ", found);
        const char* same = TrN("End of verify: %1 glyphs are the same",
                               "End of verify: %1 glyphs are the same", compared);
        ShowStatus(p, host,
                   found ? Fmt(differ, Num(static_cast<long long>(found)), Num(dialog.compared))
                         : Fmt(same, Num(dialog.compared)));
    } else {
        ShowStatus(p, host, Tr("Verify was not completed."));
    }
    ResumeSignalMonitor(p, host);
}

void DlgVerify::Load(Host& host) {
    DlgRead::Load(host);
    // TRANSLATORS: [START] is the button of that name; give it as the button is translated
    const char* press = Tr("Press the [START] button for verifying.");
    LblReady.text =
        Tr("Could the preparation of the printer get ready?") + std::string(kCrLf) + press;
    // Every glyph of every font of the model: nothing to choose.
    for (size_t i = 0; i < OptRecFont.size(); ++i)
        if (static_cast<int>(i) != chosenFont)
            OptRecFont[i].enabled = false;
    CboStartCode.enabled = false;
    CboEndCode.enabled = false;
}

namespace {

// The labels follow the comparison; what is not the same is marked.
struct CompareWatch final : TransferWatch {
    std::function<void(int, int)> glyph;
    Program& p;
    explicit CompareWatch(Program& program) : p(program) {}
    void GlyphBegins(int font, int slot, int, int) override { glyph(font, slot); }
    void GlyphJudged(int font, int slot, ReadBack result) override {
        if (result != ReadBack::Same)
            p.VerifyMark[static_cast<size_t>(slot)][static_cast<size_t>(font)] = true;
    }
};

} // namespace

void DlgVerify::Convert(Host& host, const std::vector<int>& fonts) {
    p_.Main.progressWidth = 0;
    ShowStatus(p_, host, Tr("Comparing the receive data"));
    LblLoading.text = Tr("Now Comparing...");
    CompareWatch watch(p_);
    watch.glyph = [this](int font, int slot) {
        LblFonts.text = font == 0 ? "Font-A:" : "Font-B:";
        ShowGlyph(font, slot);
    };
    ReadResult result;
    result.answers = Answers;
    Transfer(host).JudgeAnswers(result, fonts, watch);
    differs = result.differs;
    unread = result.unread;
    compared = result.compared;
    p_.Main.progressWidth = 256;
}

std::string VerifyReport(const DlgVerify& d) {
    std::string out;
    size_t found = 0;
    for (int font = 0; font < 2; ++font) {
        const auto f = static_cast<size_t>(font);
        // TRANSLATORS: %1 is a font, Font-A or Font-B; the codes that differ follow
        ListCodes(out, Fmt(Tr("%1 differs:"), kFontNames[font]), d.differs[f]);
        // TRANSLATORS: %1 is a font, Font-A or Font-B; the codes not read back follow
        ListCodes(out, Fmt(Tr("%1 was not read back:"), kFontNames[font]), d.unread[f]);
        found += d.differs[f].size() + d.unread[f].size();
    }
    const auto compared = static_cast<unsigned long>(d.compared);
    if (found == 0)
        return Tr("Every glyph read back is the same as in its cell.") + std::string(kCrLf) +
               Fmt(TrN("verified: %1 glyphs", "verified: %1 glyphs", compared), Num(d.compared));
    // TRANSLATORS: %1 glyphs of the %2 compared; the form follows %1
    return out +
           Fmt(TrN("%1 of %2 glyphs differ or were not read back; their cells are marked.",
                   "%1 of %2 glyphs differ or were not read back; their cells are marked.", found),
               Num(static_cast<long long>(found)), Num(d.compared));
}

} // namespace quillet
