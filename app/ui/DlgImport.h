// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/ui/QtHost.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillet {
class DlgImport;
}

namespace quillet::ui {

class CanvasWidget;

// The import dialog's window; the boxes write straight into the logic.
class DlgImportWindow : public ModalWindow {
public:
    DlgImportWindow(DlgImport& logic, QtHost& host, QWidget* parent);
    void Render() override;
    DlgImport& Logic() { return logic_; }

    static void Register();

protected:
    void reject() override;

private:
    void Event(const std::function<void()>& event);

    DlgImport& logic_;
    QtHost& host_;
    QLineEdit* fontFile_;
    std::array<QRadioButton*, 2> options_{};
    QLineEdit* characters_;
    QLineEdit* start_;
    QLabel* target_;
    QCheckBox* keepPositions_;
    QLineEdit* size_;
    CanvasWidget* preview_;
    QLabel* result_;
    QPushButton* ok_;
};

} // namespace quillet::ui
