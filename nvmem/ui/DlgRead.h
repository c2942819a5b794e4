// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "nvmem/ui/TransferWindow.h"

#include <array>

class QComboBox;
class QRadioButton;

namespace quillet {
class DlgRead;
}

namespace quillet::ui {

// The window of the upload dialog, and of the verify dialog.
class DlgReadWindow : public TransferWindow {
public:
    DlgReadWindow(DlgRead& logic, QtHost& host, QWidget* parent);
    void Render() override;

    static void Register();

private:
    DlgRead& read_;
    std::array<QRadioButton*, 3> fonts_{};
    QLabel* from_;
    QLabel* to_;
    QComboBox* startCode_;
    QComboBox* endCode_;
    QLabel* fontName_;
    QLabel* code_;
};

} // namespace quillet::ui
