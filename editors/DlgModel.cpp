// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/DlgModel.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"

namespace quillet {

void DlgModel::Form_Load(Host&) {
    Program& p = p_;
    p.CancelFlag = true;
    CboModel.clear();
    for (int i = 1; i <= p.ModelCount && i <= kModelTableSize; ++i)
        CboModel.push_back(" " + TrimBlanks(Utf8Substr(p.ModelTable[i], 0, 10)));
    const int current = p.CurrentModel - 1;
    CboModelIndex = current >= 0 && static_cast<size_t>(current) < CboModel.size() ? current : -1;
}

void DlgModel::CmdSet_Click(Host&) {
    // Without a selection there is nothing to set.
    if (CboModelIndex < 0 || static_cast<size_t>(CboModelIndex) >= CboModel.size())
        return;
    p_.CurrentModel = CboModelIndex + 1;
    p_.CancelFlag = false;
    RequestClose();
}

void DlgModel::CmdCancel_Click(Host&) {
    RequestClose();
}

void MnuSetModel_Click(Program& p, Host& host) {
    ShowStatus(p, host, Tr("Model change"));
    {
        DlgModel dialog(p);
        host.RunModal(dialog);
    }
    if (p.CancelFlag)
        return;

    const int fontBefore = p.CurrentFont;
    ApplyModel(p, host);
    if (p.CancelFlag || !ModelRecordIsValid(p.ModelTable[p.CurrentModel])) {
        host.MessageBox({Tr("There is an Error in the model data."),
                         TrC("message box title", "Model Error!!"), MsgIcon::Warning,
                         MsgButtons::Ok, MsgAnswer::Ok});
        p.CurrentModel = 1;
        ApplyModel(p, host);
    }
    // TRANSLATORS: %1 is the name of a printer model
    ShowStatus(p, host, Fmt(Tr("Model was set to %1."), p.Main.LblModelName.text));

    // A model without Font-B puts Font-A in force by itself; the cells and
    // the file shown still belong to Font-B until the font switch runs.
    if (fontBefore != 0 && p.CurrentFont == 0)
        p.CurrentFont = fontBefore;
    SelectFont(p, host, 0);
}

} // namespace quillet
