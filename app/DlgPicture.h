// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logic half of File > Import from picture: a picture spread over a block of
// cells (a logo, a pictogram), or a PNG sheet that export wrote read back;
// the preview shows the cells at the model's size before OK changes anything.
// The choices of an accepted import are offered again at the next opening.
#include "app/CellImportDialog.h"
#include "base/Tr.h"

#include <string>
#include <vector>

namespace quillet {

struct Program;

class DlgPicture : public CellImportDialog {
public:
    explicit DlgPicture(Program& program);
    ~DlgPicture() override;

    const char* DialogName() const override { return "DlgPicture"; }

    // Opening: the last accepted cells, black and inversion, and the picture
    // when it is still there.
    void Load(Host& host) override;

    // 0: a picture into cells, 1: a sheet written by export.
    void OptKind_Click(Host& host, int index);
    // "...": the picture chooser.
    void CmdBrowse_Click(Host& host);
    // The window writes the boxes and the options into the fields below first.
    void TxtPicture_Change(Host& host);
    void TxtCells_Change(Host& host);
    // 0: a threshold, 1: dithering.
    void OptBlack_Click(Host& host, int index);
    void TxtThreshold_Change(Host& host);
    void ChkInvert_Click(Host& host);

    // Window state, rendered by the window half.
    std::string Caption = TrC("window caption", "Import from picture");
    int OptKind = 0;
    std::string OptKindCaption[2] = {TrC("import window", "&Picture into cells"),
                                     TrC("import window", "&Sheet written by export")};
    std::string LblPicture = TrC("import window", "Pict&ure");
    std::string TxtPicture;
    std::string LblCells = TrC("import window", "&Cells");
    std::string TxtCells = "1x1"; // across x down
    int OptBlack = 0;
    std::string OptBlackCaption[2] = {TrC("import window", "&Threshold %"),
                                      TrC("import window", "&Dithering")};
    std::string TxtThreshold; // empty: one from the picture's histogram
    bool ChkInvert = false;
    std::string ChkInvertCaption = TrC("import window", "In&vert");
    // The boxes and options that only a picture into cells has.
    bool PictureOptionsEnabled = true;

    // The cells as the printer prints them: across x down, touching, at the
    // model's size, kPreviewScale pixels a dot, framed by a line; no pixels
    // unless a picture into cells is previewed.
    static constexpr int kAssembledFrame = 1;
    Canvas PicAssembled{0, 0};
    // The codes each printed row of those cells goes to, a line a row.
    std::string LblRows;

    // The cells OK fills and their fonts (valid after OK).
    const std::vector<int>& Slots() const { return slots_; }
    const std::vector<int>& Fonts() const { return fonts_; }

private:
    void UpdatePreview() override;
    void Accepted() override;
    void DrawAssembled(int across, int down);

    std::vector<int> slots_, fonts_;
};

// Puts the cells of an accepted picture or sheet into the font set and marks
// them edited.
void PutPictureCells(Program& program, Host& host, const DlgPicture& dialog);

} // namespace quillet
