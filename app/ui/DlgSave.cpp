// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DlgSave.h"

#include "app/DlgSave.h"
#include "base/ui/Controls.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace quillet::ui {

namespace {

// Shows a message, a file name and three comment lines, and passes the user's answer to DlgSave.
// Comments are stored in the logic as they change; Save, Cancel and Esc go through Finish, which
// closes the window once the logic asks for it. The positions are fixed for a message of
// kMessageHeight, and ShowMessage shifts everything under a longer one, starting from the places
// the constructor recorded in below_.
constexpr int kWidth = 480;
constexpr int kHeight = 262;
constexpr int kTextWidth = 448;
constexpr int kMessageHeight = 60;

} // namespace

DlgSaveWindow::DlgSaveWindow(DlgSave& logic, QtHost& host, QWidget* parent)
    : ModalWindow(parent), logic_(logic), host_(host) {
    setObjectName("DlgSave");
    setWindowTitle(QString::fromStdString(logic.Caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    if (parent)
        setFont(parent->font());
    setFixedSize(kWidth, kHeight);

    message_ = new QLabel(this);
    message_->setObjectName("LblMessage");
    message_->setGeometry(16, 12, kTextWidth, kMessageHeight);
    message_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);

    fileName_ = new QLabel(this);
    fileName_->setObjectName("LblFileName");
    fileName_->setTextFormat(Qt::PlainText);
    fileName_->setGeometry(16, 76, kTextWidth, 20);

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
        // The boxes stand at 128, 156 and 184; the last ends at 208, above the buttons at 222.
        box->setGeometry(16, 128 + 28 * i, kTextWidth, 24);
        // textChanged also fires when Render calls setText, unlike textEdited. The handler only
        // stores the text and starts no new rendering, so this does not loop.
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

    // Runs after all the children exist: a widget created later would not be in the list and would
    // stay put when the message grows. Only direct children count, as nested ones move with their
    // parent.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != message_)
            below_.push_back({w, w->y()});
}

void DlgSaveWindow::Render() {
    ShowMessage();
    for (size_t i = 0; i < comments_.size(); ++i) {
        const QString text = QString::fromStdString(logic_.TxtComment[i]);
        // Setting an equal text would still move the cursor to the end of the box.
        if (comments_[i]->text() != text)
            comments_[i]->setText(text);
    }
}

// The message is shown whole, a path in it broken where it must be, and
// everything under it moves down by what it needs beyond its usual room; the
// file name line keeps one line, its path shortened in the middle.
void DlgSaveWindow::ShowMessage() {
    const QString text = QtText(logic_.LblMessage);
    const QString shown = BreakableAnywhere(text, message_->font(), kTextWidth);
    if (message_->text() != shown) {
        message_->setText(shown);
        // Where breaks changed the text, a screen reader gets the original; an empty name makes it
        // read the label's own text again.
        message_->setAccessibleName(shown != text ? text : QString());
    }
    // A message needing 100 pixels grows by 40: the file name moves from 76 to 116 and the window
    // from 262 to 302. The screen caps this, since 202 pixels are needed for the rest: 600 high
    // allows a message of 398. It never falls below its usual 60.
    int height = std::max(kMessageHeight, message_->heightForWidth(kTextWidth));
    if (const QSize screen = RoomOnScreen(this); screen.isValid())
        height = std::min(height,
                          std::max(kMessageHeight, screen.height() - (kHeight - kMessageHeight)));
    message_->resize(kTextWidth, height);
    const int grown = height - kMessageHeight;
    // Moves from the recorded position, not the current one, so repeated calls do not add up and a
    // shorter message brings the widgets back.
    for (const auto& [w, y] : below_)
        w->move(w->x(), y + grown);
    setFixedSize(kWidth, kHeight + grown);

    const QString full = QString::fromStdString(logic_.LblFileName);
    const QString line = fileName_->fontMetrics().elidedText(full, Qt::ElideMiddle, kTextWidth);
    fileName_->setText(line);
    // The full path is offered as a tool tip and description only when the line had to be
    // shortened.
    fileName_->setToolTip(line != full ? full : QString());
    fileName_->setAccessibleDescription(line != full ? full : QString());
}

// Runs a button's handler, given as a member pointer, and closes only if the logic asked for it.
// Exceptions must not pass through Qt's event loop, so one is caught here and turned into a
// request to close. Cancel ends with Accepted too: the dialog's result code does not tell which
// button was used.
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
    // The cast is unchecked and relies on the dialog opened under this name being a DlgSave.
    QtHost::RegisterDialog("DlgSave", [](ModalDialog& d, QtHost& host, QWidget* parent) {
        return new DlgSaveWindow(static_cast<DlgSave&>(d), host, parent);
    });
}

} // namespace quillet::ui
