// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DlgImport.h"

#include "app/DlgImport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

namespace quillet::ui {

// Lays out the font import from top to bottom and connects it to DlgImport. Each handler first
// stores the widget's value in the logic's field and then calls the matching Change or Click
// method, which can therefore read the new value. Render copies the fields back into the widgets
// and leaves the shared ones to RenderShared.
DlgImportWindow::DlgImportWindow(DlgImport& logic, QtHost& host, QWidget* parent)
    : CellImportWindow(logic, host, parent, "DlgImport", logic.Caption), logic_(logic) {
    constexpr int kLeft = 16, kBoxX = 104, kPreviewY = 190;
    const int right = kLeft + DlgImport::kPreviewWidth;

    Label(logic.LblFontFile, "LblFontFile", {kLeft, 12, 84, 22});
    fontFile_ =
        Box("TxtFontFile", {kBoxX, 10, right - kBoxX - 44, 24}, 0, [this](const std::string& t) {
            logic_.TxtFontFile = t;
            logic_.TxtFontFile_Change(host_);
        });
    BrowseButton({right - 38, 10, 38, 24}, [this] { logic_.CmdBrowse_Click(host_); });

    Label(logic.LblCharacters, "LblCharacters", {kLeft, 44, 84, 22});
    // Text and code points on one line, a text file's characters below them.
    for (int i = 0; i < 3; ++i) {
        auto* option =
            new QRadioButton(QString::fromStdString(logic.OptCharactersCaption[i]), this);
        option->setObjectName(QString("OptCharacters(%1)").arg(i));
        // Option 0 stands at x 104 and is 76 wide, option 1 follows on the same line at 184, and
        // option 2 is back at 104 on the line below, at y 68.
        option->setGeometry(i == 1 ? kBoxX + 80 : kBoxX, i == 2 ? 68 : 42,
                            i == 0 ? 76 : right - kBoxX - (i == 1 ? 80 : 0), 24);
        // clicked comes from the user and not from setChecked, so Render can set the buttons
        // without calling the logic again.
        connect(option, &QRadioButton::clicked, this,
                [this, i] { Event([this, i] { logic_.OptCharacters_Click(host_, i); }); });
        options_[static_cast<size_t>(i)] = option;
    }
    characters_ =
        Box("TxtCharacters", {kBoxX, 96, right - kBoxX, 24}, 0, [this](const std::string& t) {
            logic_.TxtCharacters = t;
            logic_.TxtCharacters_Change(host_);
        });

    AddStart({kLeft, 128, 84, 22}, {kBoxX, 126, 48, 24}, {kBoxX + 64, 128, right - kBoxX - 64, 22});

    keepPositions_ = new QCheckBox(QString::fromStdString(logic.ChkKeepPositionsCaption), this);
    keepPositions_->setObjectName("ChkKeepPositions");
    keepPositions_->setGeometry(kBoxX, 158, 220, 24);
    connect(keepPositions_, &QCheckBox::clicked, this, [this](bool on) {
        Event([this, on] {
            logic_.ChkKeepPositions = on;
            logic_.ChkKeepPositions_Click(host_);
        });
    });
    Label(logic.LblSize, "LblSize", {right - 130, 160, 76, 22});
    size_ = Box("TxtSize", {right - 48, 158, 48, 24}, 2, [this](const std::string& t) {
        logic_.TxtSize = t;
        logic_.TxtSize_Change(host_);
    });

    // The grid starts at the inner left edge, so its offset in the scrolled part is 0.
    AddPreviewAndButtons(kLeft, right, kLeft, kPreviewY);
}

void DlgImportWindow::Render() {
    Sync(fontFile_, logic_.TxtFontFile);
    Sync(characters_, logic_.TxtCharacters);
    Sync(size_, logic_.TxtSize);
    keepPositions_->setChecked(logic_.ChkKeepPositions);
    // The three buttons share a parent and so exclude one another. Qt ignores unchecking the
    // checked one; it goes off when the button matching OptCharacters is checked, whichever comes
    // first in the loop.
    for (size_t i = 0; i < options_.size(); ++i)
        options_[i]->setChecked(logic_.OptCharacters == static_cast<int>(i));
    RenderShared();
}

void DlgImportWindow::Register() {
    QtHost::RegisterWindow<DlgImportWindow, DlgImport>("DlgImport");
}

} // namespace quillet::ui
