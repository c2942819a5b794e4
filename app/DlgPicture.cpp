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

#include <algorithm>
#include <filesystem>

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

// The full path of a picture typed or chosen, so that it is found again from
// any working folder; empty when there is none.
std::string AbsolutePath(const std::string& path) {
    if (path.empty())
        return {};
    std::error_code failed;
    const std::filesystem::path full = std::filesystem::absolute(path, failed);
    return failed ? std::string() : full.lexically_normal().string();
}

std::string FolderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

} // namespace

DlgPicture::DlgPicture(Program& program) : CellImportDialog(program) {}
DlgPicture::~DlgPicture() = default;

void DlgPicture::Load(Host& host) {
    const Program::PictureChoices& last = program_.PictureImport;
    TxtCells = Num(last.across) + "x" + Num(last.down);
    OptBlack = last.dither ? 1 : 0;
    TxtThreshold = last.thresholdPercent >= 0 ? Num(last.thresholdPercent) : "";
    ChkInvert = last.invert;
    // A picture moved or deleted since is not offered: the dialog opens on an
    // empty box rather than on an error, its folder still the chooser's.
    std::error_code failed;
    if (!last.picture.empty() && std::filesystem::is_regular_file(last.picture, failed))
        TxtPicture = last.picture;
    CellImportDialog::Load(host);
}

void DlgPicture::Accepted() {
    Program::PictureChoices& last = program_.PictureImport;
    const std::string path = AbsolutePath(TrimBlanks(TxtPicture));
    if (!path.empty())
        last.folder = FolderOf(path);
    // A sheet has none of the choices of a picture.
    if (OptKind != 0)
        return;
    last.picture = path;
    fontio::ParseCells(TrimBlanks(TxtCells), last.across, last.down);
    last.dither = OptBlack == 1;
    int percent = -1;
    last.thresholdPercent = ParseThreshold(TrimBlanks(TxtThreshold), percent) ? percent : -1;
    last.invert = ChkInvert;
}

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
    request.initialPath = TrimBlanks(TxtPicture);
    if (request.initialPath.empty())
        request.initialPath = program_.PictureImport.folder;
    request.mustExist = true;
    const FileDialogResult chosen = host.OpenFileDialog(request);
    if (!chosen.accepted || chosen.path.empty())
        return;
    TxtPicture = chosen.path;
    // The chooser opens where the user last found a picture, even one not taken.
    if (const std::string full = AbsolutePath(chosen.path); !full.empty())
        program_.PictureImport.folder = FolderOf(full);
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
    LblRows.clear();
    int blockAcross = 0, blockDown = 0; // cells of a picture that fits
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
                blockAcross = options.across;
                blockDown = options.down;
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
    DrawAssembled(blockAcross, blockDown);
}

void DlgPicture::DrawAssembled(int across, int down) {
    const size_t count = static_cast<size_t>(across) * static_cast<size_t>(down);
    if (count == 0 || slots_.size() != count) {
        PicAssembled.Resize(0, 0);
        return;
    }
    const Program& p = *preview_;
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    const int cellW = std::clamp(g.SizeW, 1, kFontCols), cellH = std::clamp(g.SizeH, 1, kFontRows);
    constexpr int kScale = kPreviewScale, kFrame = kAssembledFrame;
    PicAssembled.Resize(across * cellW * kScale + 2 * kFrame, down * cellH * kScale + 2 * kFrame);
    PicAssembled.Box(0, 0, PicAssembled.Width() - 1, PicAssembled.Height() - 1, kPreviewLine);
    for (int i = 0; i < across * down; ++i)
        DrawDots(PicAssembled, slots_[static_cast<size_t>(i)],
                 kFrame + (i % across) * cellW * kScale, kFrame + (i / across) * cellH * kScale,
                 colors::Black);
    for (int row = 0; row < down; ++row) {
        const int first = slots_[static_cast<size_t>(row * across)];
        const int last = slots_[static_cast<size_t>(row * across + across - 1)];
        if (!LblRows.empty())
            LblRows += '\n';
        LblRows +=
            across == 1
                // TRANSLATORS: a printed row of cells (1 the top one) and its code, such as D0h.
                ? Fmt(Tr("Row %1: %2"), Num(row + 1), CodeLabel(first))
                // TRANSLATORS: a printed row of cells (1 the top one) and the codes of its
                // first and last cells, such as D0h and D3h.
                : Fmt(Tr("Row %1: %2 to %3"), Num(row + 1), CodeLabel(first), CodeLabel(last));
    }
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
