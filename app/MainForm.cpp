// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainForm.h"

#include "app/Career.h"
#include "app/CellKeys.h"
#include "app/Clipboard.h"
#include "app/DlgTitle.h"
#include "app/FileCommands.h"
#include "app/ImportExportCommands.h"
#include "app/PrintCommand.h"
#include "app/Settings.h"
#include "base/Cells.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "editors/DlgEdit.h"
#include "editors/DlgMkMdl.h"
#include "editors/DlgModel.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/Characters.h"
#include "fontio/Export.h"
#include "link/Common.h"
#include "link/DlgIF.h"
#include "link/InterfaceView.h"
#include "link/SignalMonitor.h"
#include "nvmem/DlgRead.h"
#include "nvmem/DlgVerify.h"
#include "nvmem/DlgWrite.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace quillet {

namespace {

// Gives "/opt/q" for "/opt/q/quillet", "/" for "/quillet" and "." for a bare "quillet", so the
// result is never empty.
std::string FolderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return file.substr(0, slash);
}

// The main window's commands by control name; an indexed item is named
// without its index and gets it. When one may run is the menu's state, which
// follows the program's (MainView's rules).
struct Command {
    // Has to equal the base name that MenuClick gets from SplitIndexed; an entry with another
    // spelling is never run.
    const char* name;
    // A plain function pointer: the table's lambdas capture nothing and get what they need as
    // arguments.
    void (*run)(MainForm& form, Program& p, Host& host, int index);
};

// MenuClick searches this table from the top and stops at the first match, so a second entry of
// the same name would not run.
const Command kCommands[] = {
    {"MnuFileNew", [](MainForm&, Program& p, Host& h, int) { NewFontSet(p, h); }},
    {"MnuFileOpen", [](MainForm&, Program& p, Host& h, int) { MnuFileOpen_Click(p, h); }},
    {"MnuFileSave", [](MainForm&, Program& p, Host& h, int) { MnuFileSave_Click(p, h); }},
    {"MnuFileSaveNew", [](MainForm&, Program& p, Host& h, int) { MnuFileSaveNew_Click(p, h); }},
    {"MnuFileRead", [](MainForm&, Program& p, Host& h, int) { MnuFileRead_Click(p, h); }},
    {"MnuFileVerify", [](MainForm&, Program& p, Host& h, int) { MnuFileVerify_Click(p, h); }},
    {"MnuFileWrite", [](MainForm&, Program& p, Host& h, int) { MnuFileWrite_Click(p, h); }},
    {"MnuFileFMemClear", [](MainForm&, Program& p, Host& h, int) { MnuFileFMemClear_Click(p, h); }},
    {"MnuFileImport", [](MainForm&, Program& p, Host& h, int) { MnuFileImport_Click(p, h); }},
    {"MnuFileImportPicture",
     [](MainForm&, Program& p, Host& h, int) { MnuFileImportPicture_Click(p, h); }},
    {"MnuFileExport", [](MainForm&, Program& p, Host& h, int) { MnuFileExport_Click(p, h); }},
    {"MnuFilePrint",
     [](MainForm& f, Program& p, Host& h, int) { MnuFilePrint_Click(p, h, f.CodesBeside()); }},
    {"MnuCareer",
     [](MainForm&, Program& p, Host& h, int index) {
         // Keeps the index within 0..4, the origins that name a career item in LoadFontFile.
         if (index >= 0 && index < 5)
             MnuCareer_Click(p, h, index);
     }},
    {"MnuFileExit", [](MainForm& f, Program&, Host&, int) { f.Form_Unload(); }},
    {"MnuSetInterface", [](MainForm&, Program& p, Host& h, int) { MnuSetInterface_Click(p, h); }},
    {"MnuSetWaitTime",
     [](MainForm&, Program& p, Host& h, int index) { MnuSetWaitTime_Click(p, h, index); }},
    {"MnuSetModel", [](MainForm&, Program& p, Host& h, int) { MnuSetModel_Click(p, h); }},
    {"MnuSetFontFont",
     [](MainForm&, Program& p, Host& h, int index) {
         if (index == 0 || index == 1)
             SelectFont(p, h, index);
     }},
    {"MnuSetModelEdit", [](MainForm&, Program& p, Host& h, int) { MnuSetModelEdit_Click(p, h); }},
    {"MnuSetCareerClr", [](MainForm&, Program& p, Host& h, int) { ClearCareer(p, h); }},
    {"MnuSetRowScan", [](MainForm& f, Program&, Host&, int) { f.MnuSetRowScan_Click(); }},
    {"MnuSetOldVer", [](MainForm&, Program& p, Host& h, int) { MnuSetOldVer_Click(p, h); }},
    {"MnuSetQuickRead", [](MainForm&, Program& p, Host& h, int) { MnuSetQuickRead_Click(p, h); }},
    {"MnuEditEdit", [](MainForm& f, Program&, Host&, int) { f.MnuEditEdit_Click(); }},
    {"MnuEditCut", [](MainForm&, Program& p, Host& h, int) { CutCell(p, h); }},
    {"MnuEditCopy", [](MainForm&, Program& p, Host& h, int) { CopyCell(p, h); }},
    {"MnuEditPaste", [](MainForm&, Program& p, Host& h, int) { PasteCell(p, h); }},
    {"MnuEditClear", [](MainForm&, Program& p, Host& h, int) { ClearCell(p, h); }},
    {"MnuViewIFSignal", [](MainForm&, Program& p, Host& h, int) { MnuViewIFSignal_Click(p, h); }},
    {"MnuViewInterval",
     [](MainForm&, Program& p, Host& h, int index) { MnuViewInterval_Click(p, h, index); }},
    {"MnuViewReview", [](MainForm& f, Program&, Host&, int) { f.MnuViewReview_Click(); }},
    {"MnuViewFontSize", [](MainForm& f, Program&, Host&, int) { f.MnuViewFontSize_Click(); }},
    {"MnuViewSample", [](MainForm& f, Program&, Host&, int) { f.MnuViewSample_Click(); }},
    {"MnuHelpVersion", [](MainForm& f, Program&, Host&, int) { f.MnuHelpVersion_Click(); }},
};

} // namespace

