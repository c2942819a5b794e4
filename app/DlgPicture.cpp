// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgPicture.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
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
    return text + ".";
}

bool ParseThreshold(const std::string& text, int& percent) {
    if (text.empty() || text.size() > 3 ||
        text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    percent = std::stoi(text);
    return percent <= 100;
}

std::string FontNames(const std::vector<int>& fonts) {
    std::string names;
    for (size_t i = 0; i < fonts.size(); ++i)
        names += std::string(i ? " and " : "") + kFontNames[fonts[i] == 0 ? 0 : 1];
    return names;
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
    request.title = OptKind == 0 ? "Import from picture" : "Import a sheet written by export";
    request.filter = "PNG pictures (*.png)|*.png|All files (*)|*";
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
            LblResult = "Choose a sheet that export wrote.";
        } else if (!fontio::ImportSheetFile(*preview_, path, -1, fonts_, error)) {
            StartOver();
            LblResult = Sentence(error);
        } else {
            for (int slot = 0; slot < kGlyphCount; ++slot)
                slots_.push_back(slot);
            LblResult = FontNames(fonts_) + " of the sheet into codes 80h to FFh.";
            CmdOKEnabled = true;
        }
    } else {
        fontio::PictureOptions options;
        int start = 0x80;
        options.dither = OptBlack == 1;
        options.invert = ChkInvert;
        const std::string threshold = TrimBlanks(TxtThreshold);
        if (!fontio::ParseCells(TrimBlanks(TxtCells), options.across, options.down)) {
            LblResult = "The cells are given across and down, such as 4x1.";
        } else if (!fontio::ParseStartCode(TxtStart, start)) {
            LblResult = "The first code is one from 80 to FF.";
        } else if (!options.dither && !threshold.empty() &&
                   !ParseThreshold(threshold, options.thresholdPercent)) {
            LblResult = "The threshold is a percentage from 0 to 100, or none for one from the "
                        "picture.";
        } else if (options.firstSlot = start - 0x80; !fontio::CheckCells(options, error)) {
            LblResult = Sentence(error);
        } else if (path.empty()) {
            LblResult = "Choose a picture.";
        } else {
            fontio::PictureOutcome outcome;
            if (!fontio::ImportPictureFile(*preview_, path, options, outcome, error)) {
                StartOver();
                LblResult = Sentence(error);
            } else {
                slots_ = outcome.slots;
                fonts_ = {program_.CurrentFont};
                LblResult =
                    FileNameOf(path) + " into " + std::to_string(options.across) + " x " +
                    std::to_string(options.down) + " cells (" + std::to_string(outcome.dotsW) +
                    " x " + std::to_string(outcome.dotsH) + " dots), codes " +
                    CodeLabel(slots_.front()) + " to " + CodeLabel(slots_.back()) +
                    (options.dither
                         ? ", dithered."
                         : ", threshold " + std::to_string(outcome.thresholdPercent) + " %.");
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
    ShowStatus(p, host,
               (dialog.OptKind == 0 ? "Imported " : "Read back ") + name + " into " +
                   CodeLabel(dialog.Slots().front()) + " to " + CodeLabel(dialog.Slots().back()));
}

} // namespace quillet
