// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Opens the windows of the program as a user does and hands each one to a
// check while it is open, then closes it as Esc does.
#include "app/ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <functional>
#include <initializer_list>

namespace quillet::ui {

// Runs `open` and hands every dialog window that shows meanwhile to `look`,
// once for each object name in `seen`, which collects the names.
inline void LookAtWindowsOpenedBy(const std::function<void()>& open,
                                  const std::function<void(QDialog&)>& look, QSet<QString>& seen) {
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QDialog*>(w);
            if (!dialog || !w->isVisible() || seen.contains(w->objectName()))
                continue;
            seen << w->objectName();
            look(*dialog);
            QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
        }
    });
    watch.start(10);
    open();
    watch.stop();
}

// The same for the windows the main window's commands open, each command
// enabled and chosen in turn.
inline void LookAtWindowsOpenedBy(MainWindow& window, std::initializer_list<const char*> commands,
                                  const std::function<void(QDialog&)>& look, QSet<QString>& seen) {
    for (const char* command : commands) {
        QAction* action = window.Action(command);
        QVERIFY2(action, command);
        LookAtWindowsOpenedBy(
            [action] {
                action->setEnabled(true);
                action->trigger();
            },
            look, seen);
    }
}

} // namespace quillet::ui
