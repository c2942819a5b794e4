// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Download and NV clear: the main window's commands and the logic of the
// dialog that sends them, in download or clear mode.
#include "base/Host.h"
#include "nvmem/Staging.h"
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

class DlgWrite : public TransferDialog {
public:
    explicit DlgWrite(Program& program)
        : TransferDialog(program, Tr("Loading the font data to flash memory in printer"),
                         Tr("Now Loading...")) {}
    const char* DialogName() const override { return "DlgWrite"; }

    void Load(Host& host) override;
    void CmdStart_Click(Host& host) override;

private:
    void Download(Host& host);
    void Clear(Host& host);
};

} // namespace quillet
