// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The glyph editor's window: renders DlgEdit and forwards its events to it.
#include "base/NavKeys.h"
#include "base/ui/CanvasWidget.h"
#include "base/ui/QtHost.h"

#include <functional>
#include <map>
#include <string>

class QAction;
class QLabel;
class QMenu;

namespace quillet {
class DlgEdit;
struct Label;
} // namespace quillet

namespace quillet::ui {

// The editor's canvas: every press, move and release goes to the logic with
// the buttons held, in canvas pixels. One that takes the focus also passes
// on the grid keys but Enter, and frames the dot cursor while focused.
class EditCanvas : public CanvasWidget {
    Q_OBJECT
public:
    EditCanvas(Canvas& canvas, QWidget* parent);

    // The canvas that edits the glyph's dots: a screen reader sees it as a
    // table of the editable dots, one cell a dot, the cursor's dot focused.
    void ShowDotsOf(const DlgEdit& logic);
    const DlgEdit* Dots() const { return dots_; }
    QPoint CursorDot() const { return cursor_; }
    // The index among the table's cells of the dot (column, row), both from 1.
    int DotIndex(QPoint dot) const;
    // Tells a screen reader that the cursor's dot now reads otherwise.
    void AnnounceCursorDot(bool moved);

    // The dot (column, row) under the keyboard cursor.
    void SetCursorDot(QPoint dot);
    // The cursor's frame in widget pixels: two pixels wide, in the white
    // between the grid line and the dot's square, so that it shows on a set
    // dot and on a clear one.
    QRect CursorFrame() const;

signals:
    void mouseDown(int buttons, QPointF at);
    void mouseMove(int buttons, QPointF at);
    void mouseUp(int buttons);
    void keyPressed(quillet::NavKey key);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // A quick second press is a press like any other.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint cursor_;
    const DlgEdit* dots_ = nullptr;
    QString cursorName_;
};

class DlgEditWindow : public ModalWindow {
    Q_OBJECT
public:
    DlgEditWindow(DlgEdit& logic, QtHost& host, QWidget* parent);
    void Render() override;

    QAction* Action(const std::string& name) const;
    QMenu* EditMenu() const { return menu_; }

    static void Register();

protected:
    // Esc is Cancel; the close box closes without carrying anything over.
    void reject() override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Forward(const std::function<void()>& event);
    QLabel* AddLabel(const char* name, QRect place, Qt::Alignment align);
    void BuildMenu();
    // The window as a screen reader names it: its caption and the code edited.
    QString SpokenName() const;

    DlgEdit& logic_;
    QtHost& host_;
    QWidget* area_ = nullptr;
    QMenu* menu_ = nullptr;
    std::map<std::string, QAction*> actions_;
    std::map<const Label*, QLabel*> labels_;
    std::vector<CanvasWidget*> canvases_;
    EditCanvas* canvas_ = nullptr;
    bool centred_ = false;
};

} // namespace quillet::ui
