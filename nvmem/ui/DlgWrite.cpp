// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/ui/DlgWrite.h"

#include "nvmem/DlgWrite.h"

namespace quillet::ui {

// Gives the download and clear dialog its size and the places of its controls; drawing and clicks
// are left to TransferWindow. The controls must exist before Render.
DlgWriteWindow::DlgWriteWindow(DlgWrite& logic, QtHost& host, QWidget* parent)
    : TransferWindow(logic, host, parent, "DlgWrite", QSize(361, 153)) {
    AddCommonControls({24, 16, 313, 57}, {56, 96, 105, 33}, {200, 96, 105, 33});
    Render();
}

void DlgWriteWindow::Register() {
    QtHost::RegisterWindow<DlgWriteWindow, DlgWrite>("DlgWrite");
}

} // namespace quillet::ui
