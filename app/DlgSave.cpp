// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgSave.h"

#include "base/Program.h"
#include "fontcore/Model.h"

namespace quillet {

void DlgSave::Load(Host& host) {
    Cancelled = true;
    program_.CancelFlag = true;
    FontFileHeader.clear();
    LblMessage = program_.DialogText;
    LblFileName = "File Name: " + program_.CurrentFilePath;

    const std::string date = DateText(host.LocalTime());
    TxtComment[0] = "  " + program_.Main.LblModelName.text;
    TxtComment[1] = std::string("===== Codepage CP***   Font-") +
                    (program_.CurrentFont == 0 ? "A" : "B") + " =====   " + date;
    TxtComment[2] = "             Orvane";
}

std::string DlgSave::BuildFontFileHeader(const std::array<std::string, 3>& comments) {
    std::string header;
    for (std::string text : comments) {
        // One box is one line: a line break must not reach the file, where it
        // could pass for a glyph line.
        for (char& ch : text)
            if (ch == '\r' || ch == '\n')
                ch = ' ';
        text = Utf8Substr(text, 0, kCommentMaxLength);
        const size_t end = text.find_last_not_of(' ');
        if (end == std::string::npos)
            continue;
        header += "; " + text.substr(0, end + 1) + kCrLf;
    }
    if (header.empty())
        header = std::string(";   Font Data") + kCrLf;
    return header + ";";
}

void DlgSave::CmdSave_Click(Host&) {
    FontFileHeader = BuildFontFileHeader(TxtComment);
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
