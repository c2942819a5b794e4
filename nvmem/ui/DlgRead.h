#pragma once
#include "nvmem/ui/TransferWindow.h"

#include <array>

class QComboBox;
class QRadioButton;

namespace quillet {
class DlgRead;
}

namespace quillet::ui {

// The window of the upload dialog.
class DlgReadWindow : public TransferWindow {
public:
    DlgReadWindow(DlgRead& logic, QtHost& host, QWidget* parent);
    void Render() override;

    static void Register();

protected:
    // Esc acts as the cancel button.
    void reject() override;

private:
    DlgRead& read_;
    QLabel* ready_;
    std::array<QRadioButton*, 3> fonts_{};
    QLabel* from_;
    QLabel* to_;
    QComboBox* startCode_;
    QComboBox* endCode_;
    QLabel* loading_;
    QLabel* fontName_;
    QLabel* code_;
    QPushButton* start_;
    QPushButton* stop_;
    bool rendering_ = false;
};

} // namespace quillet::ui