bool IsAdministratorSwitch(const std::string& commandLine) {
    return ToUpperAscii(commandLine) == "-A";
}

// Start-up in a fixed order: folders, instance lock and recovery files first, then defaults,
// title, interface, model and an empty font set. The signal timer starts last, and a failed
// start-up returns before reaching it.
void MainForm::Form_Load(const LaunchInfo& launch) {
    Program& p = p_;
    p.ProgramFolder = FolderOf(launch.programFile);
    p.DataFolder = ChooseDataFolder(p.ProgramFolder, launch.getEnv);
    // Remembered for the whole run: CloseDown leaves the scratch file alone when another copy was
    // already there at the start, even if that copy has since gone.
    p.PrevInstance = instances_.Acquire(p.FilesFolder());
    getEnv_ = launch.getEnv;
    // Kept in a member because KeepElsewhere opens its spare set under the same token.
    recoveryToken_ = launch.recoveryToken.empty() ? NewRecoveryToken() : launch.recoveryToken;
    recovery_.Open(p.FilesFolder(), recoveryToken_);
    // Where the files go when they cannot be written here.
    recovery_.AlsoSearch(UserDataFolder(getEnv_));

    // MenuAvailable refuses a hidden item, so being visible also decides whether MenuClick will
    // run these commands.
    if (IsAdministratorSwitch(launch.commandLine)) {
        p.Main.Menu("MnuSetModelEdit").visible = true;
        p.Main.Menu("MnuSetModelEditSepa").visible = true;
        p.Main.Menu("MnuSetCareerClr").visible = true;
    }

    InitDefaults(p);

    // DlgTitle serves both start-up and the version box; MnuHelpVersion_Click sets
    // DialogMode::None before it runs the same dialog.
    p.Dialog = DialogMode::StartUp;
    {
        DlgTitle title(p);
        host_.RunModal(title);
    }

    ApplyInterfaceConfig(p, host_);

    // Models count from 1: OfferRecovery takes a ModelIndexNamed result of 0 as a model that is
    // not in the table.
    p.CurrentModel = 1;
    ApplyModel(p, host_);

    NewFontSet(p, host_);

    // A CancelFlag still set at this point means start-up failed. The window stays locked under
    // the hourglass, and Form_Shown, the cell handlers and the sample line all return early on
    // Locked.
    if (p.CancelFlag) {
        p.Locked = true;
        ShowStatus(p, host_, Tr("There is an Error in this program."));
        host_.SetHourglass(true);
        p.Main.hourglass = true;
        return;
    }

    ShowCareerList(p);

    // Looks the interval up among the five menu choices. When none matches, index 1 stays and gets
    // the check mark, and the test after the loop replaces the unknown interval with the default.
    int interval = 1;
    for (int i = 0; i < 5; ++i)
        if (p.Main.TmrIFSignal.intervalMs == kSignalIntervals[i])
            interval = i;
    if (p.Main.TmrIFSignal.intervalMs != kSignalIntervals[interval])
        p.Main.TmrIFSignal.intervalMs = kDefaultSignalInterval;
    for (int i = 0; i < 5; ++i)
        p.Main.Menu("MnuViewInterval", i).checked = i == interval;

    // There is no fallback here: a WaitTime that is not in the table leaves all eight items
    // unchecked.
    for (int i = 0; i < 8; ++i)
        p.Main.Menu("MnuSetWaitTime", i).checked = p.WaitTime == kWaitTimes[i];

    // Started after the interval has been settled above, so the first due time is reckoned from a
    // valid choice.
    p.Main.TmrIFSignal.Start(host_);
}

