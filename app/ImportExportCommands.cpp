// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportExportCommands.h"

#include "app/DlgImport.h"
#include "app/DlgPicture.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "fontio/Export.h"

namespace quillet {

namespace {

// Only `name` is folded to upper case, so `ending` has to be given in upper case. The strict size
// test refuses a name that is nothing but the ending: "a.png" (5 > 4) matches ".PNG", ".png" (4 >
// 4) does not.
bool EndsWith(const std::string& name, const std::string& ending) {
    return name.size() > ending.size() &&
           ToUpperAscii(name.substr(name.size() - ending.size())) == ending;
}

// Runs an import dialog; false, with the status line cleared, unless OK closed it.
bool RunImport(Program& p, Host& host, const std::string& status, CellImportDialog& dialog) {
    ShowStatus(p, host, status);
    // Set before the dialog runs, so one that closes without clearing the flag counts as
    // cancelled.
    p.CancelFlag = true;
    host.RunModal(dialog);
    if (!p.CancelFlag && !dialog.Cancelled)
        return true;
    // After OK the status line is left alone here, for the caller's Put function to follow.
    ShowStatus(p, host, "");
    return false;
}

} // namespace

void MnuFileImport_Click(Program& p, Host& host) {
    DlgImport dialog(p);
    if (!RunImport(p, host, Tr("Import from font..."), dialog))
        return;
    // The dialog object outlives its modal run, so the preview and outcome are still there to be
    // read.
    PutImportedGlyphs(p, host, dialog.Preview(), dialog.Outcome(),
                      FileNameOf(TrimBlanks(dialog.TxtFontFile)));
}

void MnuFileImportPicture_Click(Program& p, Host& host) {
    DlgPicture dialog(p);
    if (!RunImport(p, host, Tr("Import from picture..."), dialog))
        return;
    PutPictureCells(p, host, dialog);
}

void MnuFileExport_Click(Program& p, Host& host) {
    FileDialogRequest request;
    // TRANSLATORS: %1 is the font's name, Font-A or Font-B.
    const char* title = TrC("file dialog", "Export font data (%1)");
    // A CurrentFont other than 0 takes the second name, which keeps the index inside the table.
    request.title = Fmt(title, kFontNames[p.CurrentFont == 0 ? 0 : 1]);
    request.filter = Fmt("%1|*.png|%2|*.bdf", TrC("file dialog", "PNG sheet (*.png)"),
                         TrC("file dialog", "BDF font (*.bdf)"));
    request.confirmOverwrite = true;
    const FileDialogResult chosen = host.SaveFileDialog(request);
    // An accepted dialog with an empty path is handled as a cancel.
    if (!chosen.accepted || chosen.path.empty()) {
        ShowStatus(p, host, Tr("Cancel exporting data."));
        return;
    }
    fontio::ExportFormat format;
    // The format follows the ending of the chosen name, not the filter picked in the dialog;
    // another ending stops the export before anything is written.
    if (EndsWith(chosen.name, ".PNG")) {
        format = fontio::ExportFormat::Png;
    } else if (EndsWith(chosen.name, ".BDF")) {
        format = fontio::ExportFormat::Bdf;
    } else {
        host.MessageBox({Tr("The file name ends in .png for a sheet or .bdf for a font."),
                         TrC("message title", "File Error!!"), MsgIcon::Warning, MsgButtons::Ok,
                         MsgAnswer::Ok});
        return;
    }
    // The source text names the open file, or the model when the glyphs have no file yet.
    const std::string source = p.CurrentFilePath.empty()
                                   ? "Quillet, model " + p.Main.LblModelName.text
                                   : FileNameOf(p.CurrentFilePath);
    std::string bytes, summary, error;
    // As quillet-cli does: the code map beside the open file makes a BDF font of Unicode.
    fontio::CodeMapBeside map;
    // A PNG skips this read and passes an empty map on. For a BDF a failed read ends the export
    // with the reader's own error text.
    if (format == fontio::ExportFormat::Bdf &&
        !fontio::ReadCodeMapBeside(p.CurrentFilePath, map, error)) {
        host.MessageBox({error, TrC("message title", "File Error!!"), MsgIcon::Warning,
                         MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    host.SetHourglass(true);
    // The && order matters: the target is written only once the whole export has been made in
    // memory, so a failed MakeExport leaves an existing file as it was.
    const bool done =
        fontio::MakeExport(p, format, {p.CurrentFont}, source, map, bytes, summary, error) &&
        WriteFileAtomically(chosen.path, bytes);
    // Switched off before either outcome is shown, so the failure message does not appear under
    // the hourglass.
    host.SetHourglass(false);
    if (!done) {
        host.MessageBox({Tr("It failed to store the font data."), TrC("message title", "Error!!"),
                         MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    // TRANSLATORS: %1 is the name of the file exported to, %2 what it holds.
    ShowStatus(p, host, Fmt(Tr("%1: %2"), chosen.name, summary));
}

} // namespace quillet
