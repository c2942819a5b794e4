// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window: renders MainView and forwards its events to MainForm.
#include "base/ui/CanvasWidget.h"

#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QMenu;
class QScrollArea;
class QTimer;

namespace quillet {
struct Program;
struct Label;
class MainForm;
} // namespace quillet

namespace quillet::ui {

class GlyphGrid;
class QtHost;

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Program& program, MainForm& form, QtHost& host);
    ~MainWindow() override;

    // Brings every control in line with MainView.
    void Render();

    QAction* Action(const std::string& name) const;
    QMenu* MenuOf(const std::string& name) const;
    // The control that takes the keys for the cells.
    GlyphGrid* Grid() const { return grid_; }

    // Runs one event of the core: never re-entered, nothing escapes, and the
    // window shows the outcome afterwards.
    void Forward(const std::function<void()>& event);
    // A command of the core is running (and letting events run).
    bool Busy() const { return busy_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLabels(QWidget* area);
    void BuildCells(QWidget* area);
    void BuildMenus();
    // The sample line under the grid, shown by View > "Sa&mple text".
    QWidget* BuildSample(QWidget* parent);
    void RenderSample();
    // The window's size: the body whole, or scrolled where the screen is smaller.
    void FitToScreen();
    void CheckClosed();

    Program& p_;
    MainForm& form_;
    QtHost& host_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    std::map<const Label*, QLabel*> labels_;
    QLabel* detail_ = nullptr; // the interface detail: long lines are broken to fit
    std::vector<CanvasWidget*> cells_;
    GlyphGrid* grid_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* sample_ = nullptr;
    QLineEdit* sampleText_ = nullptr;
    QSpinBox* sampleDot_ = nullptr;
    CanvasWidget* sampleCanvas_ = nullptr;
    QWidget* progress_ = nullptr;
    QTimer* signalTimer_ = nullptr;
    bool busy_ = false;
    bool ticking_ = false;
    bool hourglassShown_ = false;
};

} // namespace quillet::ui
