// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/DlgWrite.h"

#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/HexFontFile.h"
#include "link/SignalMonitor.h"
#include "nvmem/NvCommands.h"
#include "nvmem/Staging.h"

namespace quillet {

namespace {

// The progress bar follows the glyphs sent.
struct WriteProgress final : TransferWatch {
    Program& p;
    explicit WriteProgress(Program& program) : p(program) {}
    void GlyphBegins(int font, int slot, int, int) override {
        p.Main.progressWidth = 128 * font + slot;
    }
};

} // namespace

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

    p.Dialog = DialogMode::Download;
    DlgWrite dialog(p);
    host.RunModal(dialog);

    CutStaging(p);
    p.Main.progressVisible = false;
    ShowStatus(p, host, "End of loading");
    ResumeSignalMonitor(p, host);
}

void MnuFileFMemClear_Click(Program& p, Host& host) {
    ShowStatus(p, host, "NV Memory Clear");
    p.Dialog = DialogMode::Clear;
    DlgWrite dialog(p);
    host.RunModal(dialog);
    ShowStatus(p, host, "");
    ResumeSignalMonitor(p, host);
}

void MnuSetOldVer_Click(Program& p, Host& host) {
    const bool old = p.CommandVariant != CommandPair::Old;
    p.CommandVariant = old ? CommandPair::Old : CommandPair::Current;
    ShowStatus(p, host, old ? "Command was set to 'FS+g1/g2'" : "Command was set to 'FS+g3/g4'");
}

void DlgWrite::Load(Host&) {
    LblReady.text = std::string("Was the printer prepared?") + kCrLf +
                    "Press the [START] button for the loading.";
    p_.StopRequested = false;
    if (p_.Dialog == DialogMode::Clear)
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
    if (p_.Dialog == DialogMode::Download) {
        p_.Main.progressWidth = 0;
        p_.Main.progressVisible = true;
        RunOverLink(p_, host, [&] { Download(host); });
    } else if (p_.Dialog == DialogMode::Clear) {
        RunOverLink(p_, host, [&] { Clear(host); });
    }

    ShowResult(host, p_.StopRequested ? "Loading stop"
                     : p_.SendError   ? "Ternimal Error"
                                      : "End of Loading");
    RequestClose();
}

void DlgWrite::Download(Host& host) {
    WriteProgress progress(p_);
    Transfer(host).RunWrite([this](int slot, int font) { return StagedImage(p_, slot, font); },
                            progress);
}

void DlgWrite::Clear(Host& host) {
    Transfer(host).RunClear();
}

} // namespace quillet
