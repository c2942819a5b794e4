// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface dialog's window: renders DlgIF and forwards its events.
#include "base/ui/QtHost.h"

#include <array>

class QCheckBox;
class QComboBox;
class QRadioButton;

namespace quillet {
class DlgIF;
}

namespace quillet::ui {

class DlgIFWindow : public ModalWindow {
public:
    DlgIFWindow(DlgIF& logic, QtHost& host, QWidget* parent);
    void Render() override;

    static void Register();

protected:
    // Esc and the close box are Cancel.
    void reject() override;

private:
    DlgIF& logic_;
    QtHost& host_;
    std::array<QRadioButton*, 2> options_{};
    std::array<QComboBox*, 5> lists_{};
    std::array<QCheckBox*, 6> checks_{};
    // The logic's value behind each list and box.
    std::array<int*, 5> listIndex_{};
    std::array<bool*, 6> ticked_{};
};

} // namespace quillet::ui
