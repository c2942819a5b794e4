// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DlgSave.h"

#include "app/DlgSave.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillet::ui {

DlgSaveWindow::DlgSaveWindow(DlgSave& logic, QtHost& host, QWidget* parent)
    : ModalWindow(parent), logic_(logic), host_(host) {
    setObjectName("DlgSave");
    setWindowTitle(QString::fromStdString(logic.Caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    if (parent)
        setFont(parent->font());
    setFixedSize(480, 262);

    message_ = new QLabel(this);
    message_->setObjectName("LblMessage");
    message_->setGeometry(16, 12, 448, 60);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_->setWordWrap(true);

    fileName_ = new QLabel(this);
    fileName_->setObjectName("LblFileName");
    fileName_->setGeometry(16, 76, 448, 20);

    auto* heading = new QLabel(QString::fromStdString(logic.LblComments), this);
    heading->setObjectName("LblComments");
    heading->setGeometry(16, 104, 200, 20);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);

    for (int i = 0; i < 3; ++i) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QString("TxtComment(%1)").arg(i));
        box->setMaxLength(DlgSave::kCommentMaxLength);
        box->setGeometry(16, 128 + 28 * i, 448, 24);
        connect(box, &QLineEdit::textChanged, this, [this, i](const QString& text) {
            logic_.TxtComment[static_cast<size_t>(i)] = text.toStdString();
        });
        comments_[static_cast<size_t>(i)] = box;
    }

    auto* save = new QPushButton(QString::fromStdString(logic.CmdSaveCaption), this);
    save->setObjectName("CmdSave");
    save->setGeometry(272, 222, 90, 28);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, [this] { Finish(&DlgSave::CmdSave_Click); });

    auto* cancel = new QPushButton(QString::fromStdString(logic.CmdCancelCaption), this);
    cancel->setObjectName("CmdCancel");
    cancel->setGeometry(374, 222, 90, 28);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, [this] { Finish(&DlgSave::CmdCancel_Click); });
}

void DlgSaveWindow::Render() {
    message_->setText(QtText(logic_.LblMessage));
    fileName_->setText(QString::fromStdString(logic_.LblFileName));
    for (size_t i = 0; i < comments_.size(); ++i) {
        const QString text = QString::fromStdString(logic_.TxtComment[i]);
        if (comments_[i]->text() != text)
            comments_[i]->setText(text);
    }
}

void DlgSaveWindow::Finish(void (DlgSave::*click)(Host&)) {
    try {
        (logic_.*click)(host_);
    } catch (...) {
        logic_.RequestClose();
    }
    if (logic_.CloseRequested())
        done(QDialog::Accepted);
}

// Esc and the window's close button act as Cancel.
void DlgSaveWindow::reject() {
    Finish(&DlgSave::CmdCancel_Click);
}

void DlgSaveWindow::Register() {
    QtHost::RegisterDialog("DlgSave", [](ModalDialog& d, QtHost& host, QWidget* parent) {
        return new DlgSaveWindow(static_cast<DlgSave&>(d), host, parent);
    });
}

} // namespace quillet::ui
