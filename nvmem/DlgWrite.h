// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Download and NV clear: the main window's commands and the logic of the
// dialog that sends them, "L" (download) or "C" (clear) in DialogText.
#include "base/Host.h"
#include "nvmem/Transfer.h"

#include <string>

namespace quillet {

struct Program;

// Stages the glyph images and runs the download dialog ("&Write data ...").
void MnuFileWrite_Click(Program& program, Host& host);
// Runs the dialog in clear mode ("NV &User memory clear ...").
void MnuFileFMemClear_Click(Program& program, Host& host);
// Toggles the command pair ("&Old Version").
void MnuSetOldVer_Click(Program& program, Host& host);

// The staging: every slot's row-0 text becomes its two EditMarks followed
// by the Font-A image and, when the model has one, the Font-B image.
void StageGlyphImages(Program& program);
// Cuts every slot's row-0 text back to its two EditMarks.
void CutStaging(Program& program);
// The staged image of a slot in a font (2 x GlyphBytes characters).
std::string StagedImage(const Program& program, int slot, int font);

// Sends every staged glyph, Font-A then Font-B, one text per glyph, with the
// progress bar; ends at the first SendError or at a stop request.
void SendStagedGlyphs(Program& program, NvTransfer& transfer);

class DlgWrite : public TransferDialog {
public:
    explicit DlgWrite(Program& program)
        : TransferDialog(program, "Loading the font data to flash memory in printer",
                         "Now Loading...") {}
    const char* DialogName() const override { return "DlgWrite"; }

    void Load(Host& host) override;
    void CmdStart_Click(Host& host) override;

private:
    void Download(Host& host);
    void Clear(Host& host);
};

} // namespace quillet
