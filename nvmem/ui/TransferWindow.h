#pragma once
// What the two transfer dialogs' windows share: the look, controls built
// from the logic's state, and events forwarded so that nothing escapes them.
#include "base/ui/QtHost.h"
#include "nvmem/Transfer.h"

#include <functional>

class QLabel;
class QPushButton;

namespace quillet::ui {

class TransferWindow : public ModalWindow {
public:
    TransferWindow(ModalDialog& logic, QtHost& host, QWidget* parent, const char* name, QSize size);

protected:
    QLabel* Label(const char* name, QRect place, bool loading = false);
    QPushButton* Button(const char* name, QRect place, const std::function<void(Host&)>& click);
    // Renders one control's text, visibility and enabled state.
    static void Show(QLabel* label, const DialogControl& control);
    static void Show(QPushButton* button, const DialogControl& control);
    // Runs one of the logic's handlers; the window closes when the logic asks.
    void Forward(const std::function<void(Host&)>& handler);

    ModalDialog& logic_;
    QtHost& host_;
};

} // namespace quillet::ui
