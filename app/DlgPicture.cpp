// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgPicture.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/Characters.h"
#include "fontio/PictureImport.h"

namespace quillet {

namespace {

std::string Sentence(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    // TRANSLATORS: %1 is an error message; this ends it as a sentence.
    return Fmt(Tr("%1."), text);
}

bool ParseThreshold(const std::string& text, int& percent) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    percent = std::stoi(text);
    return percent <= 100;
}

// What OK would read back from a sheet of one font or of both.
std::string SheetResult(const std::vector<int>& fonts) {
    const char* first = kFontNames[!fonts.empty() && fonts[0] != 0 ? 1 : 0];
    if (fonts.size() < 2) {
        // TRANSLATORS: %1 is a font's name, such as Font-A.
        return Fmt(Tr("%1 of the sheet into codes 80h to FFh."), first);
    }
    // TRANSLATORS: %1 and %2 are the fonts' names, Font-A and Font-B.
    return Fmt(Tr("%1 and %2 of the sheet into codes 80h to FFh."), first,
               kFontNames[fonts[1] == 0 ? 0 : 1]);
}

} // namespace

DlgPicture::DlgPicture(Program& program) : CellImportDialog(program) {}
DlgPicture::~DlgPicture() = default;

void DlgPicture::OptKind_Click(Host&, int index) {
    if (index == 0 || index == 1)
        OptKind = index;
    UpdatePreview();
}

void DlgPicture::CmdBrowse_Click(Host& host) {
    FileDialogRequest request;
    request.title = OptKind == 0 ? TrC("file dialog", "Import from picture")
                                 : TrC("file dialog", "Import a sheet written by export");
    request.filter = Fmt("%1|*.png|%2|*", TrC("file dialog", "PNG pictures (*.png)"),
                         TrC("file dialog", "All files (*)"));
    request.initialPath = TxtPicture;
    request.mustExist = true;
    const FileDialogResult chosen = host.OpenFileDialog(request);
    if (!chosen.accepted || chosen.path.empty())
        return;
    TxtPicture = chosen.path;
    UpdatePreview();
}

void DlgPicture::TxtPicture_Change(Host&) {
    UpdatePreview();
}
void DlgPicture::TxtCells_Change(Host&) {
    UpdatePreview();
}
void DlgPicture::OptBlack_Click(Host&, int index) {
    if (index == 0 || index == 1)
        OptBlack = index;
    UpdatePreview();
}
void DlgPicture::TxtThreshold_Change(Host&) {
    UpdatePreview();
}
void DlgPicture::ChkInvert_Click(Host&) {
    UpdatePreview();
}

void DlgPicture::UpdatePreview() {
    StartOver();
    slots_.clear();
    fonts_.clear();
    PictureOptionsEnabled = OptKind == 0;
    const std::string path = TrimBlanks(TxtPicture);
    std::string error;

    if (OptKind == 1) {
        if (path.empty()) {
            LblResult = Tr("Choose a sheet that export wrote.");
        } else if (!fontio::ImportSheetFile(*preview_, path, -1, fonts_, error)) {
            StartOver();
            LblResult = Sentence(error);
        } else {
            for (int slot = 0; slot < kGlyphCount; ++slot)
                slots_.push_back(slot);
            LblResult = SheetResult(fonts_);
            CmdOKEnabled = true;
        }
    } else {
        fontio::PictureOptions options;
        int start = 0x80;
        options.dither = OptBlack == 1;
        options.invert = ChkInvert;
        const std::string threshold = TrimBlanks(TxtThreshold);
        if (!fontio::ParseCells(TrimBlanks(TxtCells), options.across, options.down)) {
            LblResult = Tr("The cells are given across and down, such as 4x1.");
        } else if (!fontio::ParseStartCode(TxtStart, start)) {
            LblResult = Tr("The first code is one from 80 to FF.");
        } else if (!options.dither && !threshold.empty() &&
                   !ParseThreshold(threshold, options.thresholdPercent)) {
            LblResult = Tr("The threshold is a percentage from 0 to 100, or none for one from the "
                           "picture.");
        } else if (options.firstSlot = start - 0x80; !fontio::CheckCells(options, error)) {
            LblResult = Sentence(error);
        } else if (path.empty()) {
            LblResult = Tr("Choose a picture.");
        } else {
            fontio::PictureOutcome outcome;
            if (!fontio::ImportPictureFile(*preview_, path, options, outcome, error)) {
                StartOver();
                LblResult = Sentence(error);
            } else {
                slots_ = outcome.slots;
                fonts_ = {program_.CurrentFont};
                const std::string name = FileNameOf(path);
                const std::string across = Num(options.across), down = Num(options.down);
                const std::string dotsW = Num(outcome.dotsW), dotsH = Num(outcome.dotsH);
                const std::string from = CodeLabel(slots_.front()), to = CodeLabel(slots_.back());
                if (options.dither) {
                    // TRANSLATORS: the picture %1 cut into %2 x %3 cells (across x down) of
                    // %4 x %5 dots in all, into the codes %6 to %7 (such as 81h).
                    LblResult = Fmt(Tr("%1 into %2 x %3 cells (%4 x %5 dots), codes %6 to %7, "
                                       "dithered."),
                                    name, across, down, dotsW, dotsH, from, to);
                } else {
                    // TRANSLATORS: the picture %1 cut into %2 x %3 cells (across x down) of
                    // %4 x %5 dots in all, into the codes %6 to %7 (such as 81h); %8 is the
                    // percentage of grey from which a dot is black ("%%" is one percent sign).
                    LblResult = Fmt(Tr("%1 into %2 x %3 cells (%4 x %5 dots), codes %6 to %7, "
                                       "threshold %8 %%."),
                                    name, across, down, dotsW, dotsH, from, to,
                                    Num(outcome.thresholdPercent));
                }
                CmdOKEnabled = true;
            }
        }
    }
    DrawPreview(slots_);
}

void PutPictureCells(Program& p, Host& host, const DlgPicture& dialog) {
    if (dialog.Slots().empty())
        return;
    for (int font : dialog.Fonts())
        TakeCells(p, dialog.Preview(), font, dialog.Slots());
    const std::string name = FileNameOf(TrimBlanks(dialog.TxtPicture));
    const std::string from = CodeLabel(dialog.Slots().front()),
                      to = CodeLabel(dialog.Slots().back());
    const char* pattern =
        dialog.OptKind == 0
            // TRANSLATORS: the picture %1 was imported into the codes %2 to %3 (such as 81h).
            ? Tr("Imported %1 into %2 to %3")
            // TRANSLATORS: the sheet %1 was read back into the codes %2 to %3 (such as 80h).
            : Tr("Read back %1 into %2 to %3");
    ShowStatus(p, host, Fmt(pattern, name, from, to));
}

} // namespace quillet
