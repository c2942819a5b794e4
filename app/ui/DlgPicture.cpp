// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DlgPicture.h"

#include "app/DlgPicture.h"
#include "base/ui/CanvasWidget.h"
#include "base/ui/Controls.h"
#include "base/ui/Language.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace quillet::ui {

// Lays out the picture import and connects it to DlgPicture: handlers store the widget's value in
// the logic before calling its method, and Render copies the state back. Above the shared grid,
// the scrolled part also holds the assembled cells and a label with their rows. ArrangePreview
// places these anew at each Render, because their size follows the logic's canvas, and moves the
// grid down to make room.
DlgPictureWindow::DlgPictureWindow(DlgPicture& logic, QtHost& host, QWidget* parent)
    : CellImportWindow(logic, host, parent, "DlgPicture", logic.Caption), logic_(logic) {
    constexpr int kLeft = 16, kBoxX = 104, kPreviewY = 146;
    // Room above the grid for a logo two cells high, without scrolling where
    // the screen allows.
    constexpr int kAssembledRoom = 2 * 24 * DlgPicture::kPreviewScale + 16;
    const int previewW = DlgPicture::kPreviewWidth;
    // Wider than the preview, so that the font and model fit beside the boxes.
    const int right = kLeft + std::max(previewW, 540);

    // Two groups of option buttons side by side in one window.
    auto* kinds = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromStdString(logic.OptKindCaption[i]), this);
        option->setObjectName(QString("OptKind(%1)").arg(i));
        option->setGeometry(i == 0 ? kLeft : kLeft + 200, 10, i == 0 ? 190 : 260, 24);
        // Radio buttons with the same parent exclude one another by default. A group of their own
        // confines that to these two, so that choosing a black option does not clear the kind.
        kinds->addButton(option, i);
        connect(option, &QRadioButton::clicked, this,
                [this, i] { Event([this, i] { logic_.OptKind_Click(host_, i); }); });
        kinds_[static_cast<size_t>(i)] = option;
    }

    QLabel* pictureLabel = Label(logic.LblPicture, "LblPicture", {kLeft, 44, 84, 22});
    picture_ =
        Box("TxtPicture", {kBoxX, 42, right - kBoxX - 44, 24}, 0, [this](const std::string& t) {
            logic_.TxtPicture = t;
            logic_.TxtPicture_Change(host_);
        });
    LabelControl(pictureLabel, picture_);
    BrowseButton({right - 38, 42, 38, 24}, [this] { logic_.CmdBrowse_Click(host_); });

    QLabel* cellsLabel = Label(logic.LblCells, "LblCells", {kLeft, 76, 84, 22});
    cells_ = Box("TxtCells", {kBoxX, 74, 56, 24}, 7, [this](const std::string& t) {
        logic_.TxtCells = t;
        logic_.TxtCells_Change(host_);
    });
    LabelControl(cellsLabel, cells_);
    AddStart({kBoxX + 72, 76, 72, 22}, {kBoxX + 148, 74, 48, 24},
             {kBoxX + 212, 76, right - kBoxX - 212, 22});

    auto* black = new QButtonGroup(this);
    for (int i = 0; i < 2; ++i) {
        auto* option = new QRadioButton(QString::fromStdString(logic.OptBlackCaption[i]), this);
        option->setObjectName(QString("OptBlack(%1)").arg(i));
        // The gap between the two options is for the threshold box: the first ends at 104 + 112 =
        // 216, the box covers 220 to 268, and the second starts at 284.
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
    // TRANSLATORS: shown in the empty threshold box: a threshold found from the picture.
    threshold_->setPlaceholderText(QTrC("import window", "auto"));
    // The box stands beside its option button, which is its label.
    threshold_->setAccessibleName(
        WithoutAccessKey(QString::fromStdString(logic.OptBlackCaption[0])));
    invert_ = new QCheckBox(QString::fromStdString(logic.ChkInvertCaption), this);
    invert_->setObjectName("ChkInvert");
    invert_->setGeometry(right - 90, 106, 90, 24);
    connect(invert_, &QCheckBox::clicked, this, [this](bool on) {
        Event([this, on] {
            logic_.ChkInvert = on;
            logic_.ChkInvert_Click(host_);
        });
    });

    // Centres the grid in the inner part: a preview 400 wide in 540 starts 70 pixels in. One of
    // 540 or more fills the inner part and starts at its left edge.
    AddPreviewAndButtons(kLeft, right, kLeft + (right - kLeft - previewW) / 2, kPreviewY,
                         kAssembledRoom);
    // PreviewContent() is null until AddPreviewAndButtons has run, and a widget created without a
    // parent would be a window of its own, so these two come after it.
    assembled_ = new CanvasWidget(logic.PicAssembled, PreviewContent());
    assembled_->setObjectName("PicAssembled");
    // TRANSLATORS: the name a screen reader gives the cells drawn as the printer prints them.
    assembled_->setAccessibleName(QTrC("import window", "As printed"));
    rows_ = new QLabel(PreviewContent());
    rows_->setObjectName("LblRows");
    rows_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    rows_->setTextInteractionFlags(Qt::TextSelectableByMouse);
}

