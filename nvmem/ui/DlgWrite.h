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
    void Render() override;

    static void Register();

protected:
    // Esc acts as the cancel button.
    void reject() override;

private:
    DlgWrite& write_;
    QLabel* ready_;
    QLabel* loading_;
    QPushButton* start_;
    QPushButton* stop_;
};

} // namespace quillet::ui
