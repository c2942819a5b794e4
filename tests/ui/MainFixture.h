// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window over a program started on the Standard model (the title
// box left out: its pauses are covered by the core's tests), and the checks
// every dialog window shares.
#include "app/MainForm.h"
#include "app/ui/Main.h"
#include "base/Program.h"
#include "support/Models.h"
#include "ui/VirtualClockHost.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace quillet::ui {

// `Clock` is the host: a VirtualClockHost or one built on it.
template <class Clock> struct BasicMainFixture {
    QTemporaryDir dir;
    Program p;
    Clock host;
    MainForm form{p, host};
    std::unique_ptr<MainWindow> window;

    // `prepare` runs on the started program before the window is made.
    explicit BasicMainFixture(const std::function<void(Program&, Host&)>& prepare = {}) {
        p.ProgramFolder = dir.path().toStdString();
        test::StartOnStandard(p, host);
        if (prepare)
            prepare(p, host);
        window = std::make_unique<MainWindow>(p, form, host);
        window->Render();
        window->show();
    }
    template <class T> T* Find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
    QString Label(const char* name) const { return Find<QLabel>(name)->text(); }
};
using MainFixture = BasicMainFixture<VirtualClockHost>;

// A modal dialog with its documented name and caption, of a fixed size and
// without minimise or maximise buttons.
inline bool IsFixedDialog(const QWidget& w, const char* name, const char* caption) {
    return w.objectName() == name && w.windowTitle() == caption &&
           w.minimumSize() == w.maximumSize() && w.isModal() &&
           !(w.windowFlags() & Qt::WindowMaximizeButtonHint) &&
           !(w.windowFlags() & Qt::WindowMinimizeButtonHint);
}

} // namespace quillet::ui
