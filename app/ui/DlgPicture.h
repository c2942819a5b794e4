// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/ui/QtHost.h"

#include <array>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace quillet {
class DlgPicture;
}

namespace quillet::ui {

class CanvasWidget;

// The picture import's window; the boxes write straight into the logic.
class DlgPictureWindow : public ModalWindow {
public:
    DlgPictureWindow(DlgPicture& logic, QtHost& host, QWidget* parent);
    void Render() override;
    DlgPicture& Logic() { return logic_; }

    static void Register();

protected:
    void reject() override;

private:
    void Event(const std::function<void()>& event);
    QLineEdit* Box(const char* name, QRect place, int maxLength,
                   const std::function<void(const std::string&)>& changed);

    DlgPicture& logic_;
    QtHost& host_;
    std::array<QRadioButton*, 2> kinds_{};
    QLineEdit* picture_;
    QLineEdit* cells_;
    QLineEdit* start_;
    QLabel* target_;
    std::array<QRadioButton*, 2> black_{};
    QLineEdit* threshold_;
    QCheckBox* invert_;
    CanvasWidget* preview_;
    QLabel* result_;
    QPushButton* ok_;
};

} // namespace quillet::ui
