// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Access keys read from a running window, for the tests in English and in
// every translation alike.
#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QWidget>

#include <map>

namespace quillet::ui {

// "window/menu: Alt+X for A, B" for every key that two items of one menu share.
inline QStringList AccessKeyClashes(const QWidget& window) {
    QStringList clashes;
    auto check = [&](const QString& menu, const QList<QAction*>& actions) {
        std::map<QString, QStringList> byKey;
        for (QAction* a : actions) {
            if (a->isSeparator())
                continue;
            const QKeySequence key = QKeySequence::mnemonic(a->text());
            if (!key.isEmpty())
                byKey[key.toString()] << a->text();
        }
        for (const auto& [key, items] : byKey)
            if (items.size() > 1)
                clashes << window.objectName() + "/" + menu + ": " + key + " for " +
                               items.join(", ");
    };
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        check(bar->objectName(), bar->actions());
    for (const QMenu* menu : window.findChildren<QMenu*>())
        check(menu->title(), menu->actions());
    return clashes;
}

// "window: Alt+X for A, B" for every key that two of the window's own controls
// share (buttons, boxes, options, labels standing for a control, frames and
// the menu bar's titles), and "window: no key for A" for a label standing
// for a control and a submenu's item without one.
inline QStringList WindowKeyClashes(const QWidget& window) {
    std::map<QString, QStringList> byKey;
    QStringList missing;
    auto add = [&](const QString& caption, bool needsKey) {
        const QKeySequence key = QKeySequence::mnemonic(caption);
        if (!key.isEmpty())
            byKey[key.toString()] << caption;
        else if (needsKey)
            missing << window.objectName() + ": no key for " + caption;
    };
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&window))
            continue;
        if (const auto* button = qobject_cast<const QAbstractButton*>(w))
            add(button->text(), false);
        else if (const auto* label = qobject_cast<const QLabel*>(w); label && label->buddy())
            add(label->text(), true);
        else if (const auto* frame = qobject_cast<const QGroupBox*>(w))
            add(frame->title(), false);
    }
    for (const QMenuBar* bar : window.findChildren<QMenuBar*>())
        for (QAction* a : bar->actions())
            add(a->text(), true);
    // Items of menus inside menus; clashes among them are a menu's own.
    for (const QMenu* menu : window.findChildren<QMenu*>()) {
        const QList<QObject*> holders = menu->menuAction()->associatedObjects();
        if (holders.isEmpty() || !qobject_cast<QMenu*>(holders.first()))
            continue;
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && QKeySequence::mnemonic(a->text()).isEmpty())
                missing << window.objectName() + ": no key for " + a->text();
    }
    QStringList clashes = missing;
    for (const auto& [key, captions] : byKey)
        if (captions.size() > 1)
            clashes << window.objectName() + ": " + key + " for " + captions.join(", ");
    return clashes;
}

} // namespace quillet::ui
