// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the windows of the two import dialogs share: the first code box, the
// preview, the result line and OK / Cancel below it.
#include "base/ui/QtHost.h"

#include <QRect>

#include <functional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quillet {
class CellImportDialog;
}

namespace quillet::ui {

class CanvasWidget;

class CellImportWindow : public ModalWindow {
public:
    CellImportWindow(CellImportDialog& logic, QtHost& host, QWidget* parent, const char* name,
                     const std::string& caption);

protected:
    // Esc and the window's close button act as Cancel.
    void reject() override;

    void Event(const std::function<void()>& event);
    QLabel* Label(const std::string& text, const char* name, QRect place);
    // A line box whose edits reach the logic as `changed`.
    QLineEdit* Box(const char* name, QRect place, int maxLength,
                   const std::function<void(const std::string&)>& changed);
    QPushButton* BrowseButton(QRect place, const std::function<void()>& clicked);
    // The first code box and, right of it, the font and model it goes to.
    void AddStart(QRect label, QRect box, QRect target);
    // The preview at (previewX, previewY); the result and the buttons below it,
    // as wide as the window's inner part from left to right.
    void AddPreviewAndButtons(int left, int right, int previewX, int previewY);
    // Shows the shared part of the logic's state.
    void RenderShared();
    static void Sync(QLineEdit* box, const std::string& text);

    QtHost& host_;
    QLineEdit* start_ = nullptr;

private:
    CellImportDialog& shared_;
    QLabel* target_ = nullptr;
    CanvasWidget* preview_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace quillet::ui
