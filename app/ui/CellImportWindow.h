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
class QScrollArea;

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
    // The preview grid at (previewX, previewY) in a part that scrolls, as wide
    // as the window's inner part from left to right; the result and the buttons
    // below it. The window is as tall as the preview needs, with `extraHeight`
    // for what the dialog shows above the grid, unless the screen it opens on
    // has less room: then the preview scrolls.
    void AddPreviewAndButtons(int left, int right, int previewX, int previewY, int extraHeight = 0);
    // What scrolls: the dialog's own part at its top, the grid below it.
    QWidget* PreviewContent() const { return content_; }
    // The grid `top` pixels down the scrolled part; the scrolled part at least
    // `width` wide.
    void PlaceGrid(int top, int width);
    // The grid's left edge in the scrolled part.
    int GridX() const { return gridX_; }
    // Keeps the whole frame on the screen, below its top edge where it can.
    void showEvent(QShowEvent* event) override;
    // Shows the shared part of the logic's state.
    void RenderShared();
    static void Sync(QLineEdit* box, const std::string& text);

    QtHost& host_;
    QLineEdit* start_ = nullptr;

private:
    CellImportDialog& shared_;
    QLabel* target_ = nullptr;
    QScrollArea* previewArea_ = nullptr;
    QWidget* content_ = nullptr;
    int gridX_ = 0;
    CanvasWidget* preview_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* ok_ = nullptr;
};

} // namespace quillet::ui
