// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Logic half of the comments dialog shown before a hex font file is written.
#include "base/Host.h"
#include "base/Tr.h"
#include "fontcore/HexFontFile.h"

#include <array>
#include <string>

namespace quillet {

struct Program;

class DlgSave : public ModalDialog {
public:
    // Longest text a comment box holds, in characters: a line of the file's header.
    static constexpr int kCommentMaxLength = quillet::kCommentMaxLength;

    explicit DlgSave(Program& program) : program_(program) {}

    const char* DialogName() const override { return "DlgSave"; }

    // Opening: the message comes from the program's DialogText; the three
    // comment boxes get their presets (model name, code page line with the
    // font and today's date, maker's name). Sets CancelFlag until Save.
    void Load(Host& host) override;

    // Save (default button): builds FontFileHeader from the boxes and closes.
    void CmdSave_Click(Host& host);
    // Cancel (Esc): closes with the result cancelled.
    void CmdCancel_Click(Host& host);

    // Window state, rendered by the window half; the comment boxes are edited there.
    std::string Caption = TrC("window caption", "Font data save");
    std::string LblMessage;  // the caller's message, lines separated by CR LF
    std::string LblFileName; // "File Name: " and the path being saved
    std::string LblComments = TrC("save window", "Comments");
    std::array<std::string, 3> TxtComment;
    std::string CmdSaveCaption = TrC("save window button", "Save");
    std::string CmdCancelCaption = TrC("save window button", "Cancel");

    // Result: true until Save is clicked.
    bool Cancelled = true;
    // The comment lines of the file, each ended by CR LF except the closing ";".
    std::string FontFileHeader;

private:
    Program& program_;
};

} // namespace quillet
