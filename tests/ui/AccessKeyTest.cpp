// SPDX-License-Identifier: GPL-3.0-or-later
// Access keys, read from the running windows: within one menu no two items
// share a key, or the key only highlights them and runs nothing. The main
// window opens every window it can; whatever window shows gets its menus read.
#include "app/MainForm.h"
#include "app/ui/Main.h"
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "ui/MainFixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>

#include <map>

using namespace quillet;
using namespace quillet::ui;

namespace {

// "window/menu: Alt+X for A, B" for every key that two items of one menu share.
QStringList AccessKeyClashes(const QWidget& window) {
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
QStringList WindowKeyClashes(const QWidget& window) {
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

// How many item captions the window's menus hold: proof that menus were read.
int MenuItemCount(const QWidget& window) {
    int count = 0;
    for (const QMenu* menu : window.findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            count += !a->isSeparator();
    return count;
}

} // namespace

class AccessKeyTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    void noTwoItemsOfOneMenuShareAnAccessKey() {
        // The administrator's items and the recent files shown too.
        MainFixture f([](Program& p, Host&) {
            for (const char* name : {"MnuSetModelEdit", "MnuSetModelEditSepa", "MnuSetCareerClr"})
                p.Main.Menu(name).visible = true;
        });
        QStringList clashes = AccessKeyClashes(*f.window);
        clashes << WindowKeyClashes(*f.window);
        QVERIFY(MenuItemCount(*f.window) > 40);

        // Every window the main window opens is read while it shows, then closed.
        QMap<QString, int> itemsSeen;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* dialog = qobject_cast<QDialog*>(w);
                if (!dialog || !w->isVisible() || itemsSeen.contains(w->objectName()))
                    continue;
                itemsSeen[w->objectName()] = MenuItemCount(*w);
                clashes << AccessKeyClashes(*w) << WindowKeyClashes(*w);
                QTimer::singleShot(0, dialog, [dialog] { dialog->reject(); });
            }
        });
        watch.start(10);
        for (const char* command :
             {"MnuEditEdit", "MnuSetModelEdit", "MnuSetModel", "MnuSetInterface", "MnuHelpVersion",
              "MnuFileRead", "MnuFileVerify", "MnuFileImport", "MnuFileImportPicture"}) {
            const int before = itemsSeen.size();
            f.window->Action(command)->trigger();
            QVERIFY2(itemsSeen.size() == before + 1, command);
        }
        watch.stop();
        QVERIFY2(itemsSeen.value("DlgEdit") > 10, "the glyph editor's menu was not read");
        QVERIFY2(itemsSeen.value("DlgMkMdl") > 1, "the registration window's menu was not read");
        QVERIFY2(clashes.isEmpty(), qPrintable(clashes.join("\n")));
    }

    // The clash check itself: two items on one key are found, "&&" is no key.
    void aSharedKeyIsFound() {
        QWidget window;
        window.setObjectName("W");
        auto* bar = new QMenuBar(&window);
        QMenu* file = bar->addMenu("&File");
        file->addAction("E&xport ...");
        file->addAction("Save && &close");
        file->addAction("E&xit");
        QCOMPARE(AccessKeyClashes(window), QStringList({"W/&File: Alt+X for E&xport ..., E&xit"}));
        file->actions().first()->setText("&Export ...");
        QVERIFY(AccessKeyClashes(window).isEmpty());
    }

    // The window's own keys: a clash between a button and a label, a label
    // standing for a control without a key and a submenu item without one.
    void aWindowKeyClashOrAMissingKeyIsFound() {
        QWidget window;
        window.setObjectName("W");
        auto* bar = new QMenuBar(&window);
        QMenu* set = bar->addMenu("&Set");
        QMenu* waits = set->addMenu("&Wait");
        waits->addAction("3 sec.");
        auto* label = new QLabel("&Port", &window);
        label->setBuddy(new QLineEdit(&window));
        auto* other = new QLabel("Baud", &window);
        other->setBuddy(new QLineEdit(&window));
        new QPushButton("&Print", &window);
        QCOMPARE(WindowKeyClashes(window),
                 QStringList(
                     {"W: no key for Baud", "W: no key for 3 sec.", "W: Alt+P for &Port, &Print"}));
        other->setText("&Baud");
        waits->actions().first()->setText("&3 sec.");
        label->setText("P&ort");
        QVERIFY(WindowKeyClashes(window).isEmpty());
    }

    // Alt+F opens the File menu and X runs Exit: the window closes.
    void altFThenXExits() {
        MainFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_F, Qt::AltModifier);
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QCOMPARE(menu, f.window->MenuOf("MnuFile"));
        QTest::keyClick(menu, Qt::Key_X);
        QTRY_VERIFY(!f.window->isVisible());
        QVERIFY(f.form.Closed());
        QVERIFY(QFile::exists(f.dir.filePath("Quillet.INI")));
    }
};

QTEST_MAIN(AccessKeyTest)
#include "AccessKeyTest.moc"
