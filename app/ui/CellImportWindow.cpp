// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/CellImportWindow.h"

#include "app/CellImportDialog.h"
#include "base/ui/CanvasWidget.h"
#include "base/ui/Controls.h"
#include "base/ui/Language.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>

#include <algorithm>

namespace quillet::ui {

// Builds the widgets that both import windows share and ties them to one CellImportDialog. Edits
// and clicks go through Event into the logic's handlers; the logic's fields come back to the
// widgets through RenderShared. A derived constructor has to call AddStart and
// AddPreviewAndButtons before the first RenderShared, because the pointers it uses are null until
// then.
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

// The base class's reject is not called: the logic's Cancel handler runs instead, by the same
// route as a click on the button.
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
    // A limit of 0 leaves Qt's own default in place.
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    // textEdited fires for the user's typing but not for setText, so what Sync writes into the box
    // does not come back as an edit. `changed` is captured by copy because the connection outlives
    // this call.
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
    // In a QDialog an auto-default button becomes the default one when it gets the focus; without
    // this, Enter would open the browser instead of pressing OK.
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

namespace {

// Below the preview: the result's lines, then OK and Cancel.
constexpr int kBelowPreview = 112;
// However small the screen, this much of the preview shows.
constexpr int kSmallestPreview = 120;

} // namespace

void CellImportWindow::AddPreviewAndButtons(int left, int right, int previewX, int previewY,
                                            int extraHeight) {
    const int previewW = CellImportDialog::kPreviewWidth,
              previewH = CellImportDialog::kPreviewHeight;
    previewArea_ = new QScrollArea(this);
    previewArea_->setFrameShape(QFrame::NoFrame);
    previewArea_->setObjectName("PreviewArea");
    previewArea_->setAccessibleName(QTrC("import window", "Preview"));
    content_ = new QWidget(previewArea_);
    content_->setObjectName("PreviewContent");
    preview_ = new CanvasWidget(shared_.PicPreview, content_);
    preview_->setObjectName("PicPreview");
    preview_->setAccessibleName(QTrC("import window", "Preview"));
    previewArea_->setWidget(content_);
    // The content keeps the size PlaceGrid gives it; a resizable widget would be stretched to the
    // area instead.
    previewArea_->setWidgetResizable(false);

    // The area takes its full height unless the screen is shorter. With previewY 190 and a screen
    // 600 high, 600 - 190 - 112 leaves 298: a wanted height of 400 becomes 298 and scrolls. An
    // invalid screen size leaves the wanted height. std::clamp requires that wanted is not below
    // kSmallestPreview.
    const int wanted = previewH + extraHeight;
    int room = wanted;
    if (const QSize screen = RoomOnScreen(this); screen.isValid())
        room = screen.height() - previewY - kBelowPreview;
    const int areaH = std::clamp(room, kSmallestPreview, wanted);
    // Relative to the area's left edge, since the grid is a child of the scrolled content and not
    // of the window.
    gridX_ = previewX - left;
    // A scroll bar down takes its width beside the grid, not from it.
    if (areaH < wanted)
        right = std::max(right, previewX + previewW +
                                    previewArea_->verticalScrollBar()->sizeHint().width());
    // The area needs its width, and gridX_ its value, before PlaceGrid, which reads both.
    previewArea_->setGeometry(left, previewY, right - left, areaH);
    PlaceGrid(0, 0);
    const int bottom = previewY + areaH;

    // The offsets below the preview add up to kBelowPreview: the result ends at 6 + 62 = 68, the
    // buttons run from 74 to 102, and 10 pixels of margin remain of the 112.
    result_ = Label("", "LblResult", {left, bottom + 6, right - left, 62});
    result_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    result_->setWordWrap(true);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    ok_ = new QPushButton(QString::fromStdString(shared_.CmdOKCaption), this);
    ok_->setObjectName("CmdOK");
    ok_->setGeometry(right - 186, bottom + 74, 90, 28);
    ok_->setDefault(true);
    connect(ok_, &QPushButton::clicked, this,
            [this] { Event([this] { shared_.CmdOK_Click(host_); }); });
    auto* cancel = new QPushButton(QString::fromStdString(shared_.CmdCancelCaption), this);
    cancel->setObjectName("CmdCancel");
    cancel->setGeometry(right - 90, bottom + 74, 90, 28);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this,
            [this] { Event([this] { shared_.CmdCancel_Click(host_); }); });
    // Adding `left` once more gives the right side the same margin as the left.
    setFixedSize(right + left, bottom + kBelowPreview);
}

void CellImportWindow::PlaceGrid(int top, int width) {
    const int gridW = CellImportDialog::kPreviewWidth, gridH = CellImportDialog::kPreviewHeight;
    preview_->setGeometry(gridX_, top, gridW, gridH);
    // As much room right of the grid as left of it, as far as it shows without
    // a scroll bar across: a window written right to left mirrors it whole.
    const int shown = previewArea_->width() - previewArea_->verticalScrollBar()->sizeHint().width();
    // With gridX_ 70, a grid 400 wide and 524 showing, the balanced width 2 * 70 + 400 = 540 is
    // cut to 524, which still covers the grid's edge at 470. A larger `width` from the caller
    // wins, and then the content scrolls sideways.
    content_->resize(std::max({width, gridX_ + gridW, std::min(2 * gridX_ + gridW, shown)}),
                     top + gridH);
}

void CellImportWindow::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    KeepOnScreen(this);
}

// setText moves the cursor to the end and drops the selection, so a box that already holds the
// text is left alone; otherwise each rendering would disturb the user's typing.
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
