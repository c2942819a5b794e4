// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The model selection dialog's window: renders DlgModel and forwards its events.
#include "base/ui/QtHost.h"

class QComboBox;
class QLabel;

namespace quillet {
class DlgModel;
}

namespace quillet::ui {

class DlgModelWindow : public ModalWindow {
public:
    DlgModelWindow(DlgModel& logic, QtHost& host, QWidget* parent);
    void Render() override;

    static void Register();

protected:
    // Esc and the close box are Cancel.
    void reject() override;

private:
    DlgModel& logic_;
    QtHost& host_;
    QLabel* message_;
    QComboBox* models_;
};

} // namespace quillet::ui
