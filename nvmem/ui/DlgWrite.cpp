#include "nvmem/ui/DlgWrite.h"

#include "nvmem/DlgWrite.h"

#include <QLabel>
#include <QPushButton>

namespace quillet::ui {

DlgWriteWindow::DlgWriteWindow(DlgWrite& logic, QtHost& host, QWidget* parent)
    : TransferWindow(logic, host, parent, "DlgWrite", QSize(361, 153)), write_(logic) {
    ready_ = Label("LblReady", {24, 16, 313, 57});
    loading_ = Label("LblLoading", {24, 24, 313, 41}, true);
    start_ = Button("CmdStart", {56, 96, 105, 33}, [this](Host& h) { write_.CmdStart_Click(h); });
    start_->setDefault(true);
    stop_ = Button("CmdStop", {200, 96, 105, 33}, [this](Host& h) { write_.CmdStop_Click(h); });
    Render();
}

void DlgWriteWindow::Render() {
    setWindowTitle(QString::fromStdString(write_.Caption));
    Show(ready_, write_.LblReady);
    Show(loading_, write_.LblLoading);
    Show(start_, write_.CmdStart);
    Show(stop_, write_.CmdStop);
}

void DlgWriteWindow::reject() {
    Forward([this](Host& h) { write_.CmdStop_Click(h); });
}

void DlgWriteWindow::Register() {
    QtHost::RegisterDialog("DlgWrite", [](ModalDialog& d, QtHost& host, QWidget* parent) {
        return new DlgWriteWindow(static_cast<DlgWrite&>(d), host, parent);
    });
}

} // namespace quillet::ui
