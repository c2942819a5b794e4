// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/ui/CellImportWindow.h"

#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace quillet {
class DlgPicture;
}

namespace quillet::ui {

class CanvasWidget;

// The picture import's window; the boxes write straight into the logic.
class DlgPictureWindow : public CellImportWindow {
public:
    DlgPictureWindow(DlgPicture& logic, QtHost& host, QWidget* parent);
    void Render() override;
    DlgPicture& Logic() { return logic_; }

    static void Register();

private:
    void ArrangePreview();

    DlgPicture& logic_;
    std::array<QRadioButton*, 2> kinds_{};
    QLineEdit* picture_;
    QLineEdit* cells_;
    std::array<QRadioButton*, 2> black_{};
    QLineEdit* threshold_;
    QCheckBox* invert_;
    // Above the grid: the cells as printed and the codes of each row beside them.
    CanvasWidget* assembled_;
    QLabel* rows_;
};

} // namespace quillet::ui