bool MainForm::Locked() const {
    return p_.Locked;
}

// Recovery comes before the command line's file, because a restored set takes the place of that
// file.
void MainForm::Form_Shown(const LaunchInfo& launch) {
    Program& p = p_;
    if (p_.Locked || closed_)
        return;
    const bool restored = OfferRecovery();
    if (launch.openFile.empty())
        return;
    // The path is made absolute because LoadFontFile records it in the career list, where a
    // relative one would depend on a later run's working directory. The error_code form gives an
    // empty path on failure instead of throwing.
    std::error_code ignored;
    const std::string path = std::filesystem::absolute(launch.openFile, ignored).string();
    if (restored) {
        // Opening it would overwrite the restored glyphs.
        // TRANSLATORS: %1 is the name of the hex font file given on the command line.
        ShowStatus(p, host_, Fmt(Tr("%1 was not opened"), FileNameOf(path)));
        return;
    }
    // As the open dialog hands it over: a name of four characters or fewer is no file.
    if (Utf8Length(FileNameOf(path)) > 4)
        LoadFontFile(p, host_, path, kFromOpenDialog);
}

// Claims one orphaned set at a time. Each claimed set is either dropped or kept before the next
// claim, and the first successful restore ends the loop, leaving further sets for another start.
bool MainForm::OfferRecovery() {
    const std::string question = Tr("Restore the font data that was being edited?");
    while (recovery_.ClaimOrphan()) {
        const std::string model = recovery_.ClaimedModel();
        // Checked before the question is put, since a set for an unknown model could not be
        // restored whatever the answer.
        if (ModelIndexNamed(p_, model) == 0) {
            // TRANSLATORS: %1 is a printer model's name.
            const std::string why = Fmt(Tr("The font data that was being edited is for the model "
                                           "\"%1\", which is not in the model table."),
                                        model);
            // TRANSLATORS: %1 is the folder the recovered files are kept in.
            const char* keptPattern = Tr("It was not restored; its files stay in %1.");
            const std::string kept = Fmt(keptPattern, recovery_.ClaimedFolder());
            host_.MessageBox({why + kCrLf + kept, TrC("message title", "Model Error!!"),
                              MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
            // Kept sets stay on disk; the loop then goes on to the next one.
            recovery_.KeepClaimed();
            continue;
        }
        // Empty when the whole set could be recovered; otherwise its text goes in front of the
        // question.
        const std::string shortfall = recovery_.ClaimedShortfall();
        const MsgAnswer answer = host_.MessageBox(
            // TRANSLATORS: %1 says what part of the font data could be recovered.
            {shortfall.empty() ? question : Fmt(Tr("%1."), shortfall) + kCrLf + question,
             TrC("message title", "Font data recovery"), MsgIcon::Question, MsgButtons::YesNo,
             MsgAnswer::Yes});
        if (answer == MsgAnswer::Yes) {
            // The files are dropped only after a restore that succeeded. With another result they
            // are kept, and a refused model also gets its own message.
            const Recovery::RestoreResult result = recovery_.RestoreClaimed(p_, host_);
            if (result == Recovery::RestoreResult::Restored) {
                recovery_.DropClaimed();
                return true;
            }
            if (result == Recovery::RestoreResult::ModelRefused)
                host_.MessageBox(
                    // TRANSLATORS: %1 is a printer model's name.
                    {Fmt(Tr("The model \"%1\" could not be applied."), model) + kCrLf +
                         // TRANSLATORS: %1 is the folder the recovered files are kept in.
                         Fmt(Tr("The font data was not restored; its files stay in %1."),
                             recovery_.ClaimedFolder()),
                     TrC("message title", "Model Error!!"), MsgIcon::Warning, MsgButtons::Ok,
                     MsgAnswer::Ok});
            recovery_.KeepClaimed();
            continue;
        }
        // Part of a set is all there is of those edits: it goes only when the user says so.
        if (!shortfall.empty() &&
            host_.MessageBox({Tr("Delete the files of this font data?"),
                              TrC("message title", "Font data recovery"), MsgIcon::Question,
                              MsgButtons::YesNo, MsgAnswer::No}) != MsgAnswer::Yes) {
            // The user wanted neither to restore the partial set nor to delete it. The default
            // answer is No, so a hasty Enter ends up here and not at the deletion.
            recovery_.KeepClaimed();
            continue;
        }
        // Reached when a whole set was declined, which needs no second question, or when deleting
        // a partial one was confirmed.
        recovery_.DropClaimed();
    }
    return false;
}

// NewFontSet deals with unsaved glyphs first; a ModifiedFlag still set afterwards means they were
// kept, and the window stays open. Once closed, a further call returns true without doing the work
// again.
bool MainForm::Form_Unload() {
    Program& p = p_;
    if (closed_)
        return true;
    NewFontSet(p, host_);
    if (p.ModifiedFlag)
        return false;
    // Nothing is unsaved by now, so this run's recovery files would only lead to a needless offer
    // at the next start.
    recovery_.Discard();
    CloseDown();
    return true;
}

// Does nothing after a completed Form_Unload, so both may be called in one shutdown.
void MainForm::Form_Terminate() {
    Program& p = p_;
    if (closed_)
        return;
    // Nothing thrown while saving the glyphs may keep CloseDown from running.
    try {
        // Three cases: no changes, so the recovery files go; changes written to the recovery
        // folder; or a failed write, which passes to the user's own folder.
        if (!p.ModifiedFlag)
            recovery_.Discard();
        else if (!recovery_.Write(p))
            KeepElsewhere();
    } catch (...) {
        // The settings are still written.
    }
    CloseDown();
}

// Reports on stderr, since no dialog is to be shown while the session ends.
void MainForm::KeepElsewhere() {
    const auto say = [](const std::string& line) { std::fprintf(stderr, "%s\n", line.c_str()); };
    // TRANSLATORS: %1 is the folder the font data being edited is kept in at the end.
    say(Fmt(Tr("quillet: the font data being edited could not be written to %1"),
            recovery_.Folder()));
    const std::string user = UserDataFolder(getEnv_);
    // Trying the same folder a second time would be pointless, so the spare set is written only to
    // a different one.
    if (!user.empty() && user != recovery_.Folder()) {
        std::error_code ignored;
        std::filesystem::create_directories(user, ignored);
        Recovery spare;
        // `spare` is a separate object, so recovery_ still refers to the first folder and can
        // discard the partial set there once the spare one is complete.
        if (spare.Open(user, recoveryToken_) && spare.Write(p_)) {
            // The next start finds the whole set there; a part left here would be offered too.
            recovery_.Discard();
            // TRANSLATORS: %1 is the user's own folder for the program's data.
            say(Fmt(Tr("quillet: it was written to %1 instead"), user));
            return;
        }
        // TRANSLATORS: %1 is the user's own folder for the program's data.
        say(Fmt(Tr("quillet: nor to %1"), user));
    }
    // Reached when there is no second folder to try or when writing there failed as well.
    say(Tr("quillet: what could be written is offered at the next start"));
}

void MainForm::CloseDown() {
    Program& p = p_;
    // Set before any step that can throw or return early, so the shutdown steps are not run a
    // second time.
    closed_ = true;
    try {
        p.Main.TmrIFSignal.Stop();
        // When the settings cannot be saved, the scratch file stays and the lock is let go by
        // InstanceLock's destructor.
        if (!SaveSettings(p, host_))
            return;
        // The scratch file is shared with every copy running from this folder.
        if (!p.PrevInstance && !instances_.OthersRunning()) {
            std::error_code ignored;
            std::filesystem::remove(ScratchFilePath(p), ignored);
        }
    } catch (...) {
        // Nothing is reported on the way out.
    }
    // Comes after OthersRunning, which reports no other copy once the lock file is closed.
    instances_.Release();
}

void MainForm::PicFont_Click(int index) {
    Program& p = p_;
    // A locked program leaves only Exit to the user.
    if (p_.Locked || index < 0 || index >= kCellCount || index == p.SelectedIndex)
        return;
    // The old index is kept because both cells need drawing: the one that loses the selection and
    // the one that gains it. SelectedIndex changes before either is drawn.
    const int old = p.SelectedIndex;
    p.SelectedIndex = index;
    DrawCell(p, old, p.SizeH);
    DrawCell(p, index, p.SizeH);
    // The dummy cell has a name in place of a code, so CodeLabel is not used for it.
    if (index == kDummySlot) {
        ShowStatus(p, host_, Tr("select font = Dummy"));
    } else {
        // TRANSLATORS: %1 is the code of the cell selected, such as 81h.
        ShowStatus(p, host_, Fmt(Tr("select font = %1"), CodeLabel(index)));
    }
}

void MainForm::PicFont_DblClick(int index) {
    if (p_.Locked || index < 0 || index >= kCellCount)
        return;
    // The first click of a double click selects the cell the editor opens on.
    PicFont_Click(index);
    MnuEditEdit_Click();
}

void MainForm::PicFont_KeyDown(NavKey key) {
    if (p_.Locked)
        return;
    // A move whose target is the selected cell ends in PicFont_Click without a redraw.
    if (key == NavKey::Open)
        PicFont_DblClick(p_.SelectedIndex);
    else
        PicFont_Click(CellForKey(p_.SelectedIndex, key));
}

// The map is cached by path and write time, so it is read again only when one of them differs. The
// returned reference is to a member whose contents a later call may replace; callers should not
// hold on to it across calls.
const fontio::UnicodeCodes& MainForm::CodesBeside() {
    const std::string map =
        p_.CurrentFilePath.empty() ? std::string() : fontio::MapPathFor(p_.CurrentFilePath);
    // A missing map gives an error time instead of an exception. When the file appears later its
    // time differs, and the map is read then.
    std::error_code none;
    const auto time = map.empty() ? std::filesystem::file_time_type{}
                                  : std::filesystem::last_write_time(map, none);
    if (map != mapOf_ || time != mapTime_) {
        // Path and time are stored before the read, so a map that cannot be read is not tried
        // again until it changes.
        mapOf_ = map;
        mapTime_ = time;
        fontio::CodeMapBeside beside;
        std::string error;
        // A map that cannot be read names no characters.
        characters_ = !map.empty() && fontio::ReadCodeMapBeside(p_.CurrentFilePath, beside, error)
                          ? beside.codes
                          : fontio::UnicodeCodes{};
    }
    return characters_;
}

std::string MainForm::PicFont_Name(int index) {
    std::string character;
    // The dummy slot and indexes out of range have no code to look up; CellName gets an empty
    // character for them.
    if (index >= 0 && index < kDummySlot) {
        const auto& codes = CodesBeside();
        const auto found = codes.find(index);
        if (found != codes.end())
            character = fontio::EncodeUtf8(found->second);
    }
    return CellName(p_, index, character);
}

void MainForm::MnuSetRowScan_Click() {
    Program& p = p_;
    p.RowScanFlag = !p.RowScanFlag;
    p.Main.LblRowScan.visible = p.RowScanFlag;
    // Row and column scanning pack the same cell into different byte counts, so BytesW and BytesH
    // have to follow the flag. The status line then shows the new values.
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    p.BytesW = p.RowScanFlag ? g.BytesRowW : g.BytesColW;
    p.BytesH = p.RowScanFlag ? g.BytesRowH : g.BytesColH;
    MnuViewFontSize_Click();
}

void MainForm::MnuEditEdit_Click() {
    Program& p = p_;
    // The slot is taken once, so the redraw and the edit mark go to the cell the editor was opened
    // for.
    const int slot = p.SelectedIndex;
    const std::string cell =
        slot == kDummySlot ? std::string(TrC("cell", "Dummy")) : CodeLabel(slot);
    // TRANSLATORS: %1 is the code of the cell being edited, such as 81h, or the dummy cell.
    ShowStatus(p, host_, Fmt(Tr("Font editing...  %1"), cell));
    // Leaves the status text in view for 300 ms before the editor opens.
    WaitMs(host_, 300);
    // Only a Set that ran clears it: a dialog that never opened changes nothing.
    p.CancelFlag = true;
    {
        DlgEdit editor(p);
        host_.RunModal(editor);
    }
    ShowStatus(p, host_, "");
    if (p.CancelFlag)
        return;
    DrawCell(p, slot, p.SizeH);
    p.SetEditMark(slot, p.CurrentFont, '1');
    // An edited dummy cell is redrawn and marked like the others, but does not count as a change
    // to the font's glyphs.
    if (slot != kDummySlot) {
        p.GlyphsChanged();
    }
}

// Sets the marks back to '0' for the current font alone; the other font keeps its own.
// MnuEditEdit_Click sets '1'.
void MainForm::MnuViewReview_Click() {
    for (int slot = 0; slot < kCellCount; ++slot)
        p_.SetEditMark(slot, p_.CurrentFont, '0');
    RedrawAllCells(p_, host_);
}

// Untranslated, a row-scanned Font-A with 12x24 cells, a 12x24 standard and 2x24 bytes reads
// "Font-A(Row)   12x24(12x24)  2x24bytes".
std::string MainForm::FontInformation() const {
    const Program& p = p_;
    const std::string font = kFontNames[p.CurrentFont == 0 ? 0 : 1];
    // TRANSLATORS: %1 is a font's name, such as Font-A, scanned by rows.
    const std::string name = p.RowScanFlag ? Fmt(Tr("%1(Row)"), font) : font;
    // TRANSLATORS: the font %1, its cells of %2 x %3 dots (the model's standard %4 x %5),
    // each %6 x %7 bytes.
    return Fmt(Tr("%1   %2x%3(%4x%5)  %6x%7bytes"), name, Num(p.SizeW), Num(p.SizeH), Num(p.StdW),
               Num(p.StdH), Num(p.BytesW), Num(p.BytesH));
}

void MainForm::MnuViewFontSize_Click() {
    ShowStatus(p_, host_, FontInformation());
}

void MainForm::MnuHelpVersion_Click() {
    // Must be set before the dialog is built, as at start-up, where StartUp is set first.
    p_.Dialog = DialogMode::None;
    ShowStatus(p_, host_, Tr("Version information"));
    DlgTitle box(p_);
    host_.RunModal(box);
}

void MainForm::MnuViewSample_Click() {
    // Switching off makes the refresh return at once and leaves sampleShown_ as it is, so
    // switching on again with nothing changed needs no new drawing.
    p_.SampleLineOn = !p_.SampleLineOn;
    PicSample_Refresh();
}

void MainForm::TxtSample_Change(const std::string& text) {
    p_.SampleText = text;
    PicSample_Refresh();
}

void MainForm::SpnSampleDot_Change(int pixels) {
    // Values outside the range are pulled to its nearest end: 0 becomes 1.
    p_.SampleDotPixels = std::clamp(pixels, 1, kLargestSampleDot);
    PicSample_Refresh();
}

// Builds a text key from everything the picture depends on and draws only when it differs from the
// last one, so calling it often is cheap. Anything new that affects the drawing has to go into the
// key, or the line will show a stale picture.
void MainForm::PicSample_Refresh() {
    Program& p = p_;
    if (!p.SampleLineOn || p.Locked)
        return;
    const int font = p.CurrentFont;
    const FontGeometry& cell = p.Geometry(font);
    // CodesBeside may reread the map here, so a changed map reaches the key through the items it
    // produces.
    const auto items = fontio::SampleSequence(p.SampleText, CodesBeside());
    // Everything the picture depends on, the dots of the glyphs it uses included.
    std::string shown = std::to_string(font) + " " + std::to_string(cell.SizeW) + "x" +
                        std::to_string(cell.SizeH) + " " + std::to_string(p.SampleDotPixels) + " ";
    for (const fontio::SampleItem& item : items) {
        // The separators keep neighbouring numbers apart: kind 0, slot 12, character 65 gives
        // "0:12:65;", which slot 1 with character 265 cannot produce.
        shown += std::to_string(static_cast<int>(item.kind)) + ":" + std::to_string(item.slot) +
                 ":" + std::to_string(static_cast<uint32_t>(item.character)) + ";";
        // Only glyph items take their dots from FontData, whose rows count from 1 here.
        if (item.kind == fontio::SampleItem::Kind::Glyph)
            for (int r = 1; r <= kFontRows; ++r)
                shown += p.FontData[static_cast<size_t>(item.slot)][static_cast<size_t>(r)];
    }
    if (shown == sampleShown_)
        return;
    sampleShown_ = shown;
    if (!standIn_ || standIn_->Font() != font || !(standIn_->Cell() == cell)) {
        standIn_ = std::make_unique<fontio::StandInFace>();
        std::string error;
        // Without a monospaced font the printer's characters show as missing.
        standIn_->Make(p, font, error);
    }
    fontio::DrawSample(p.Main.PicSample, p, font, items, *standIn_, p.SampleDotPixels);
}

void MainForm::TmrIFSignal_Timer() {
    // The qualifier is needed: inside the class the bare name finds this member, which takes no
    // arguments.
    quillet::TmrIFSignal_Timer(p_, host_);
}

// Climbs from the item through its parents until a parent name is empty. An unknown name, or one
// disabled or hidden level, makes the answer false.
bool MainForm::MenuAvailable(const std::string& name) const {
    const MainView& view = p_.Main;
    for (std::string at = name; !at.empty();) {
        const MenuItem* item = nullptr;
        for (const MenuItem& candidate : view.MenuItems())
            if (candidate.name == at)
                item = &candidate;
        if (!item || !item->enabled || !item->visible)
            return false;
        at = item->parent;
    }
    return true;
}

// The full name, index included, is used for the availability test, while the table is searched by
// base name: "MnuCareer(2)" runs the "MnuCareer" entry with index 2.
void MainForm::MenuClick(const std::string& name) {
    if (!MenuAvailable(name))
        return;
    // Stays out of range for an item without an index, so the range checks in the table turn it
    // away.
    int index = -1;
    const std::string base = MainView::SplitIndexed(name, index);
    for (const Command& command : kCommands)
        if (base == command.name) {
            command.run(*this, p_, host_, index);
            return;
        }
}

} // namespace quillet
