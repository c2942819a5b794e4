// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/ui/DlgRead.h"

#include "base/ui/Controls.h"
#include "nvmem/DlgRead.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace quillet::ui {

// Builds the read dialog's option buttons and code lists, hands each choice to the logic and
// redraws from the logic's state. Choices go through Forward to read_; Render copies the state
// back and blocks signals where it checks a button or refills a list, so that its own changes are
// not taken for the user's. One class serves both registered dialogs, and the logic's DialogName
// tells which one it is.
DlgReadWindow::DlgReadWindow(DlgRead& logic, QtHost& host, QWidget* parent)
    : TransferWindow(logic, host, parent, logic.DialogName(), QSize(409, 241)), read_(logic) {
    // Two lines of the ready text in any script: CJK lines stand taller.
    AddCommonControls({24, 8, 361, 48}, {64, 192, 105, 33}, {232, 192, 105, 33});

    auto* frame = new QGroupBox(this);
    frame->setObjectName("FraRecFont");
    frame->setGeometry(24, 60, 145, 97);
    for (size_t i = 0; i < fonts_.size(); ++i) {
        const int index = static_cast<int>(i);
        fonts_[i] = AddOption(frame, QString("OptRecFont(%1)").arg(index),
                              QString::fromStdString(logic.OptRecFont[i].text),
                              {16, 12 + 26 * index, 121, 21});
        // A change of option toggles two buttons, one off and one on. Only the one switched on is
        // passed to the logic, so a choice arrives once. The index is captured by value because
        // the loop's variable is gone when the signal comes.
        connect(fonts_[i], &QRadioButton::toggled, this, [this, index](bool on) {
            if (on)
                Forward([this, index](Host&) { read_.OptRecFont_Click(index); });
        });
    }

    from_ = AddLabel(this, "LblFromCode", QtText(logic.LblFromCode.text), {192, 74, 41, 25});
    startCode_ = AddList(this, "CboStartCode", QtList(logic.CboStartCode.items), {240, 72, 81, 25});
    to_ = AddLabel(this, "LblToCode", QtText(logic.LblToCode.text), {192, 114, 41, 25});
    endCode_ = AddList(this, "CboEndCode", QtList(logic.CboEndCode.items), {240, 112, 81, 25});
    // This signal comes for changes made by code as well as by the user, which is why Render
    // refills the box with its signals blocked.
    connect(startCode_, &QComboBox::currentIndexChanged, this, [this](int index) {
        Forward([this, index](Host&) { read_.CboStartCode_Click(index); });
    });
    connect(endCode_, &QComboBox::currentIndexChanged, this, [this](int index) {
        Forward([this, index](Host&) { read_.CboEndCode_Click(index); });
    });

    LabelControl(from_, startCode_);
    LabelControl(to_, endCode_);
    fontName_ = AddLabel(this, "LblFonts", "", {32, 176, 65, 21});
    code_ = AddLabel(this, "LblCode", "", {104, 176, 49, 21});
    // Must stay last: Render uses every widget made above, and the label and list pointers have no
    // value before that.
    Render();
}

void DlgReadWindow::Render() {
    TransferWindow::Render();
    for (size_t i = 0; i < fonts_.size(); ++i) {
        fonts_[i]->setEnabled(read_.OptRecFont[i].enabled);
        if (static_cast<int>(i) == read_.chosenFont && !fonts_[i]->isChecked()) {
            // Without the blocker, checking the button here would come back through toggled as a
            // click on the option.
            const QSignalBlocker quiet(fonts_[i]);
            fonts_[i]->setChecked(true);
        }
    }
    Show(from_, read_.LblFromCode);
    Show(to_, read_.LblToCode);
    // The lists are filled when the dialog loads, after the window is made.
    for (auto [box, list] :
         {std::pair{startCode_, &read_.CboStartCode}, std::pair{endCode_, &read_.CboEndCode}}) {
        // A differing count marks a box not yet filled from the logic; a box that agrees keeps its
        // entries, so an ordinary redraw does not disturb it.
        if (box->count() != static_cast<int>(list->items.size())) {
            // Clearing moves the current index to -1 and adding items moves it to 0; unblocked,
            // both would reach the logic as choices.
            const QSignalBlocker quiet(box);
            box->clear();
            box->addItems(QtList(list->items));
        }
        ShowIndex(box, list->listIndex);
        box->setEnabled(list->enabled);
    }
    Show(fontName_, read_.LblFonts);
    Show(code_, read_.LblCode);
    // A disabled button cannot hold the focus, so this waits for the base Render above to have
    // enabled it.
    if (read_.focus == "CmdStop" && stop_->isEnabled() && !stop_->hasFocus())
        stop_->setFocus();
}

void DlgReadWindow::Register() {
    QtHost::RegisterWindow<DlgReadWindow, DlgRead>("DlgRead");
    // Verify reads as Read data does, with nothing to choose.
    QtHost::RegisterWindow<DlgReadWindow, DlgRead>("DlgVerify");
}

} // namespace quillet::ui
