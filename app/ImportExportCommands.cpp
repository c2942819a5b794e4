// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ImportExportCommands.h"

#include "app/DlgImport.h"
#include "app/DlgPicture.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/Model.h"
#include "fontio/Export.h"

namespace quillet {

namespace {

bool EndsWith(const std::string& name, const std::string& ending) {
    return name.size() > ending.size() &&
           ToUpperAscii(name.substr(name.size() - ending.size())) == ending;
}

// Runs an import dialog; false, with the status line cleared, unless OK closed it.
bool RunImport(Program& p, Host& host, const std::string& status, CellImportDialog& dialog) {
    ShowStatus(p, host, status);
    p.CancelFlag = true;
    host.RunModal(dialog);
    if (!p.CancelFlag && !dialog.Cancelled)
        return true;
    ShowStatus(p, host, "");
    return false;
}

} // namespace

void MnuFileImport_Click(Program& p, Host& host) {
    DlgImport dialog(p);
    if (!RunImport(p, host, "Import from font...", dialog))
        return;
    PutImportedGlyphs(p, host, dialog.Preview(), dialog.Outcome(),
                      FileNameOf(TrimBlanks(dialog.TxtFontFile)));
}

void MnuFileImportPicture_Click(Program& p, Host& host) {
    DlgPicture dialog(p);
    if (!RunImport(p, host, "Import from picture...", dialog))
        return;
    PutPictureCells(p, host, dialog);
}

void MnuFileExport_Click(Program& p, Host& host) {
    const std::string font = p.CurrentFont == 0 ? "A" : "B";
    FileDialogRequest request;
    request.title = "Export font data (Font-" + font + ")";
    request.filter = "PNG sheet (*.png)|*.png|BDF font (*.bdf)|*.bdf";
    request.confirmOverwrite = true;
    const FileDialogResult chosen = host.SaveFileDialog(request);
    if (!chosen.accepted || chosen.path.empty()) {
        ShowStatus(p, host, "Cancel exporting data.");
        return;
    }
    fontio::ExportFormat format;
    if (EndsWith(chosen.name, ".PNG")) {
        format = fontio::ExportFormat::Png;
    } else if (EndsWith(chosen.name, ".BDF")) {
        format = fontio::ExportFormat::Bdf;
    } else {
        host.MessageBox({"The file name ends in .png for a sheet or .bdf for a font.",
                         "File Error!!", MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    const std::string source = p.CurrentFilePath.empty()
                                   ? "Quillet, model " + p.Main.LblModelName.text
                                   : FileNameOf(p.CurrentFilePath);
    std::string bytes, summary, error;
    // As quillet-cli does: the code map beside the open file makes a BDF font of Unicode.
    fontio::CodeMapBeside map;
    if (format == fontio::ExportFormat::Bdf &&
        !fontio::ReadCodeMapBeside(p.CurrentFilePath, map, error)) {
        host.MessageBox({error, "File Error!!", MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    host.SetHourglass(true);
    const bool done =
        fontio::MakeExport(p, format, {p.CurrentFont}, source, map, bytes, summary, error) &&
        WriteFileAtomically(chosen.path, bytes);
    host.SetHourglass(false);
    if (!done) {
        host.MessageBox({"It failed to store the font data.", "Error!!", MsgIcon::Warning,
                         MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    ShowStatus(p, host, chosen.name + ": " + summary);
}

} // namespace quillet
