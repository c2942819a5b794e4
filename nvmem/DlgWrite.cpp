// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/DlgWrite.h"

#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/HexFontFile.h"
#include "link/SignalMonitor.h"
#include "nvmem/NvCommands.h"

namespace quillet {

namespace {

int StagedFonts(const Program& p) {
    return p.HasFontB ? 2 : 1;
}

} // namespace

void StageGlyphImages(Program& p) {
    CutStaging(p);
    for (int font = 0; font < StagedFonts(p); ++font)
        for (int slot = 0; slot < kGlyphCount; ++slot) {
            p.Main.progressWidth = 128 * font + slot;
            p.FontData[static_cast<size_t>(slot)][0] += GlyphTransferImage(p, slot, font);
        }
}

void CutStaging(Program& p) {
    for (int slot = 0; slot < kGlyphCount; ++slot) {
        std::string& row0 = p.FontData[static_cast<size_t>(slot)][0];
        if (row0.size() > 2)
            row0.resize(2);
    }
}

std::string StagedImage(const Program& p, int slot, int font) {
    const std::string& row0 = p.FontData[static_cast<size_t>(slot)][0];
    const size_t at = 2 + (font == 1 ? 2 * static_cast<size_t>(GlyphBytes(p, 0)) : 0);
    if (at >= row0.size())
        return {};
    return row0.substr(at, 2 * static_cast<size_t>(GlyphBytes(p, font)));
}

void SendStagedGlyphs(Program& p, NvTransfer& transfer) {
    for (int font = 0; font < StagedFonts(p); ++font)
        for (int slot = 0; slot < kGlyphCount; ++slot) {
            p.Main.progressWidth = 128 * font + slot;
            transfer.Send(StagedImage(p, slot, font));
            if (p.SendError || p.StopRequested)
                return;
        }
}

void MnuFileWrite_Click(Program& p, Host& host) {
    ShowStatus(p, host, "Making the font data for loading.");
    host.SetHourglass(true);
    WaitMs(host, 500);
    p.Main.progressVisible = true;
    // The staging exists only while the download's dialog is open, whatever
    // way the build or the dialog ends.
    struct Unstage {
        Program& p;
        ~Unstage() { CutStaging(p); }
    } unstage{p};
    StageGlyphImages(p);
    WaitMs(host, 300);
    p.Main.progressVisible = false;
    host.SetHourglass(false);
    ShowStatus(p, host, "Loading the font to memory in printer.");
    p.Main.progressWidth = 0;

    p.DialogText = "L";
    DlgWrite dialog(p);
    host.RunModal(dialog);

    CutStaging(p);
    p.Main.progressVisible = false;
    ShowStatus(p, host, "End of loading");
    ResumeSignalMonitor(p, host);
}

void MnuFileFMemClear_Click(Program& p, Host& host) {
    ShowStatus(p, host, "NV Memory Clear");
    p.DialogText = "C";
    DlgWrite dialog(p);
    host.RunModal(dialog);
    ShowStatus(p, host, "");
    ResumeSignalMonitor(p, host);
}

void MnuSetOldVer_Click(Program& p, Host& host) {
    MenuItem& item = p.Main.Menu("MnuSetOldVer");
    item.checked = !item.checked;
    ShowStatus(p, host,
               item.checked ? "Command was set to 'FS+g1/g2'" : "Command was set to 'FS+g3/g4'");
}

void DlgWrite::Load(Host&) {
    LblReady.text = std::string("Was the printer prepared?") + kCrLf +
                    "Press the [START] button for the loading.";
    p_.StopRequested = false;
    if (p_.DialogText == "C")
        Caption = "Clear of the NV memory data";
}

void DlgWrite::CmdStart_Click(Host& host) {
    if (started_)
        return;
    started_ = true;
    PortCloser end{*this};
    CmdStart.visible = false;
    LblReady.visible = false;
    LblLoading.visible = true;
    CmdStop.text = "STOP";
    host.DoEvents();

    p_.Main.TmrIFSignal.Stop();
    WaitMs(host, 500);
    p_.SendError = false;
    p_.StopRequested = false;
    if (p_.DialogText == "L") {
        p_.Main.progressWidth = 0;
        p_.Main.progressVisible = true;
        RunOverLink(p_, host, [&] { Download(host); });
    } else if (p_.DialogText == "C") {
        RunOverLink(p_, host, [&] { Clear(host); });
    }

    ShowResult(host, p_.StopRequested ? "Loading stop"
                     : p_.SendError   ? "Ternimal Error"
                                      : "End of Loading");
    RequestClose();
}

void DlgWrite::Download(Host& host) {
    NvTransfer& transfer = Transfer(host);
    transfer.Begin();
    transfer.SendHeader();
    WaitMs(host, 1000);
    if (!p_.SendError && !p_.StopRequested)
        SendStagedGlyphs(p_, transfer);
}

void DlgWrite::Clear(Host& host) {
    NvTransfer& transfer = Transfer(host);
    transfer.Begin();
    transfer.SendClear();
}

} // namespace quillet
