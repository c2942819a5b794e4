// SPDX-License-Identifier: GPL-3.0-or-later
// Access keys, read from the running windows: within one menu no two items
// share a key, or the key only highlights them and runs nothing. The main
// window opens every window it can; whatever window shows gets its menus read.
#include "app/MainForm.h"
#include "app/ui/Main.h"
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "ui/AccessKeys.h"
#include "ui/EveryWindow.h"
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

using namespace quillet;
using namespace quillet::ui;

namespace {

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
        QSet<QString> seen;
        for (const char* command :
             {"MnuEditEdit", "MnuSetModelEdit", "MnuSetModel", "MnuSetInterface", "MnuHelpVersion",
              "MnuFileRead", "MnuFileVerify", "MnuFileImport", "MnuFileImportPicture"}) {
            const qsizetype before = seen.size();
            LookAtWindowsOpenedBy(
                *f.window, {command},
                [&](QDialog& w) {
                    itemsSeen[w.objectName()] = MenuItemCount(w);
                    clashes << AccessKeyClashes(w) << WindowKeyClashes(w);
                },
                seen);
            QVERIFY2(seen.size() == before + 1, command);
        }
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
