// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "app/ui/CellImportWindow.h"

#include <array>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace quillet {
class DlgImport;
}

namespace quillet::ui {

// The import dialog's window; the boxes write straight into the logic.
class DlgImportWindow : public CellImportWindow {
public:
    DlgImportWindow(DlgImport& logic, QtHost& host, QWidget* parent);
    void Render() override;
    DlgImport& Logic() { return logic_; }

    static void Register();

private:
    DlgImport& logic_;
    QLineEdit* fontFile_;
    std::array<QRadioButton*, 3> options_{};
    QLineEdit* characters_;
    QCheckBox* keepPositions_;
    QLineEdit* size_;
};

} // namespace quillet::ui
