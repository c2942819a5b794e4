// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/ui/QtHost.h"

class QLabel;
class QPushButton;

namespace quillet {
class DlgTitle;
}

namespace quillet::ui {

// The title box's window: a borderless panel centred on the main window.
class DlgTitleWindow : public ModalWindow {
public:
    DlgTitleWindow(DlgTitle& logic, QtHost& host, QWidget* parent);
    void Render() override;

    static void Register();

protected:
    void reject() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CmdRETClicked();

    DlgTitle& logic_;
    QtHost& host_;
    QLabel* message_;
    QLabel* version_;
    QLabel* copyright_;
    QPushButton* ret_;
};

} // namespace quillet::ui
