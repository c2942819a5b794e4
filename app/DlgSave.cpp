// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgSave.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"

namespace quillet {

// Starts in the cancelled state, so a close that does not go through CmdSave_Click still reads as
// cancelled to SaveFontFile, which checks Cancelled once the dialog has run.
void DlgSave::Load(Host& host) {
    Cancelled = true;
    program_.CancelFlag = true;
    FontFileHeader.clear();
    LblMessage = program_.DialogText;
    // TRANSLATORS: %1 is the path of the file being saved.
    LblFileName = Fmt(Tr("File Name: %1"), program_.CurrentFilePath);

    const std::string date = DateText(host.LocalTime());
    TxtComment[0] = "  " + program_.Main.LblModelName.text;
    TxtComment[1] = std::string("===== Codepage CP***   Font-") +
                    (program_.CurrentFont == 0 ? "A" : "B") + " =====   " + date;
    TxtComment[2] = "             Orvane";
}

void DlgSave::CmdSave_Click(Host&) {
    // The namespace must be spelled out: inside the class, the plain name means the string member,
    // which hides the function that builds the text.
    FontFileHeader = quillet::FontFileHeader(TxtComment);
    Cancelled = false;
    program_.CancelFlag = false;
    RequestClose();
}

void DlgSave::CmdCancel_Click(Host&) {
    Cancelled = true;
    program_.CancelFlag = true;
    RequestClose();
}

} // namespace quillet
