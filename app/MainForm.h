// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The logic of the main window: start-up and shutdown, the cells and the
// menu commands. The window forwards its events here and renders MainView.
#include "app/DataFolder.h"
#include "app/InstanceLock.h"
#include "app/Recovery.h"
#include "base/Host.h"
#include "base/NavKeys.h"
#include "fontio/CodeMap.h"
#include "fontio/SampleLine.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace quillet {

struct Program;

struct LaunchInfo {
    std::string programFile; // full path of the running program file
    std::string commandLine; // everything after the program name
    // The environment, for the user's folder of an installed copy.
    GetEnv getEnv = [](const char* name) -> const char* { return std::getenv(name); };
    std::string openFile = ""; // a hex font file to open once the window is up
    // Names this run's recovery files; made new for each run when empty.
    std::string recoveryToken = "";
};

// The command-line text, in upper case, is "-A" as a whole.
bool IsAdministratorSwitch(const std::string& commandLine);

class MainForm {
public:
    MainForm(Program& program, Host& host) : p_(program), host_(host) {}

    void Form_Load(const LaunchInfo& launch);
    // Once the window shows: offers the glyphs a copy that is no longer
    // running left behind, then opens the file of the command line as
    // File > Open does (after a restore, which it would overwrite, the
    // status line names it as not opened).
    void Form_Shown(const LaunchInfo& launch);
    // True when the window may close; false when the user kept the glyphs.
    bool Form_Unload();
    // The session ends or the program is told to stop: nothing is asked.
    // Unsaved glyphs go to the recovery files, the settings are written as
    // Exit writes them.
    void Form_Terminate();

    // Locked after a failed start-up: only Exit is left.
    bool Locked() const;
    // Set once the unload went ahead; the window then closes for good.
    bool Closed() const { return closed_; }

    void PicFont_Click(int index);
    void PicFont_DblClick(int index);
    // A key on the grid: a move selects the cell it leads to as a click on
    // that cell does; Enter opens the editor on the selected cell as a
    // double click does.
    void PicFont_KeyDown(NavKey key);
    // What a screen reader says about a cell ("80h, €, edited"): the
    // character comes from the code map beside the open file, if any.
    std::string PicFont_Name(int index);

    // The commands whose work is the window's own; the others run from the
    // command table through MenuClick.
    void MnuSetRowScan_Click();
    // The glyph editor on the selected cell; a double click on a cell runs it too.
    void MnuEditEdit_Click();
    void MnuViewReview_Click();
    void MnuViewFontSize_Click();
    void MnuHelpVersion_Click();
    // View > "Sa&mple text" shows or hides the sample line.
    void MnuViewSample_Click();
    // The sample line's text as typed, and the side of one dot in pixels (1..4).
    void TxtSample_Change(const std::string& text);
    void SpnSampleDot_Change(int pixels);
    // Draws the sample line again when what it shows has changed: its text,
    // the font, the code map or a glyph it uses.
    void PicSample_Refresh();
    void TmrIFSignal_Timer();

    // Runs the Click event of a menu item by its control name ("MnuCareer(2)"
    // for an indexed one) when the item can be chosen. Items without a
    // command do nothing.
    void MenuClick(const std::string& name);

    // The item and every menu above it are enabled and visible.
    bool MenuAvailable(const std::string& name) const;

    // The characters of the code map beside the open file ("" when none or
    // unreadable), read again when the file or the map changes.
    const fontio::UnicodeCodes& CodesBeside();

    // The status text of the font information.
    std::string FontInformation() const;

private:
    Program& p_;
    Host& host_;
    // The steps of the unload after the question: settings, scratch file, lock.
    void CloseDown();
    // Offers the sets of copies that are gone; true when one was restored.
    bool OfferRecovery();
    // The recovery files could not be written: says so and tries the user's folder.
    void KeepElsewhere();

    InstanceLock instances_;
    Recovery recovery_;
    std::string recoveryToken_;
    GetEnv getEnv_;
    bool closed_ = false;

    // The code map beside the open file, read again when the file or the
    // map changes.
    std::string mapOf_;
    std::filesystem::file_time_type mapTime_{};
    fontio::UnicodeCodes characters_;

    // What the sample line shows now, and the stand-in for the printer's
    // own characters in the cell it was made for.
    std::string sampleShown_;
    std::unique_ptr<fontio::StandInFace> standIn_;
};

} // namespace quillet
