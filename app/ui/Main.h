#pragma once
// The main window: renders MainView and forwards its events to MainForm.
#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <map>
#include <string>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

namespace quillet {
struct Program;
struct Label;
class MainForm;
class Canvas;
} // namespace quillet

namespace quillet::ui {

class QtHost;

// A drawing area that shows a core Canvas pixel for pixel.
class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    CanvasWidget(const Canvas& canvas, QWidget* parent);
    // Repaints when the canvas changed since the last call.
    void Sync();

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const Canvas& canvas_;
    uint64_t shown_ = ~uint64_t{0};
    bool pressed_ = false;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Program& program, MainForm& form, QtHost& host);
    ~MainWindow() override;

    // Brings every control in line with MainView.
    void Render();

    QAction* Action(const std::string& name) const;
    QMenu* MenuOf(const std::string& name) const;

    // Runs one event of the core: never re-entered, nothing escapes, and the
    // window shows the outcome afterwards.
    void Forward(const std::function<void()>& event);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildLabels(QWidget* area);
    void BuildCells(QWidget* area);
    void BuildMenus();
    void CheckClosed();

    Program& p_;
    MainForm& form_;
    QtHost& host_;
    std::map<std::string, QAction*> actions_;
    std::map<std::string, QMenu*> menus_;
    std::map<const Label*, QLabel*> labels_;
    QLabel* detail_ = nullptr; // the interface detail: long lines are broken to fit
    std::vector<CanvasWidget*> cells_;
    QWidget* progress_ = nullptr;
    QTimer* signalTimer_ = nullptr;
    bool busy_ = false;
    bool hourglassShown_ = false;
};

} // namespace quillet::ui
