// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileCommands.h"

#include "app/Career.h"
#include "app/DlgSave.h"
#include "base/Cells.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"

namespace quillet {

namespace {

std::string HexFontFilter() {
    return Fmt("%1|*.cgh", TrC("file dialog", "*.cgh (Hex Font File)"));
}

// The name without its last four characters, as the file name label shows it.
std::string LabelOf(const std::string& name) {
    // Counts characters rather than bytes, so a name with multi-byte letters is not cut inside
    // one. "abc.cgh" gives "abc"; a name of four characters or fewer gives an empty label.
    const size_t length = Utf8Length(name);
    return Utf8Substr(name, 0, length > 4 ? length - 4 : 0);
}

// Also forgets the current path, which LoadFontFile sets before its checks; SaveFontFile writes
// nothing while that path is empty.
void FileError(Program& p, Host& host) {
    host.MessageBox({Tr("File is not found or failed to load the font data."),
                     TrC("message title", "File Error!!"), MsgIcon::Warning, MsgButtons::Ok,
                     MsgAnswer::Ok});
    p.CurrentFilePath.clear();
    p.Main.LblFileName.text = "- - -";
}

} // namespace

// Both checks come before StoreGlyphLines, so a wrong ending or an unreadable file leaves the
// stored glyphs untouched and only resets the path and the label. The origin is either
// kFromOpenDialog or the index of the career entry that was clicked.
bool LoadFontFile(Program& p, Host& host, const std::string& path, int origin) {
    p.CurrentFilePath = path;
    const std::string name = FileNameOf(path);
    if (!HasHexFontEnding(name)) {
        FileError(p, host);
        return false;
    }
    p.Main.LblFileName.text = LabelOf(name);

    std::string content;
    if (!ReadWholeFile(path, content)) {
        FileError(p, host);
        return false;
    }
    p.Main.progressWidth = 0;
    p.Main.progressVisible = true;
    StoreGlyphLines(p, content);

    host.SetHourglass(true);
    RedrawAllCells(p, host);
    host.SetHourglass(false);
    // Saving becomes available only here, once a file has been read and its glyphs stored.
    p.Main.Menu("MnuFileSave").enabled = true;
    p.ModelFixed = true;

    // A file from the chooser is passed on as a new career path; one picked from the career list
    // passes its own index, 0 to 4.
    UpdateCareer(p, origin == kFromOpenDialog ? kNewCareerPath : origin);
    return true;
}

// Expects CurrentFilePath to hold the target already. The text goes to DlgSave through DialogText,
// which its Load reads, so it must be set before RunModal.
SaveResult SaveFontFile(Program& p, Host& host) {
    // TRANSLATORS: %1 is the path of the file the font data goes to.
    const std::string fileLine = Fmt(Tr("Filename: %1"), p.CurrentFilePath);
    p.DialogText = std::string(Tr("Selected font is stored in the following file name.")) + kCrLf +
                   Tr("Storing font data?") + kCrLf + kCrLf + fileLine;
    DlgSave dialog(p);
    host.RunModal(dialog);
    // Leaves before the hourglass, the progress bar or row 0 of any glyph is touched.
    if (dialog.Cancelled)
        return SaveResult::Cancelled;

    ShowStatus(p, host, Tr("Font data is in converting..."));
    host.SetHourglass(true);
    p.Main.progressWidth = 0;
    p.Main.progressVisible = true;
    const ByteLayout layout = FileLayout(p);
    for (int slot = 0; slot < kGlyphCount; ++slot) {
        p.Main.progressWidth = 2 * slot;
        // Row 0 keeps the marks followed by the image as scratch.
        std::string& row0 = p.FontData[static_cast<size_t>(slot)][0];
        // Cutting to two characters drops the image that an earlier save appended, so repeated
        // saves do not make the row grow. Short marks are filled up with zeros: "1" becomes "10"
        // and an empty row "00".
        std::string marks = row0.substr(0, 2);
        marks.resize(2, '0');
        row0 = marks + GlyphImage(p, slot, layout);
    }
    WaitMs(host, 1000);
    p.Main.progressWidth = 0;
    ShowStatus(p, host, Tr("Now saving..."));
    WaitMs(host, 500);

    for (int slot = 0; slot < kGlyphCount; ++slot)
        p.Main.progressWidth = 2 * slot;
    const std::string text = FontFileText(p, dialog.FontFileHeader);
    WaitMs(host, 1000);
    // The old file stays whole until the new one is completely written.
    const bool written = !p.CurrentFilePath.empty() && WriteFileAtomically(p.CurrentFilePath, text);
    // An empty path also ends here: the test before the write stops it from being tried, and the
    // result is Failed.
    if (!written)
        host.MessageBox({Tr("It failed to store the font data."), TrC("message title", "Error!!"),
                         MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});

    // Reached after a failed write as well, so the progress bar and the hourglass do not stay on.
    p.Main.progressVisible = false;
    host.SetHourglass(false);
    return written ? SaveResult::Saved : SaveResult::Failed;
}

void MnuFileOpen_Click(Program& p, Host& host) {
    FileDialogRequest request;
    request.title = TrC("file dialog", "Read font data");
    request.filter = HexFontFilter();
    request.mustExist = true;
    const FileDialogResult chosen = host.OpenFileDialog(request);
    // Four characters is the length of the ending alone, so such a name is dropped without a
    // message, like a cancelled chooser.
    if (!chosen.accepted || Utf8Length(chosen.name) <= 4)
        return;
    p.DialogText = chosen.path;
    LoadFontFile(p, host, chosen.path, kFromOpenDialog);
}

void MnuFileSave_Click(Program& p, Host& host) {
    SaveFontFile(p, host);
}

void MnuFileSaveNew_Click(Program& p, Host& host) {
    FileDialogRequest request;
    // TRANSLATORS: %1 is the font's name, Font-A or Font-B.
    const char* title = TrC("file dialog", "Save font data (%1)");
    request.title = Fmt(title, kFontNames[p.CurrentFont == 0 ? 0 : 1]);
    request.filter = HexFontFilter();
    request.confirmOverwrite = true;
    const FileDialogResult chosen = host.SaveFileDialog(request);
    // A cancelled chooser yields an empty name, which lets the one length test below cover both
    // cancelling and a name too short to have more than an ending.
    const std::string name = chosen.accepted ? chosen.name : std::string();
    if (Utf8Length(name) <= 4) {
        ShowStatus(p, host, Tr("Cancel saving data."));
        return;
    }
    // Must be set before the call, since SaveFontFile takes its target from here and shows it in
    // the dialog.
    p.CurrentFilePath = chosen.path;
    const SaveResult result = SaveFontFile(p, host);
    // Clears the progress texts that SaveFontFile leaves in the status line, whatever the result.
    ShowStatus(p, host, "");
    if (result != SaveResult::Saved)
        return;
    // The label and the career list change only after a completed save.
    p.Main.LblFileName.text = LabelOf(name);
    UpdateCareer(p, kNewCareerPath);
}

void MnuCareer_Click(Program& p, Host& host, int index) {
    if (index < 0 || index > 4)
        return;
    // A copy, because LoadFontFile takes the path by reference and calls UpdateCareer, which works
    // on the career list, before it returns.
    const std::string path = p.CareerList[static_cast<size_t>(index)];
    LoadFontFile(p, host, path, index);
}

} // namespace quillet
