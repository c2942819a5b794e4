// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Model selection: the dialog that chooses the model in use, and the Set >
// Model ... command that applies it.
#include "base/Host.h"
#include "base/Tr.h"

#include <string>
#include <vector>

namespace quillet {

struct Program;

class DlgModel : public ModalDialog {
public:
    explicit DlgModel(Program& program) : p_(program) {}

    const char* DialogName() const override { return "DlgModel"; }
    void Load(Host& host) override { Form_Load(host); }

    // Sets CancelFlag, lists the model table and selects CurrentModel.
    void Form_Load(Host& host);
    // CurrentModel becomes the selected entry; CancelFlag is cleared.
    void CmdSet_Click(Host& host);
    // Closes with CancelFlag still set.
    void CmdCancel_Click(Host& host);

    // Translated where the window shows it.
    static constexpr const char* kCaption = TrNoopC("window title", "Model Setting");
    std::string LblMessage = Tr("Select the model.");
    // One item per table entry: a blank and the trimmed name.
    std::vector<std::string> CboModel;
    int CboModelIndex = -1;

private:
    Program& p_;
};

// Set > Model ...: the dialog, then the chosen model applied; an invalid
// record is reported and the Standard model takes its place.
void MnuSetModel_Click(Program& program, Host& host);

} // namespace quillet
