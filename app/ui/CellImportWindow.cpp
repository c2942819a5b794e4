// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/CellImportWindow.h"

#include "app/CellImportDialog.h"
#include "base/ui/CanvasWidget.h"
#include "base/ui/Controls.h"
#include "base/ui/Language.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace quillet::ui {

CellImportWindow::CellImportWindow(CellImportDialog& logic, QtHost& host, QWidget* parent,
                                   const char* name, const std::string& caption)
    : ModalWindow(parent), host_(host), shared_(logic) {
    setObjectName(name);
    setWindowTitle(QString::fromStdString(caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    if (parent)
        setFont(parent->font());
}

void CellImportWindow::reject() {
    Event([this] { shared_.CmdCancel_Click(host_); });
}

void CellImportWindow::Event(const std::function<void()>& event) {
    ForwardDialogEvent(*this, shared_, event);
}

QLabel* CellImportWindow::Label(const std::string& text, const char* name, QRect place) {
    auto* label = new QLabel(QString::fromStdString(text), this);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

QLineEdit* CellImportWindow::Box(const char* name, QRect place, int maxLength,
                                 const std::function<void(const std::string&)>& changed) {
    auto* box = new QLineEdit(this);
    box->setObjectName(name);
    box->setGeometry(place);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    connect(box, &QLineEdit::textEdited, this, [this, changed](const QString& text) {
        Event([changed, text] { changed(text.toStdString()); });
    });
    return box;
}

QPushButton* CellImportWindow::BrowseButton(QRect place, const std::function<void()>& clicked) {
    auto* browse = new QPushButton(QString::fromStdString(shared_.CmdBrowseCaption), this);
    browse->setObjectName("CmdBrowse");
    browse->setAccessibleName(QTrC("import window button", "Browse"));
    browse->setGeometry(place);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, [this, clicked] { Event(clicked); });
    return browse;
}

void CellImportWindow::AddStart(QRect label, QRect box, QRect target) {
    QLabel* startLabel = Label(shared_.LblStart, "LblStart", label);
    start_ = Box("TxtStart", box, 3, [this](const std::string& t) {
        shared_.TxtStart = t;
        shared_.TxtStart_Change(host_);
    });
    LabelControl(startLabel, start_);
    target_ = Label("", "LblTarget", target);
}

void CellImportWindow::AddPreviewAndButtons(int left, int right, int previewX, int previewY) {
    const int previewW = CellImportDialog::kPreviewWidth,
              previewH = CellImportDialog::kPreviewHeight;
    preview_ = new CanvasWidget(shared_.PicPreview, this);
    preview_->setObjectName("PicPreview");
    preview_->setAccessibleName(QTrC("import window", "Preview"));
    preview_->setGeometry(previewX, previewY, previewW, previewH);

    result_ = Label("", "LblResult", {left, previewY + 6 + previewH, right - left, 62});
    result_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ok_ = new QPushButton(QString::fromStdString(shared_.CmdOKCaption), this);
    ok_->setObjectName("CmdOK");
    ok_->setGeometry(right - 186, previewY + previewH + 74, 90, 28);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this,
            [this] { Event([this] { shared_.CmdOK_Click(host_); }); });
    auto* cancel = new QPushButton(QString::fromStdString(shared_.CmdCancelCaption), this);
    cancel->setObjectName("CmdCancel");
    cancel->setGeometry(right - 90, previewY + previewH + 74, 90, 28);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this,
            [this] { Event([this] { shared_.CmdCancel_Click(host_); }); });
    setFixedSize(right + left, previewY + previewH + 112);
}

void CellImportWindow::Sync(QLineEdit* box, const std::string& text) {
    const QString q = QString::fromStdString(text);
    if (box->text() != q)
        box->setText(q);
}

void CellImportWindow::RenderShared() {
    Sync(start_, shared_.TxtStart);
    target_->setText(QString::fromStdString(shared_.LblTarget));
    result_->setText(QString::fromStdString(shared_.LblResult));
    ok_->setEnabled(shared_.CmdOKEnabled);
    preview_->Sync();
}

} // namespace quillet::ui
