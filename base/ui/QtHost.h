// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host services on Qt: real message boxes and file dialogs, the event
// loop, the wait cursor and modal windows for the core's dialog logic.
#include "base/Host.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

class QWidget;

namespace quillet::ui {

class QtHost;

// The Qt window of a modal dialog: renders its logic's state on request.
class ModalWindow : public QDialog {
public:
    using QDialog::QDialog;
    virtual void Render() = 0;
};

using ModalWindowFactory = std::function<ModalWindow*(ModalDialog&, QtHost&, QWidget* parent)>;

// Runs one event of the core. A failure the command did not report itself
// still reaches the user ("Error!!"), and never leaves the event handler.
void RunGuarded(const std::function<void()>& event);

// Runs one event of a dialog's logic guarded, shows the outcome in its window
// and closes the window when the logic asked to close.
void ForwardDialogEvent(ModalWindow& window, ModalDialog& logic,
                        const std::function<void()>& event);

// "Text (*.a)|*.a|..." pairs as a Qt name filter list.
QString QtFilter(const std::string& filter);

// CR LF of message texts as the line breaks Qt shows.
QString QtText(const std::string& text);

class QtHost : public Host {
public:
    QtHost();
    ~QtHost() override;

    MsgAnswer MessageBox(const MessageBoxRequest& request) override;
    FileDialogResult OpenFileDialog(const FileDialogRequest& request) override;
    FileDialogResult SaveFileDialog(const FileDialogRequest& request) override;
    void DoEvents() override;
    int64_t NowMs() override;
    void WaitUntil(int64_t deadlineMs) override;
    LocalDateTime LocalTime() override;
    void SetHourglass(bool on) override;
    void RunModal(ModalDialog& dialog) override;
    PrintOutcome Print(const PrintJob& job) override;

    // Windows whose Render runs before every event pass, so that the screen
    // shows the core's state while a command runs.
    void AddRenderer(QWidget* owner, std::function<void()> render);
    void RemoveRenderer(QWidget* owner);
    void RenderAll();

    // The window that owns dialogs and message boxes.
    void SetMainWindow(QWidget* window) { mainWindow_ = window; }
    QWidget* DialogParent() const;

    static void RegisterDialog(const std::string& name, ModalWindowFactory factory);
    // Window(Logic&, QtHost&, QWidget* parent) becomes the window of the dialogs named `name`.
    template <class Window, class Logic> static void RegisterWindow(const std::string& name) {
        RegisterDialog(name, [](ModalDialog& d, QtHost& host, QWidget* parent) -> ModalWindow* {
            return new Window(static_cast<Logic&>(d), host, parent);
        });
    }

    // The window of the modal dialog open now (the innermost), or null.
    ModalWindow* CurrentModal() const { return modals_.empty() ? nullptr : modals_.back(); }

private:
    FileDialogResult FileDialog(const FileDialogRequest& request, bool save);

    struct Renderer {
        QWidget* owner;
        std::function<void()> render;
    };
    std::vector<Renderer> renderers_;
    std::vector<ModalWindow*> modals_;
    QWidget* mainWindow_ = nullptr;
    bool hourglass_ = false;
};

} // namespace quillet::ui
