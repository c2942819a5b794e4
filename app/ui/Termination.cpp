// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Termination.h"

#include "app/MainForm.h"
#include "app/ui/Main.h"
#include "base/ui/QtHost.h"

#include <QApplication>
#include <QSessionManager>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace quillet::ui {

namespace {

int closeRequestPipe[2] = {-1, -1};

void RequestClose(int) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(closeRequestPipe[1], &byte, 1);
}

} // namespace

void CloseOnTermination(MainWindow& window, MainForm& form) {
    const auto terminate = [&window, &form] {
        RunGuarded([&form] { form.Form_Terminate(); });
        // A dialog that is open, or a command that is running, would keep
        // its own loop going: the data is safe, so the program ends here.
        if (window.Busy() || QApplication::activeModalWidget() ||
            QApplication::activePopupWidget()) {
            std::fflush(nullptr);
            std::_Exit(0);
        }
        window.close();
    };
    // The session manager asks first: the data is kept, the window closes.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &window,
                     [terminate](QSessionManager&) { terminate(); });
    if (pipe(closeRequestPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(closeRequestPipe[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [terminate] {
        char byte;
        [[maybe_unused]] const ssize_t got = read(closeRequestPipe[0], &byte, 1);
        terminate();
    });
    struct sigaction action {};
    action.sa_handler = RequestClose;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signal, &action, nullptr);
}

} // namespace quillet::ui
