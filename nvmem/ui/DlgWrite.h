// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "nvmem/ui/TransferWindow.h"

namespace quillet {
class DlgWrite;
}

namespace quillet::ui {

// The window of the download and NV clear dialog.
class DlgWriteWindow : public TransferWindow {
public:
    DlgWriteWindow(DlgWrite& logic, QtHost& host, QWidget* parent);
    static void Register();
};

} // namespace quillet::ui
