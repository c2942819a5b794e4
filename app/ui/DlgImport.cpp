// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DlgImport.h"

#include "app/DlgImport.h"
#include "base/ui/CanvasWidget.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace quillet::ui {

namespace {

QLabel* MakeLabel(const std::string& text, const char* name, QWidget* parent, QRect place) {
    auto* label = new QLabel(QString::fromStdString(text), parent);
    label->setObjectName(name);
    label->setGeometry(place);
    return label;
}

} // namespace

DlgImportWindow::DlgImportWindow(DlgImport& logic, QtHost& host, QWidget* parent)
    : ModalWindow(parent), logic_(logic), host_(host) {
    setObjectName("DlgImport");
    setWindowTitle(QString::fromStdString(logic.Caption));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    if (parent)
        setFont(parent->font());
    constexpr int kLeft = 16, kBoxX = 104, kPreviewY = 164;
    const int previewW = DlgImport::kPreviewWidth, previewH = DlgImport::kPreviewHeight;
    const int right = kLeft + previewW;
    setFixedSize(right + kLeft, kPreviewY + previewH + 112);

    MakeLabel(logic.LblFontFile, "LblFontFile", this, {kLeft, 12, 84, 22});
    fontFile_ = new QLineEdit(this);
    fontFile_->setObjectName("TxtFontFile");
    fontFile_->setGeometry(kBoxX, 10, right - kBoxX - 44, 24);
    connect(fontFile_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Event([this, text] {
            logic_.TxtFontFile = text.toStdString();
            logic_.TxtFontFile_Change(host_);
        });
    });
    auto* browse = new QPushButton(QString::fromStdString(logic.CmdBrowseCaption), this);
    browse->setObjectName("CmdBrowse");
    browse->setGeometry(right - 38, 10, 38, 24);
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this,
            [this] { Event([this] { logic_.CmdBrowse_Click(host_); }); });

    MakeLabel(logic.LblCharacters, "LblCharacters", this, {kLeft, 44, 84, 22});
    for (int i = 0; i < 2; ++i) {
        auto* option =
            new QRadioButton(QString::fromStdString(logic.OptCharactersCaption[i]), this);
        option->setObjectName(QString("OptCharacters(%1)").arg(i));
        option->setGeometry(i == 0 ? kBoxX : kBoxX + 80, 42, i == 0 ? 76 : right - kBoxX - 80, 24);
        connect(option, &QRadioButton::clicked, this,
                [this, i] { Event([this, i] { logic_.OptCharacters_Click(host_, i); }); });
        options_[static_cast<size_t>(i)] = option;
    }
    characters_ = new QLineEdit(this);
    characters_->setObjectName("TxtCharacters");
    characters_->setGeometry(kBoxX, 70, right - kBoxX, 24);
    connect(characters_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Event([this, text] {
            logic_.TxtCharacters = text.toStdString();
            logic_.TxtCharacters_Change(host_);
        });
    });

    MakeLabel(logic.LblStart, "LblStart", this, {kLeft, 102, 84, 22});
    start_ = new QLineEdit(this);
    start_->setObjectName("TxtStart");
    start_->setMaxLength(3);
    start_->setGeometry(kBoxX, 100, 48, 24);
    connect(start_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Event([this, text] {
            logic_.TxtStart = text.toStdString();
            logic_.TxtStart_Change(host_);
        });
    });
    target_ = MakeLabel("", "LblTarget", this, {kBoxX + 64, 102, right - kBoxX - 64, 22});

    keepPositions_ = new QCheckBox(QString::fromStdString(logic.ChkKeepPositionsCaption), this);
    keepPositions_->setObjectName("ChkKeepPositions");
    keepPositions_->setGeometry(kBoxX, 132, 220, 24);
    connect(keepPositions_, &QCheckBox::clicked, this, [this](bool on) {
        Event([this, on] {
            logic_.ChkKeepPositions = on;
            logic_.ChkKeepPositions_Click(host_);
        });
    });
    MakeLabel(logic.LblSize, "LblSize", this, {right - 130, 134, 76, 22});
    size_ = new QLineEdit(this);
    size_->setObjectName("TxtSize");
    size_->setMaxLength(2);
    size_->setGeometry(right - 48, 132, 48, 24);
    connect(size_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Event([this, text] {
            logic_.TxtSize = text.toStdString();
            logic_.TxtSize_Change(host_);
        });
    });

    preview_ = new CanvasWidget(logic.PicPreview, this);
    preview_->setObjectName("PicPreview");
    preview_->setGeometry(kLeft, kPreviewY, previewW, previewH);

    result_ = MakeLabel("", "LblResult", this, {kLeft, kPreviewY + 6 + previewH, previewW, 62});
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

void DlgImportWindow::Render() {
    const auto sync = [](QLineEdit* box, const std::string& text) {
        const QString q = QString::fromStdString(text);
        if (box->text() != q)
            box->setText(q);
    };
    sync(fontFile_, logic_.TxtFontFile);
    sync(characters_, logic_.TxtCharacters);
    sync(start_, logic_.TxtStart);
    sync(size_, logic_.TxtSize);
    keepPositions_->setChecked(logic_.ChkKeepPositions);
    for (size_t i = 0; i < options_.size(); ++i)
        options_[i]->setChecked(logic_.OptCharacters == static_cast<int>(i));
    target_->setText(QString::fromStdString(logic_.LblTarget));
    result_->setText(QString::fromStdString(logic_.LblResult));
    ok_->setEnabled(logic_.CmdOKEnabled);
    preview_->Sync();
}

void DlgImportWindow::Event(const std::function<void()>& event) {
    ForwardDialogEvent(*this, logic_, event);
}

// Esc and the window's close button act as Cancel.
void DlgImportWindow::reject() {
    Event([this] { logic_.CmdCancel_Click(host_); });
}

void DlgImportWindow::Register() {
    QtHost::RegisterWindow<DlgImportWindow, DlgImport>("DlgImport");
}

} // namespace quillet::ui