void DlgPictureWindow::ArrangePreview() {
    constexpr int kGap = 12;
    const Canvas& cells = logic_.PicAssembled;
    // A canvas without width or height means there are no cells to show.
    const bool shown = cells.Width() > 0 && cells.Height() > 0;
    assembled_->setVisible(shown);
    rows_->setVisible(shown);
    if (!shown) {
        // Takes the grid back to the top and the content to its smallest size, undoing the room an
        // earlier picture took.
        PlaceGrid(0, 0);
        return;
    }
    // Over the grid's left edge, as the cells' first code is the grid's first.
    assembled_->setGeometry(GridX(), 0, cells.Width(), cells.Height());
    assembled_->Sync();
    rows_->setText(QString::fromStdString(logic_.LblRows));
    // The label has to take the size of its new text first, as its height and right edge decide
    // the grid's place and the content's width below.
    rows_->adjustSize();
    rows_->move(GridX() + cells.Width() + kGap, 0);
    // The taller of the two sets the grid's top: cells 96 high beside a label 60 high put it at 96
    // + 12 = 108. QRect::right() is x + width - 1, so the 1 added gives the full width needed to
    // reach the label's end by scrolling.
    PlaceGrid(std::max(cells.Height(), rows_->height()) + kGap, rows_->geometry().right() + 1);
}

void DlgPictureWindow::Render() {
    Sync(picture_, logic_.TxtPicture);
    Sync(cells_, logic_.TxtCells);
    Sync(threshold_, logic_.TxtThreshold);
    for (size_t i = 0; i < kinds_.size(); ++i)
        kinds_[i]->setChecked(logic_.OptKind == static_cast<int>(i));
    for (size_t i = 0; i < black_.size(); ++i) {
        // As the pair is exclusive, the button that matches OptBlack switches the other off when
        // it is checked.
        black_[i]->setChecked(logic_.OptBlack == static_cast<int>(i));
        black_[i]->setEnabled(logic_.PictureOptionsEnabled);
    }
    invert_->setChecked(logic_.ChkInvert);
    // start_ belongs to the base window, but RenderShared sets only its text, so whether it can be
    // edited is decided here.
    for (QWidget* w : std::initializer_list<QWidget*>{cells_, start_, invert_})
        w->setEnabled(logic_.PictureOptionsEnabled);
    // The threshold belongs to the first black option, so its box is also disabled while the other
    // one is chosen.
    threshold_->setEnabled(logic_.PictureOptionsEnabled && logic_.OptBlack == 0);
    ArrangePreview();
    RenderShared();
}

void DlgPictureWindow::Register() {
    QtHost::RegisterWindow<DlgPictureWindow, DlgPicture>("DlgPicture");
}

} // namespace quillet::ui
