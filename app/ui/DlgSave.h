// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/ui/QtHost.h"

#include <array>
#include <utility>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillet {
class DlgSave;
}

namespace quillet::ui {

// The comments dialog's window; the boxes write straight into the logic.
class DlgSaveWindow : public ModalWindow {
public:
    DlgSaveWindow(DlgSave& logic, QtHost& host, QWidget* parent);
    void Render() override;

    static void Register();

protected:
    void reject() override;

private:
    void Finish(void (DlgSave::*click)(Host&));
    void ShowMessage();

    DlgSave& logic_;
    QtHost& host_;
    QLabel* message_;
    QLabel* fileName_;
    std::array<QLineEdit*, 3> comments_{};
    // The controls under the message and their places under a message of usual length.
    std::vector<std::pair<QWidget*, int>> below_;
};

} // namespace quillet::ui
