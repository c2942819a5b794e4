// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logic half of File > Import from picture: a picture spread over a block of
// cells (a logo, a pictogram), or a PNG sheet that export wrote read back;
// the preview shows the cells at the model's size before OK changes anything.
#include "app/DlgImport.h"
#include "base/Canvas.h"
#include "base/Host.h"

#include <memory>
#include <string>
#include <vector>

namespace quillet {

struct Program;

class DlgPicture : public ModalDialog {
public:
    explicit DlgPicture(Program& program);
    ~DlgPicture() override;

    const char* DialogName() const override { return "DlgPicture"; }

    // Opening: the first code is the selected cell's (80h for the Dummy cell),
    // the preview shows the current glyphs. Sets CancelFlag until OK.
    void Load(Host& host) override;

    // 0: a picture into cells, 1: a sheet written by export.
    void OptKind_Click(Host& host, int index);
    // "...": the picture chooser.
    void CmdBrowse_Click(Host& host);
    // The window writes the boxes and the options into the fields below first.
    void TxtPicture_Change(Host& host);
    void TxtCells_Change(Host& host);
    void TxtStart_Change(Host& host);
    // 0: a threshold, 1: dithering.
    void OptBlack_Click(Host& host, int index);
    void TxtThreshold_Change(Host& host);
    void ChkInvert_Click(Host& host);
    // OK (default button): only with a preview that holds the cells.
    void CmdOK_Click(Host& host);
    // Cancel (Esc): nothing changes.
    void CmdCancel_Click(Host& host);

    // Window state, rendered by the window half.
    std::string Caption = "Import from picture";
    int OptKind = 0;
    std::string OptKindCaption[2] = {"&Picture into cells", "&Sheet written by export"};
    std::string LblPicture = "Picture";
    std::string TxtPicture;
    std::string CmdBrowseCaption = "...";
    std::string LblCells = "Cells";
    std::string TxtCells = "1x1"; // across x down
    std::string LblStart = "First code";
    std::string TxtStart = "80";
    std::string LblTarget; // "Font-A  (12x24)  Standard"
    int OptBlack = 0;
    std::string OptBlackCaption[2] = {"&Threshold %", "&Dithering"};
    std::string TxtThreshold; // empty: one from the picture's histogram
    bool ChkInvert = false;
    std::string ChkInvertCaption = "In&vert";
    // The boxes and options that only a picture into cells has.
    bool PictureOptionsEnabled = true;
    Canvas PicPreview{DlgImport::kPreviewWidth, DlgImport::kPreviewHeight};
    std::string LblResult; // what OK would do, or why it cannot
    bool CmdOKEnabled = false;
    std::string CmdOKCaption = "OK";
    std::string CmdCancelCaption = "Cancel";

    // Result: true until OK is clicked.
    bool Cancelled = true;
    // The font set as OK leaves it, the cells it fills and their fonts (valid after OK).
    const Program& Preview() const { return *preview_; }
    const std::vector<int>& Slots() const { return slots_; }
    const std::vector<int>& Fonts() const { return fonts_; }

private:
    void UpdatePreview();

    Program& program_;
    std::unique_ptr<Program> preview_;
    std::vector<int> slots_, fonts_;
};

// Puts the cells of an accepted picture or sheet into the font set and marks
// them edited.
void PutPictureCells(Program& program, Host& host, const DlgPicture& dialog);

} // namespace quillet
