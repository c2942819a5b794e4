// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/ui/DlgModel.h"

#include "base/ui/Controls.h"
#include "base/ui/Language.h"
#include "editors/DlgModel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace quillet::ui {

// Shows the state of the logic object in a label and a combo box and hands the user's actions back
// to it. Render copies message, list and index from the logic into the controls; in the other
// direction a change in the combo box writes its index straight into the logic. Set and cancel go
// through ForwardDialogEvent to the logic's click handlers.
DlgModelWindow::DlgModelWindow(DlgModel& logic, QtHost& host, QWidget* parent)
    : ModalWindow(parent), logic_(logic), host_(host) {
    UseDialogFrame(*this, "DlgModel", QTrC("window title", DlgModel::kCaption));
    setFixedSize(288, 128);

    message_ = AddLabel(this, "LblMessage", "", {16, 10, 256, 24});
    models_ = AddList(this, "CboModel", {}, {16, 40, 256, 26});
    connect(models_, &QComboBox::currentIndexChanged, this,
            [this](int index) { logic_.CboModelIndex = index; });

    QPushButton* set =
        AddButton(this, "CmdSet", QTrC("model window button", "Set"), {80, 84, 90, 30});
    QPushButton* cancel =
        AddButton(this, "CmdCancel", QTrC("model window button", "Cancel"), {182, 84, 90, 30});
    set->setDefault(true);
    connect(set, &QPushButton::clicked, this,
            [this] { ForwardDialogEvent(*this, logic_, [this] { logic_.CmdSet_Click(host_); }); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    models_->setFocus();
}

void DlgModelWindow::Render() {
    message_->setText(QString::fromStdString(logic_.LblMessage));
    const QStringList entries = QtList(logic_.CboModel);
    QStringList shown;
    for (int i = 0; i < models_->count(); ++i)
        shown << models_->itemText(i);
    if (shown != entries) {
        // Clearing and refilling moves the current index. Without the blocker the constructor's
        // lambda would write those passing values into CboModelIndex before ShowIndex reads it.
        const QSignalBlocker quiet(models_);
        models_->clear();
        models_->addItems(entries);
    }
    ShowIndex(models_, logic_.CboModelIndex);
}

void DlgModelWindow::reject() {
    // The base class reject() is not called, so this override does not close the window itself; it
    // just passes the event on.
    ForwardDialogEvent(*this, logic_, [this] { logic_.CmdCancel_Click(host_); });
}

void DlgModelWindow::Register() {
    QtHost::RegisterWindow<DlgModelWindow, DlgModel>("DlgModel");
}

} // namespace quillet::ui
