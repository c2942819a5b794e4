// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ui/QtHost.h"

#include "base/ui/Language.h"
#include "base/ui/Printing.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <ctime>

namespace quillet::ui {

namespace {

// Connects the program's dialog logic to Qt windows. Factories are registered by dialog name;
// RunModal finds one, makes the window, loads the logic, polls its timers and runs the window
// until the logic asks to close. Open modal windows form a stack, whose top is the parent of
// message boxes, file dialogs and further modals. Renderers redraw windows from the logic's state,
// and the hourglass flag keeps Qt's stack of override cursors in balance.
std::map<std::string, ModalWindowFactory>& Factories() {
    static std::map<std::string, ModalWindowFactory> factories;
    return factories;
}

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

// Exceptions must not pass through Qt's event loop, so whatever the event throws ends here as a
// message box.
void RunGuarded(const std::function<void()>& event) {
    QString text;
    try {
        event();
        return;
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QTr("Unexpected failure.");
    }
    QMessageBox::warning(QApplication::activeWindow(), QTrC("message box title", "Error!!"), text);
}

void ForwardDialogEvent(ModalWindow& window, ModalDialog& logic,
                        const std::function<void()>& event) {
    // The window is rendered even if the event failed, since the logic may have changed before it
    // threw. The close request is checked last, so it also takes effect after a failure.
    RunGuarded(event);
    RunGuarded([&window] { window.Render(); });
    if (logic.CloseRequested())
        window.done(QDialog::Accepted);
}

QString QtFilter(const std::string& filter) {
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Captions and patterns come in pairs: "Fonts|*.fnt;*.bin|All|*" becomes "Fonts (*.fnt
    // *.bin);;All (*)". A last part without a partner is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    // A filter without any "|" has no pair and goes to Qt unchanged.
    if (filters.isEmpty() && !filter.empty())
        filters << QString::fromStdString(filter);
    return filters.join(";;");
}

QString QtText(const std::string& text) {
    QString s = QString::fromStdString(text);
    s.replace("\r\n", "\n");
    return s;
}

QtHost::QtHost() = default;

QtHost::~QtHost() {
    // The override cursor belongs to the application and would otherwise stay after the host is
    // gone.
    if (hourglass_)
        QApplication::restoreOverrideCursor();
}

// The innermost modal window comes first, so a new box opens above it and not behind. A main
// window not shown yet is no parent.
QWidget* QtHost::DialogParent() const {
    if (!modals_.empty())
        return modals_.back();
    if (mainWindow_ && mainWindow_->isVisible())
        return mainWindow_;
    return nullptr;
}

MsgAnswer QtHost::MessageBox(const MessageBoxRequest& request) {
    QMessageBox box(QtIcon(request.icon), QString::fromStdString(request.title),
                    QtText(request.text), QMessageBox::NoButton, DialogParent());
    box.setObjectName("MessageBox");
    if (request.buttons == MsgButtons::YesNo) {
        QPushButton* yes = box.addButton(QMessageBox::Yes);
        QPushButton* no = box.addButton(QMessageBox::No);
        box.setDefaultButton(request.defaultButton == MsgAnswer::No ? no : yes);
        // Escape or closing the box counts as No, even where Yes is the default button.
        box.setEscapeButton(no);
    } else {
        QPushButton* ok = box.addButton(QMessageBox::Ok);
        box.setDefaultButton(ok);
        box.setEscapeButton(ok);
    }
    // The wait cursor must not hide the pointer from a question.
    const bool waiting = hourglass_;
    if (waiting)
        QApplication::restoreOverrideCursor();
    box.exec();
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    if (request.buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    return box.clickedButton() == box.button(QMessageBox::Yes) ? MsgAnswer::Yes : MsgAnswer::No;
}

FileDialogResult QtHost::FileDialog(const FileDialogRequest& request, bool save) {
    QFileDialog dialog(DialogParent(), QString::fromStdString(request.title),
                       QString::fromStdString(request.initialPath), QtFilter(request.filter));
    dialog.setObjectName(save ? "ComDialogSave" : "ComDialogOpen");
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(request.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    FileDialogResult result;
    // Cancelling leaves the result as it was made, without a path or a name.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return result;
    const QString path = dialog.selectedFiles().first();
    result.accepted = true;
    result.path = path.toStdString();
    result.name = QFileInfo(path).fileName().toStdString();
    return result;
}

FileDialogResult QtHost::OpenFileDialog(const FileDialogRequest& request) {
    return FileDialog(request, false);
}

FileDialogResult QtHost::SaveFileDialog(const FileDialogRequest& request) {
    return FileDialog(request, true);
}

void QtHost::AddRenderer(QWidget* owner, std::function<void()> render) {
    renderers_.push_back({owner, std::move(render)});
}

void QtHost::RemoveRenderer(QWidget* owner) {
    std::erase_if(renderers_, [owner](const Renderer& r) { return r.owner == owner; });
}

void QtHost::RenderAll() {
    // A renderer may add or remove renderers while it runs, which would upset a loop over the list
    // itself; the copy keeps the loop valid.
    const std::vector<Renderer> now = renderers_;
    for (const Renderer& r : now)
        r.render();
}

void QtHost::DoEvents() {
    // Drawn first, so that the events handled next include the repaints this asks for. Those
    // events can call back into the program before DoEvents returns.
    RenderAll();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

int64_t QtHost::NowMs() {
    return SteadyClock::Ms();
}

void QtHost::WaitUntil(int64_t deadlineMs) {
    SteadyClock::SleepUntil(deadlineMs);
}

LocalDateTime QtHost::LocalTime() {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // The C library counts years from 1900 and months from 0: 126 and 0 mean January 2026.
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

void QtHost::SetHourglass(bool on) {
    // Qt stacks override cursors, so a repeated call must not push or pop a second time.
    if (on == hourglass_)
        return;
    hourglass_ = on;
    if (on)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

PrintOutcome QtHost::Print(const PrintJob& job) {
    // The dialog and the printer must not take the pointer from the user.
    const bool waiting = hourglass_;
    if (waiting)
        QApplication::restoreOverrideCursor();
    PrintOutcome outcome = PrintWithDialog(DialogParent(), job);
    if (waiting)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    return outcome;
}

void QtHost::RegisterDialog(const std::string& name, ModalWindowFactory factory) {
    // Registering a name again replaces its earlier factory.
    Factories()[name] = std::move(factory);
}

void QtHost::RunModal(ModalDialog& dialog) {
    const auto found = Factories().find(dialog.DialogName());
    if (found == Factories().end()) {
        qWarning("no window for dialog %s", dialog.DialogName());
        return;
    }
    // A close request left from an earlier run would end this one before it is shown.
    dialog.ResetClose();
    // The guarded pointer turns null if the window is destroyed, which the later steps test for.
    QPointer<ModalWindow> window = found->second(dialog, *this, DialogParent());
    if (!window)
        return;
    // Closing must not delete the window, because it is still used after exec(); it is deleted at
    // the end of this function.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    // On the stack before Load, so that a message box opened while loading gets this window as its
    // parent.
    modals_.push_back(window);
    AddRenderer(window, [window] {
        if (window)
            window->Render();
    });

    try {
        dialog.Load(*this);
    } catch (...) {
        // A failed load ends the dialog: with the request set, exec() is skipped below.
        dialog.RequestClose();
    }
    window->Render();

    // The dialog's timers are polled on the same monotonic clock they were
    // started on; a tick that runs long (it may wait) is never re-entered.
    QTimer poll;
    bool firing = false;
    QObject::connect(&poll, &QTimer::timeout, window, [&] {
        // A tick that opens a message box runs an event loop in which this timer goes on firing;
        // the flag turns those calls away.
        if (firing || !window)
            return;
        firing = true;
        try {
            FireDueTimers(*this, dialog);
        } catch (...) {
            dialog.RequestClose();
        }
        firing = false;
        // The tick may have run other events, so the window is tested again before it is used.
        if (!window)
            return;
        window->Render();
        if (dialog.CloseRequested())
            window->done(QDialog::Accepted);
    });
    poll.start(10);

    // Logic that asks to close while loading never gets its window run.
    if (!dialog.CloseRequested())
        window->exec();
    poll.stop();

    // The renderer goes before the window it draws, and the window leaves the stack before
    // DialogParent is asked below, so that the focus returns to the one underneath.
    RemoveRenderer(window);
    modals_.pop_back();
    delete window.data();
    // Without a window manager nobody hands the focus back.
    if (QWidget* back = DialogParent())
        back->activateWindow();
}

} // namespace quillet::ui
