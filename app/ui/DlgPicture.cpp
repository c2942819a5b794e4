// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DlgPicture.h"

#include "app/DlgPicture.h"
#include "base/ui/CanvasWidget.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace quillet::ui {

namespace {

QLabel* MakeLabel(const std::string& text, const char* name, QWidget* parent, QRect place) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

} // namespace

DlgPictureWindow::DlgPictureWindow(DlgPicture& logic, QtHost& host, QWidget* parent)
    : ModalWindow(parent), logic_(logic), host_(host) {
    setObjectName("DlgPicture");
    setWindowTitle(QString::fromStdString(logic.Caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    if (parent)
        setFont(parent->font());
    constexpr int kLeft = 16, kBoxX = 104, kPreviewY = 146;
    const int previewW = DlgImport::kPreviewWidth, previewH = DlgImport::kPreviewHeight;
    // Wider than the preview, so that the font and model fit beside the boxes.
    const int right = kLeft + std::max(previewW, 540);
    setFixedSize(right + kLeft, kPreviewY + previewH + 112);

    // Two groups of option buttons side by side in one window.
    auto* kinds = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromStdString(logic.OptKindCaption[i]), this);
        option->setObjectName(QString("OptKind(%1)").arg(i));
        option->setGeometry(i == 0 ? kLeft : kLeft + 200, 10, i == 0 ? 190 : 260, 24);
        kinds->addButton(option, i);
        connect(option, &QRadioButton::clicked, this,
                [this, i] { Event([this, i] { logic_.OptKind_Click(host_, i); }); });
        kinds_[static_cast<size_t>(i)] = option;
    }

    MakeLabel(logic.LblPicture, "LblPicture", this, {kLeft, 44, 84, 22});
    picture_ =
        Box("TxtPicture", {kBoxX, 42, right - kBoxX - 44, 24}, 0, [this](const std::string& t) {
            logic_.TxtPicture = t;
            logic_.TxtPicture_Change(host_);
        });
    auto* browse = new QPushButton(QString::fromStdString(logic.CmdBrowseCaption), this);
    browse->setObjectName("CmdBrowse");
    browse->setGeometry(right - 38, 42, 38, 24);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this,
            [this] { Event([this] { logic_.CmdBrowse_Click(host_); }); });

    MakeLabel(logic.LblCells, "LblCells", this, {kLeft, 76, 84, 22});
    cells_ = Box("TxtCells", {kBoxX, 74, 56, 24}, 7, [this](const std::string& t) {
        logic_.TxtCells = t;
        logic_.TxtCells_Change(host_);
    });
    MakeLabel(logic.LblStart, "LblStart", this, {kBoxX + 72, 76, 72, 22});
    start_ = Box("TxtStart", {kBoxX + 148, 74, 48, 24}, 3, [this](const std::string& t) {
        logic_.TxtStart = t;
        logic_.TxtStart_Change(host_);
    });
    target_ = MakeLabel("", "LblTarget", this, {kBoxX + 212, 76, right - kBoxX - 212, 22});

    auto* black = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromStdString(logic.OptBlackCaption[i]), this);
        option->setObjectName(QString("OptBlack(%1)").arg(i));
        option->setGeometry(i == 0 ? kBoxX : kBoxX + 180, 106, i == 0 ? 112 : 110, 24);
        black->addButton(option, i);
        connect(option, &QRadioButton::clicked, this,
                [this, i] { Event([this, i] { logic_.OptBlack_Click(host_, i); }); });
        black_[static_cast<size_t>(i)] = option;
    }
    threshold_ = Box("TxtThreshold", {kBoxX + 116, 106, 48, 24}, 3, [this](const std::string& t) {
        logic_.TxtThreshold = t;
        logic_.TxtThreshold_Change(host_);
    });
    threshold_->setPlaceholderText("auto");
    invert_ = new QCheckBox(QString::fromStdString(logic.ChkInvertCaption), this);
    invert_->setObjectName("ChkInvert");
    invert_->setGeometry(right - 90, 106, 90, 24);
    connect(invert_, &QCheckBox::clicked, this, [this](bool on) {
        Event([this, on] {
            logic_.ChkInvert = on;
            logic_.ChkInvert_Click(host_);
        });
    });

    preview_ = new CanvasWidget(logic.PicPreview, this);
    preview_->setObjectName("PicPreview");
    preview_->setGeometry(kLeft + (right - kLeft - previewW) / 2, kPreviewY, previewW, previewH);

    result_ =
        MakeLabel("", "LblResult", this, {kLeft, kPreviewY + 6 + previewH, right - kLeft, 62});
    result_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ok_ = new QPushButton(QString::fromStdString(logic.CmdOKCaption), this);
    ok_->setObjectName("CmdOK");
    ok_->setGeometry(right - 186, kPreviewY + previewH + 74, 90, 28);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this,
            [this] { Event([this] { logic_.CmdOK_Click(host_); }); });
    auto* cancel = new QPushButton(QString::fromStdString(logic.CmdCancelCaption), this);
    cancel->setObjectName("CmdCancel");
    cancel->setGeometry(right - 90, kPreviewY + previewH + 74, 90, 28);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this,
            [this] { Event([this] { logic_.CmdCancel_Click(host_); }); });
}

QLineEdit* DlgPictureWindow::Box(const char* name, QRect place, int maxLength,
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

void DlgPictureWindow::Render() {
    const auto sync = [](QLineEdit* box, const std::string& text) {
        const QString q = QString::fromStdString(text);
        if (box->text() != q)
            box->setText(q);
    };
    sync(picture_, logic_.TxtPicture);
    sync(cells_, logic_.TxtCells);
    sync(start_, logic_.TxtStart);
    sync(threshold_, logic_.TxtThreshold);
    for (size_t i = 0; i < kinds_.size(); ++i)
        kinds_[i]->setChecked(logic_.OptKind == static_cast<int>(i));
    for (size_t i = 0; i < black_.size(); ++i) {
        black_[i]->setChecked(logic_.OptBlack == static_cast<int>(i));
        black_[i]->setEnabled(logic_.PictureOptionsEnabled);
    }
    invert_->setChecked(logic_.ChkInvert);
    for (QWidget* w : std::initializer_list<QWidget*>{cells_, start_, invert_})
        w->setEnabled(logic_.PictureOptionsEnabled);
    threshold_->setEnabled(logic_.PictureOptionsEnabled && logic_.OptBlack == 0);
    target_->setText(QString::fromStdString(logic_.LblTarget));
    result_->setText(QString::fromStdString(logic_.LblResult));
    ok_->setEnabled(logic_.CmdOKEnabled);
    preview_->Sync();
}

void DlgPictureWindow::Event(const std::function<void()>& event) {
    ForwardDialogEvent(*this, logic_, event);
}

// Esc and the window's close button act as Cancel.
void DlgPictureWindow::reject() {
    Event([this] { logic_.CmdCancel_Click(host_); });
}

void DlgPictureWindow::Register() {
    QtHost::RegisterWindow<DlgPictureWindow, DlgPicture>("DlgPicture");
}

} // namespace quillet::ui
