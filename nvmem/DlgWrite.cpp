// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/DlgWrite.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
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
        // The bar moves one unit per glyph and the second font starts at 128, so slot 5 of font 1
        // gives 133.
        p.Main.progressWidth = 128 * font + slot;
    }
};

} // namespace

// The order matters here: the glyph images are staged first, the modal dialog sends them, and only
// then is the staging cut and the signal monitor resumed.
void MnuFileWrite_Click(Program& p, Host& host) {
    ShowStatus(p, host, Tr("Making the font data for loading."));
    host.SetHourglass(true);
    WaitMs(host, 500);
    p.Main.progressVisible = true;
    // The staging exists only while the download's dialog is open, whatever
    // way the build or the dialog ends.
    struct Unstage {
        Program& p;
        // This also runs when staging or the dialog leaves by an exception. On the normal path
        // CutStaging has then already been called below, so it has to bear a second call.
        ~Unstage() { CutStaging(p); }
    } unstage{p};
    StageGlyphImages(p);
    WaitMs(host, 300);
    p.Main.progressVisible = false;
    host.SetHourglass(false);
    ShowStatus(p, host, Tr("Loading the font to memory in printer."));
    p.Main.progressWidth = 0;

    // The mode is set before the dialog runs, because Load picks its caption by it and
    // CmdStart_Click picks the job to send.
    p.Dialog = DialogMode::Download;
    DlgWrite dialog(p);
    host.RunModal(dialog);

    CutStaging(p);
    p.Main.progressVisible = false;
    ShowStatus(p, host, Tr("End of loading"));
    ResumeSignalMonitor(p, host);
}

void MnuFileFMemClear_Click(Program& p, Host& host) {
    ShowStatus(p, host, Tr("NV Memory Clear"));
    p.Dialog = DialogMode::Clear;
    DlgWrite dialog(p);
    host.RunModal(dialog);
    ShowStatus(p, host, "");
    ResumeSignalMonitor(p, host);
}

void MnuSetOldVer_Click(Program& p, Host& host) {
    // `old` is the setting after the toggle, worked out before CommandVariant is overwritten, and
    // the status text relies on that.
    const bool old = p.CommandVariant != CommandPair::Old;
    p.CommandVariant = old ? CommandPair::Old : CommandPair::Current;
    // TRANSLATORS: %1 is the pair of printer commands, such as FS+g1/g2
    ShowStatus(p, host, Fmt(Tr("Command was set to '%1'"), old ? "FS+g1/g2" : "FS+g3/g4"));
}

void DlgWrite::Load(Host&) {
    // TRANSLATORS: [START] is the button of that name; give it as the button is translated
    const char* press = Tr("Press the [START] button for the loading.");
    LblReady.text = Tr("Was the printer prepared?") + std::string(kCrLf) + press;
    p_.StopRequested = false;
    if (p_.Dialog == DialogMode::Clear)
        Caption = Tr("Clear of the NV memory data");
}

void DlgWrite::CmdStart_Click(Host& host) {
    // One dialog does one run. The flag is set before DoEvents below, which could otherwise
    // deliver a second click and start a nested transfer.
    if (started_)
        return;
    started_ = true;
    PortCloser end{*this};
    CmdStart.visible = false;
    LblReady.visible = false;
    LblLoading.visible = true;
    CmdStop.text = TrC("transfer button", "STOP");
    host.DoEvents();

    // The signal timer stays off during the transfer. The menu handlers resume the monitor once
    // the dialog has closed.
    p_.Main.TmrIFSignal.Stop();
    WaitMs(host, 500);
    // Both flags are cleared so that the result text below speaks of this run alone.
    p_.SendError = false;
    p_.StopRequested = false;
    if (p_.Dialog == DialogMode::Download) {
        p_.Main.progressWidth = 0;
        p_.Main.progressVisible = true;
        RunOverLink(p_, host, [&] { Download(host); });
    } else if (p_.Dialog == DialogMode::Clear) {
        RunOverLink(p_, host, [&] { Clear(host); });
    }

    // A stop is tested first, so a run that was stopped and also has SendError set is reported as
    // stopped.
    ShowResult(host, p_.StopRequested ? TrC("transfer result", "Loading stop")
                     : p_.SendError   ? TrC("transfer result", "Ternimal Error")
                                      : TrC("transfer result", "End of Loading"));
    RequestClose();
}

void DlgWrite::Download(Host& host) {
    WriteProgress progress(p_);
    // Images are fetched one at a time while sending, so the staging must last until RunWrite
    // returns.
    Transfer(host).RunWrite([this](int slot, int font) { return StagedImage(p_, slot, font); },
                            progress);
}

void DlgWrite::Clear(Host& host) {
    Transfer(host).RunClear();
}

} // namespace quillet
