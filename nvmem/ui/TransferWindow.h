// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the two transfer dialogs' windows share: the frame without a close
// box, the ready text, the red result label and the two buttons, and events
// forwarded to the logic.
#include "base/ui/QtHost.h"
#include "nvmem/Transfer.h"

#include <functional>

class QLabel;
class QPushButton;

namespace quillet::ui {

class TransferWindow : public ModalWindow {
public:
    TransferWindow(TransferDialog& logic, QtHost& host, QWidget* parent, const char* name,
                   QSize size);
    // Renders the controls both dialogs have; a dialog adds its own.
    void Render() override;

protected:
    // Builds LblReady and LblLoading in `text`, START and Cancel at their places.
    void AddCommonControls(QRect text, QRect start, QRect stop);
    // Runs one of the logic's handlers; the window closes when the logic asks.
    void Forward(const std::function<void(Host&)>& handler);

    static void Show(QLabel* label, const DialogControl& control);
    static void Show(QPushButton* button, const DialogControl& control);

    // Esc, and any other way the system closes the window, is the cancel button.
    void reject() override;

    TransferDialog& logic_;
    QtHost& host_;
    QLabel* ready_ = nullptr;
    QLabel* loading_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
};

} // namespace quillet::ui
