// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgTitle.h"

#include "app/Settings.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "base/VersionInfo.h"
#include "fontcore/ModelTable.h"

#include <cstdio>

namespace quillet {

// Adding 100 before the remainder keeps a small negative minor within two digits: 5 gives "05",
// 100 gives "00" and -1 gives "99". A major of 10 prints as "A".
std::string VersionText(int major, int minor) {
    char number[32];
    std::snprintf(number, sizeof number, "%X.%02d", static_cast<unsigned>(major),
                  (minor + 100) % 100);
    // TRANSLATORS: %1 is the program's version number, such as 1.00.
    return Fmt(Tr("Version %1"), number);
}

void DlgTitle::Form_Load(Host& host) {
    Program& p = p_;
    // The mode is read from Dialog once, here; CmdRET_Click later relies on this copy to refuse
    // closing during start-up.
    startupMode_ = p.Dialog == DialogMode::StartUp;
    p.Title.LblVersion = VersionText(kVersionRecord.major, kVersionRecord.minor);
    p.Title.LblCopyright = Tr(kVersionRecord.legalNotice);
    p.Title.LblMessage = kVersionRecord.companyName;
    // Both timers are stopped before one is started, so a reopened box never runs the handlers of
    // both modes.
    TmrTitle.Stop();
    TmrVersion.Stop();
    if (startupMode_) {
        p.Title.background = {0, 255, 255};
        p.Title.CmdRETVisible = false;
        TmrTitle.Start(host, 2000);
    } else {
        p.Title.background = {192, 192, 192};
        p.Title.CmdRETVisible = true;
        TmrVersion.Start(host, 2000);
    }
    lineCounter_ = 0;
}

void DlgTitle::OnTimer(Host& host, Timer& timer) {
    if (&timer == &TmrTitle)
        TmrTitle_Timer(host);
    else if (&timer == &TmrVersion)
        TmrVersion_Timer(host);
}

// Does the whole start-up in one timer tick and reports through CancelFlag, which is cleared only
// when ReadModelTable succeeds. The box closes either way.
void DlgTitle::TmrTitle_Timer(Host& host) {
    Program& p = p_;
    p.CancelFlag = true;
    // Stopped first because the timer repeats; the start-up steps must run just once.
    TmrTitle.Stop();
    p.Title.LblMessage = Tr("Initialization...");
    WaitMs(host, 500);

    int stepCode = 1;
    p.Title.LblMessage = Tr("Reading initial data...");
    host.DoEvents();
    try {
        LoadSettings(p);
    } catch (...) {
        // A settings problem is silent: the defaults stand.
    }

    WaitMs(host, 200);
    // A failure while loading settings is swallowed, so the code shown in the error message is
    // this one.
    stepCode = 2;
    bool read = false;
    try {
        read = ReadModelTable(p, host);
    } catch (...) {
        // An exception counts the same as a failed read, so CancelFlag stays set.
        read = false;
    }
    if (read)
        p.CancelFlag = false;
    if (p.CancelFlag)
        // TRANSLATORS: %1 is the number of the start-up step that failed.
        p.Title.LblMessage = Fmt(Tr("System Error!!  Code= %1"), Num(stepCode));
    // Leaves the last message, which may be the error, on screen for a second before the box
    // closes.
    WaitMs(host, 1000);
    RequestClose();
}

// The counter goes up before it is used, so the first tick shows makerLines[0] and the sixth
// makerLines[5]. It then returns to 0 and the seventh tick starts over with the first line.
void DlgTitle::TmrVersion_Timer(Host&) {
    ++lineCounter_;
    if (lineCounter_ >= 1 && lineCounter_ <= 6)
        p_.Title.LblMessage = std::string(Tr(kVersionRecord.makerLines[lineCounter_ - 1])) + " ";
    if (lineCounter_ >= 6)
        lineCounter_ = 0;
}

void DlgTitle::CmdRET_Click(Host&) {
    // The box can only be closed by the user in version mode.
    if (startupMode_)
        return;
    TmrVersion.Stop();
    RequestClose();
}

} // namespace quillet
