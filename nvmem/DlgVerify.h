// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Verify: File > "&Verify data ..." reads every glyph of the model's fonts
// back as Read data does, at the printer's own pace, and compares it with the
// cells without changing them. Cells that differ, or whose glyph was not read
// back, are marked in the grid.
#include "nvmem/DlgRead.h"

#include <array>
#include <string>
#include <vector>

namespace quillet {

void MnuFileVerify_Click(Program& program, Host& host);

class DlgVerify : public DlgRead {
public:
    explicit DlgVerify(Program& program)
        : DlgRead(program, Tr("Verifying the font data in flash memory of printer"),
                  Tr("Now Verifying...")) {}
    const char* DialogName() const override { return "DlgVerify"; }
    void Load(Host& host) override;

    // Per font, the slots whose glyph differs and those not read back.
    std::array<std::vector<int>, 2> differs, unread;
    int compared = 0;

protected:
    void Convert(Host& host, const std::vector<int>& fonts) override;
    bool Quick() const override { return true; }
    const char* EndText() const override { return TrC("transfer result", "End of Verify"); }
    const char* StoppedText() const override { return TrC("transfer result", "Verify Stop"); }
};

// The result as the message box shows it: every code that differs or was not
// read back, by font, or that every glyph is the same.
std::string VerifyReport(const DlgVerify& dialog);

} // namespace quillet
