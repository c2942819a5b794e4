// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/ui/TransferWindow.h"

#include "base/ui/Controls.h"

#include <QLabel>
#include <QPushButton>

namespace quillet::ui {

// Shows a transfer dialog's logic as widgets: clicks and Esc go through Forward to the logic's
// handlers, and Render writes the logic's texts and flags into the labels and buttons. The widget
// pointers are null until AddCommonControls has run, so a derived window calls it before its first
// Render.
TransferWindow::TransferWindow(TransferDialog& logic, QtHost& host, QWidget* parent,
                               const char* name, QSize size)
    : ModalWindow(parent), logic_(logic), host_(host) {
    UseDialogFrame(*this, name, QString::fromStdString(logic.Caption));
    // A transfer ends by its own buttons only: no close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(size);
}

void TransferWindow::AddCommonControls(QRect text, QRect start, QRect stop) {
    ready_ = AddLabel(this, "LblReady", "", text, Qt::AlignLeft | Qt::AlignTop);
    ready_->setWordWrap(true);
    // Takes the same rectangle as the ready text, so the two would overlap if both were visible;
    // the logic starts with this one hidden.
    loading_ = AddLabel(this, "LblLoading", "", text, Qt::AlignCenter);
    QFont big = font();
    big.setPointSizeF(14.25);
    big.setBold(true);
    loading_->setFont(big);
    // The palette is a copy: the colour takes effect only once it is set back on the label.
    QPalette red = loading_->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    loading_->setPalette(red);

    start_ = AddButton(this, "CmdStart", "", start);
    // Enter presses START while no other button has the focus.
    start_->setDefault(true);
    connect(start_, &QPushButton::clicked, this,
            [this] { Forward([this](Host& h) { logic_.CmdStart_Click(h); }); });
    stop_ = AddButton(this, "CmdStop", "", stop);
    connect(stop_, &QPushButton::clicked, this,
            [this] { Forward([this](Host& h) { logic_.CmdStop_Click(h); }); });
}

void TransferWindow::Render() {
    setWindowTitle(QString::fromStdString(logic_.Caption));
    Show(ready_, logic_.LblReady);
    Show(loading_, logic_.LblLoading);
    Show(start_, logic_.CmdStart);
    Show(stop_, logic_.CmdStop);
}

void TransferWindow::Show(QLabel* label, const DialogControl& control) {
    const QString text = QtText(control.text);
    // An unchanged text is not set again, which spares a repaint on each Render; the flags below
    // are cheap to repeat.
    if (label->text() != text)
        label->setText(text);
    label->setVisible(control.visible);
    label->setEnabled(control.enabled);
}

void TransferWindow::Show(QPushButton* button, const DialogControl& control) {
    const QString text = QString::fromStdString(control.text);
    if (button->text() != text)
        button->setText(text);
    button->setVisible(control.visible);
    button->setEnabled(control.enabled);
}

void TransferWindow::Forward(const std::function<void(Host&)>& handler) {
    ForwardDialogEvent(*this, logic_, [&] { handler(host_); });
}

// The base reject is not called, since it would close the window in the middle of a transfer. Esc
// takes the button's path instead: it closes before START, asks for a stop during the run, and
// does nothing once the button is disabled.
void TransferWindow::reject() {
    Forward([this](Host& h) { logic_.CmdStop_Click(h); });
}

} // namespace quillet::ui
