// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainForm.h"

#include "app/Career.h"
#include "app/CellKeys.h"
#include "app/Clipboard.h"
#include "app/DlgTitle.h"
#include "app/FileCommands.h"
#include "app/ImportExportCommands.h"
#include "app/Settings.h"
#include "base/Cells.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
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
#include "link/SignalMonitor.h"
#include "nvmem/DlgRead.h"
#include "nvmem/DlgVerify.h"
#include "nvmem/DlgWrite.h"

#include <cstdio>
#include <filesystem>

namespace quillet {

namespace {

std::string FolderOf(const std::string& file) {
    const size_t slash = file.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return file.substr(0, slash);
}

// "MnuCareer(2)" -> "MnuCareer", 2; a plain name gives -1.
std::string SplitIndex(const std::string& name, int& index) {
    index = -1;
    const size_t open = name.find('(');
    if (open == std::string::npos || name.back() != ')')
        return name;
    try {
        index = std::stoi(name.substr(open + 1, name.size() - open - 2));
    } catch (...) {
        index = -1;
    }
    return name.substr(0, open);
}

} // namespace

bool IsAdministratorSwitch(const std::string& commandLine) {
    return ToUpperAscii(commandLine) == "-A";
}

void MainForm::Form_Load(const LaunchInfo& launch) {
    Program& p = p_;
    p.ProgramFolder = FolderOf(launch.programFile);
    p.DataFolder = ChooseDataFolder(p.ProgramFolder, launch.getEnv);
    p.PrevInstance = instances_.Acquire(p.FilesFolder());
    getEnv_ = launch.getEnv;
    recoveryToken_ = launch.recoveryToken.empty() ? NewRecoveryToken() : launch.recoveryToken;
    recovery_.Open(p.FilesFolder(), recoveryToken_);
    // Where the files go when they cannot be written here.
    recovery_.AlsoSearch(UserDataFolder(getEnv_));

    if (IsAdministratorSwitch(launch.commandLine)) {
        p.Main.Menu("MnuSetModelEdit").visible = true;
        p.Main.Menu("MnuSetModelEditSepa").visible = true;
        p.Main.Menu("MnuSetCareerClr").visible = true;
    }

    InitDefaults(p);

    p.DialogText = "T";
    {
        DlgTitle title(p);
        host_.RunModal(title);
    }

    ApplyInterfaceConfig(p, host_);

    p.CurrentModel = 1;
    ApplyModel(p, host_);

    NewFontSet(p, host_);

    if (p.CancelFlag) {
        locked_ = true;
        ShowStatus(p, host_, "There is an Error in this program.");
        host_.SetHourglass(true);
        p.Main.hourglass = true;
        for (const char* menu : {"MnuSet", "MnuEdit", "MnuView", "MnuHelp"})
            p.Main.Menu(menu).enabled = false;
        for (const char* item :
             {"MnuFileNew", "MnuFileOpen", "MnuFileSaveNew", "MnuFileRead", "MnuFileVerify",
              "MnuFileWrite", "MnuFilePrint", "MnuFileFMemClear", "MnuFileImport",
              "MnuFileImportPicture", "MnuFileExport"})
            p.Main.Menu(item).enabled = false;
        return;
    }

    ShowCareerList(p);

    int interval = 1;
    for (int i = 0; i < 5; ++i)
        if (p.Main.TmrIFSignal.intervalMs == kSignalIntervals[i])
            interval = i;
    if (p.Main.TmrIFSignal.intervalMs != kSignalIntervals[interval])
        p.Main.TmrIFSignal.intervalMs = kDefaultSignalInterval;
    for (int i = 0; i < 5; ++i)
        p.Main.Menu("MnuViewInterval", i).checked = i == interval;

    for (int i = 0; i < 8; ++i)
        p.Main.Menu("MnuSetWaitTime", i).checked = p.WaitTime == kWaitTimes[i];
    p.Main.Menu("MnuSetQuickRead").checked = p.QuickReading;

    p.Main.TmrIFSignal.Start(host_);
}

void MainForm::Form_Shown(const LaunchInfo& launch) {
    Program& p = p_;
    if (locked_ || closed_)
        return;
    const bool restored = OfferRecovery();
    if (launch.openFile.empty())
        return;
    std::error_code ignored;
    const std::string path = std::filesystem::absolute(launch.openFile, ignored).string();
    if (restored) {
        // Opening it would overwrite the restored glyphs.
        ShowStatus(p, host_, FileNameOf(path) + " was not opened");
        return;
    }
    // As the open dialog hands it over: a name of four characters or fewer is no file.
    if (Utf8Length(FileNameOf(path)) > 4)
        LoadFontFile(p, host_, path, kFromOpenDialog);
}

bool MainForm::OfferRecovery() {
    const std::string question = "Restore the font data that was being edited?";
    while (recovery_.ClaimOrphan()) {
        const std::string model = recovery_.ClaimedModel();
        if (ModelIndexNamed(p_, model) == 0) {
            host_.MessageBox({"The font data that was being edited is for the model \"" + model +
                                  "\", which is not in the model table." + kCrLf +
                                  "It was not restored; its files stay in " +
                                  recovery_.ClaimedFolder() + ".",
                              "Model Error!!", MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
            recovery_.KeepClaimed();
            continue;
        }
        const std::string shortfall = recovery_.ClaimedShortfall();
        const MsgAnswer answer = host_.MessageBox(
            {shortfall.empty() ? question : shortfall + "." + kCrLf + question,
             "Font data recovery", MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes});
        if (answer == MsgAnswer::Yes) {
            const Recovery::RestoreResult result = recovery_.RestoreClaimed(p_, host_);
            if (result == Recovery::RestoreResult::Restored) {
                recovery_.DropClaimed();
                return true;
            }
            if (result == Recovery::RestoreResult::ModelRefused)
                host_.MessageBox({"The model \"" + model + "\" could not be applied." + kCrLf +
                                      "The font data was not restored; its files stay in " +
                                      recovery_.ClaimedFolder() + ".",
                                  "Model Error!!", MsgIcon::Warning, MsgButtons::Ok,
                                  MsgAnswer::Ok});
            recovery_.KeepClaimed();
            continue;
        }
        // Part of a set is all there is of those edits: it goes only when the user says so.
        if (!shortfall.empty() &&
            host_.MessageBox({"Delete the files of this font data?", "Font data recovery",
                              MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No}) !=
                MsgAnswer::Yes) {
            recovery_.KeepClaimed();
            continue;
        }
        recovery_.DropClaimed();
    }
    return false;
}

bool MainForm::Form_Unload() {
    Program& p = p_;
    if (closed_)
        return true;
    NewFontSet(p, host_);
    if (p.ModifiedFlag)
        return false;
    recovery_.Discard();
    CloseDown();
    return true;
}

void MainForm::Form_Terminate() {
    Program& p = p_;
    if (closed_)
        return;
    try {
        if (!p.ModifiedFlag)
            recovery_.Discard();
        else if (!recovery_.Write(p))
            KeepElsewhere();
    } catch (...) {
        // The settings are still written.
    }
    CloseDown();
}

void MainForm::KeepElsewhere() {
    std::fprintf(stderr, "quillet: the font data being edited could not be written to %s\n",
                 recovery_.Folder().c_str());
    const std::string user = UserDataFolder(getEnv_);
    if (!user.empty() && user != recovery_.Folder()) {
        std::error_code ignored;
        std::filesystem::create_directories(user, ignored);
        Recovery spare;
        if (spare.Open(user, recoveryToken_) && spare.Write(p_)) {
            // The next start finds the whole set there; a part left here would be offered too.
            recovery_.Discard();
            std::fprintf(stderr, "quillet: it was written to %s instead\n", user.c_str());
            return;
        }
        std::fprintf(stderr, "quillet: nor to %s\n", user.c_str());
    }
    std::fprintf(stderr, "quillet: what could be written is offered at the next start\n");
}

void MainForm::CloseDown() {
    Program& p = p_;
    closed_ = true;
    try {
        p.Main.TmrIFSignal.Stop();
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
    instances_.Release();
}

void MainForm::PicFont_Click(int index) {
    Program& p = p_;
    // A locked program leaves only Exit to the user.
    if (locked_ || index < 0 || index >= kCellCount || index == p.SelectedIndex)
        return;
    const int old = p.SelectedIndex;
    p.SelectedIndex = index;
    DrawCell(p, old, p.SizeH);
    DrawCell(p, index, p.SizeH);
    if (index == kDummySlot) {
        ShowStatus(p, host_, "select font = Dummy");
    } else {
        ShowStatus(p, host_, "select font = " + CodeLabel(index));
    }
}

void MainForm::PicFont_DblClick(int index) {
    if (locked_ || index < 0 || index >= kCellCount)
        return;
    // The first click of a double click selects the cell the editor opens on.
    PicFont_Click(index);
    MnuEditEdit_Click();
}

void MainForm::PicFont_KeyDown(NavKey key) {
    if (locked_)
        return;
    if (key == NavKey::Open)
        PicFont_DblClick(p_.SelectedIndex);
    else
        PicFont_Click(CellForKey(p_.SelectedIndex, key));
}

std::string MainForm::PicFont_Name(int index) {
    std::string character;
    if (index >= 0 && index < kDummySlot && !p_.CurrentFilePath.empty()) {
        const std::string map = fontio::MapPathFor(p_.CurrentFilePath);
        std::error_code none;
        const auto time = std::filesystem::last_write_time(map, none);
        if (map != mapOf_ || time != mapTime_) {
            mapOf_ = map;
            mapTime_ = time;
            fontio::CodeMapBeside beside;
            std::string error;
            // A map that cannot be read names no characters.
            characters_ = fontio::ReadCodeMapBeside(p_.CurrentFilePath, beside, error)
                              ? beside.codes
                              : fontio::UnicodeCodes{};
        }
        const auto found = characters_.find(index);
        if (found != characters_.end())
            character = fontio::EncodeUtf8(found->second);
    }
    return CellName(p_, index, character);
}

void MainForm::MnuFileNew_Click() {
    NewFontSet(p_, host_);
}
void MainForm::MnuFileOpen_Click() {
    quillet::MnuFileOpen_Click(p_, host_);
}
void MainForm::MnuFileSave_Click() {
    quillet::MnuFileSave_Click(p_, host_);
}
void MainForm::MnuFileSaveNew_Click() {
    quillet::MnuFileSaveNew_Click(p_, host_);
}
void MainForm::MnuFileRead_Click() {
    quillet::MnuFileRead_Click(p_, host_);
}

void MainForm::MnuFileVerify_Click() {
    quillet::MnuFileVerify_Click(p_, host_);
}
void MainForm::MnuFileWrite_Click() {
    quillet::MnuFileWrite_Click(p_, host_);
}
void MainForm::MnuFileFMemClear_Click() {
    quillet::MnuFileFMemClear_Click(p_, host_);
}
void MainForm::MnuFileImport_Click() {
    quillet::MnuFileImport_Click(p_, host_);
}
void MainForm::MnuFileImportPicture_Click() {
    quillet::MnuFileImportPicture_Click(p_, host_);
}
void MainForm::MnuFileExport_Click() {
    quillet::MnuFileExport_Click(p_, host_);
}
void MainForm::MnuCareer_Click(int index) {
    if (index >= 0 && index < 5)
        quillet::MnuCareer_Click(p_, host_, index);
}

void MainForm::MnuFileExit_Click() {
    Form_Unload();
}

void MainForm::MnuSetInterface_Click() {
    quillet::MnuSetInterface_Click(p_, host_);
}
void MainForm::MnuSetWaitTime_Click(int index) {
    quillet::MnuSetWaitTime_Click(p_, host_, index);
}
void MainForm::MnuSetModel_Click() {
    quillet::MnuSetModel_Click(p_, host_);
}
void MainForm::MnuSetModelEdit_Click() {
    quillet::MnuSetModelEdit_Click(p_, host_);
}

void MainForm::MnuSetFontFont_Click(int index) {
    if (index == 0 || index == 1)
        SelectFont(p_, host_, index);
}

void MainForm::MnuSetCareerClr_Click() {
    ClearCareer(p_, host_);
}

void MainForm::MnuSetRowScan_Click() {
    Program& p = p_;
    MenuItem& item = p.Main.Menu("MnuSetRowScan");
    item.checked = !item.checked;
    p.RowScanFlag = item.checked;
    p.Main.LblRowScan.visible = p.RowScanFlag;
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    p.BytesW = p.RowScanFlag ? g.BytesRowW : g.BytesColW;
    p.BytesH = p.RowScanFlag ? g.BytesRowH : g.BytesColH;
    MnuViewFontSize_Click();
}

void MainForm::MnuSetOldVer_Click() {
    quillet::MnuSetOldVer_Click(p_, host_);
}

void MainForm::MnuSetQuickRead_Click() {
    quillet::MnuSetQuickRead_Click(p_, host_);
}

void MainForm::MnuEditEdit_Click() {
    Program& p = p_;
    const int slot = p.SelectedIndex;
    ShowStatus(p, host_,
               "Font editing...  " + (slot == kDummySlot ? std::string("Dummy") : CodeLabel(slot)));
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
    if (slot != kDummySlot) {
        p.ModifiedFlag = true;
        p.Main.Menu("MnuSetModel").enabled = false;
    }
}

void MainForm::MnuEditCut_Click() {
    CutCell(p_, host_);
}
void MainForm::MnuEditCopy_Click() {
    CopyCell(p_, host_);
}
void MainForm::MnuEditPaste_Click() {
    PasteCell(p_, host_);
}
void MainForm::MnuEditClear_Click() {
    ClearCell(p_, host_);
}

void MainForm::MnuViewIFSignal_Click() {
    quillet::MnuViewIFSignal_Click(p_, host_);
}
void MainForm::MnuViewInterval_Click(int index) {
    quillet::MnuViewInterval_Click(p_, host_, index);
}

void MainForm::MnuViewReview_Click() {
    for (int slot = 0; slot < kCellCount; ++slot)
        p_.SetEditMark(slot, p_.CurrentFont, '0');
    RedrawAllCells(p_, host_);
}

std::string MainForm::FontInformation() const {
    const Program& p = p_;
    std::string text = p.CurrentFont == 0 ? "Font-A" : "Font-B";
    if (p.RowScanFlag)
        text += "(Row)";
    text += "   " + std::to_string(p.SizeW) + "x" + std::to_string(p.SizeH);
    text += "(" + std::to_string(p.StdW) + "x" + std::to_string(p.StdH) + ")";
    text += "  " + std::to_string(p.BytesW) + "x" + std::to_string(p.BytesH) + "bytes";
    return text;
}

void MainForm::MnuViewFontSize_Click() {
    ShowStatus(p_, host_, FontInformation());
}

void MainForm::MnuHelpVersion_Click() {
    p_.DialogText = "";
    ShowStatus(p_, host_, "Version information");
    DlgTitle box(p_);
    host_.RunModal(box);
}

void MainForm::TmrIFSignal_Timer() {
    quillet::TmrIFSignal_Timer(p_, host_);
}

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

void MainForm::MenuClick(const std::string& name) {
    if (!MenuAvailable(name))
        return;
    int index = -1;
    const std::string base = SplitIndex(name, index);
    if (base == "MnuFileNew")
        MnuFileNew_Click();
    else if (base == "MnuFileOpen")
        MnuFileOpen_Click();
    else if (base == "MnuFileSave")
        MnuFileSave_Click();
    else if (base == "MnuFileSaveNew")
        MnuFileSaveNew_Click();
    else if (base == "MnuFileRead")
        MnuFileRead_Click();
    else if (base == "MnuFileVerify")
        MnuFileVerify_Click();
    else if (base == "MnuFileWrite")
        MnuFileWrite_Click();
    else if (base == "MnuFileFMemClear")
        MnuFileFMemClear_Click();
    else if (base == "MnuFileImport")
        MnuFileImport_Click();
    else if (base == "MnuFileImportPicture")
        MnuFileImportPicture_Click();
    else if (base == "MnuFileExport")
        MnuFileExport_Click();
    else if (base == "MnuCareer")
        MnuCareer_Click(index);
    else if (base == "MnuFileExit")
        MnuFileExit_Click();
    else if (base == "MnuSetInterface")
        MnuSetInterface_Click();
    else if (base == "MnuSetWaitTime")
        MnuSetWaitTime_Click(index);
    else if (base == "MnuSetModel")
        MnuSetModel_Click();
    else if (base == "MnuSetFontFont")
        MnuSetFontFont_Click(index);
    else if (base == "MnuSetModelEdit")
        MnuSetModelEdit_Click();
    else if (base == "MnuSetCareerClr")
        MnuSetCareerClr_Click();
    else if (base == "MnuSetRowScan")
        MnuSetRowScan_Click();
    else if (base == "MnuSetOldVer")
        MnuSetOldVer_Click();
    else if (base == "MnuSetQuickRead")
        MnuSetQuickRead_Click();
    else if (base == "MnuEditEdit")
        MnuEditEdit_Click();
    else if (base == "MnuEditCut")
        MnuEditCut_Click();
    else if (base == "MnuEditCopy")
        MnuEditCopy_Click();
    else if (base == "MnuEditPaste")
        MnuEditPaste_Click();
    else if (base == "MnuEditClear")
        MnuEditClear_Click();
    else if (base == "MnuViewIFSignal")
        MnuViewIFSignal_Click();
    else if (base == "MnuViewInterval")
        MnuViewInterval_Click(index);
    else if (base == "MnuViewReview")
        MnuViewReview_Click();
    else if (base == "MnuViewFontSize")
        MnuViewFontSize_Click();
    else if (base == "MnuHelpVersion")
        MnuHelpVersion_Click();
}

} // namespace quillet
