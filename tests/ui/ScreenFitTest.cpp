// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the program on the screen it runs on: run under Xvfb on a
// 1280x1024 screen at scale factor 2 and on a 1366x768 screen at scale 1. A
// window's frame or a control shown that reaches past the screen's free area
// fails, by window and control name.
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "base/ui/Controls.h"
#include "ui/EveryWindow.h"
#include "ui/MainFixture.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QDialog>
#include <QScreen>
#include <QtTest>

using namespace quillet;
using namespace quillet::ui;

namespace {

QString Place(const QRect& r) {
    return QString("%1x%2 at %3,%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y());
}

// A control by its object name, or by its kind inside the nearest named one.
QString NameOf(const QWidget& w, const QWidget& window) {
    if (!w.objectName().isEmpty())
        return w.objectName();
    for (const QWidget* up = w.parentWidget(); up && up != &window; up = up->parentWidget())
        if (!up->objectName().isEmpty())
            return QString("%1 in %2").arg(w.metaObject()->className(), up->objectName());
    return w.metaObject()->className();
}

// What of the window lies off the screen's free area: its frame, then every
// control shown. In a scrolled view only the part the view shows counts; the
// rest is a scroll away.
QStringList OffScreen(const QWidget& window) {
    const QRect free = window.screen()->availableGeometry();
    QStringList off;
    if (!free.contains(window.frameGeometry()))
        off << QString("%1: frame %2 is off the screen's %3")
                   .arg(window.objectName(), Place(window.frameGeometry()), Place(free));
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(&window))
            continue;
        QRect shown(w->mapToGlobal(QPoint(0, 0)), w->size());
        for (const QWidget* up = w->parentWidget(); up && up != &window; up = up->parentWidget()) {
            const auto* area = qobject_cast<const QAbstractScrollArea*>(up->parentWidget());
            if (area && area->viewport() == up)
                shown &= QRect(up->mapToGlobal(QPoint(0, 0)), up->size());
        }
        if (!shown.isEmpty() && !free.contains(shown))
            off << QString("%1/%2: %3 is off the screen's %4")
                       .arg(window.objectName(), NameOf(*w, window), Place(shown), Place(free));
    }
    return off;
}

// A path as deep as users keep their work, with a folder name too long for a line.
QString LongPath(const QString& under) {
    return under + "/projects/receipt-printers/2026/december/" + QString(80, 'g') +
           "/customer-orders/glyphs-for-the-new-shop-front.cgh";
}

} // namespace

class ScreenFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        qInfo("screen %dx%d at scale %g", free.width(), free.height(),
              QGuiApplication::primaryScreen()->devicePixelRatio());
    }

    void mainWindowFits_data() {
        QTest::addColumn<bool>("sampleLine");
        QTest::newRow("glyphs") << false;
        QTest::newRow("with the sample line") << true;
    }

    void mainWindowFits() {
        QFETCH(bool, sampleLine);
        MainFixture f;
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        if (sampleLine)
            f.window->Action("MnuViewSample")->trigger();
        QVERIFY(f.Find<QWidget>("FraSample")->isVisible() == sampleLine);
        const QStringList off = OffScreen(*f.window);
        QVERIFY2(off.isEmpty(), qPrintable(off.join('\n')));
    }

    void everyWindowFits_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window");
        const char* const windows[][3] = {
            {"title box", "MnuHelpVersion", "DlgTitle"},
            {"glyph editor", "MnuEditEdit", "DlgEdit"},
            {"model registration", "MnuSetModelEdit", "DlgMkMdl"},
            {"model selection", "MnuSetModel", "DlgModel"},
            {"interface", "MnuSetInterface", "DlgIF"},
            {"import from font", "MnuFileImport", "DlgImport"},
            {"import from picture", "MnuFileImportPicture", "DlgPicture"},
            {"write", "MnuFileWrite", "DlgWrite"},
            {"clear", "MnuFileFMemClear", "DlgWrite"},
            {"read", "MnuFileRead", "DlgRead"},
            {"verify", "MnuFileVerify", "DlgVerify"},
            {"save comments", "MnuFileSave", "DlgSave"},
            {"save as", "MnuFileSaveNew", "ComDialogSave"},
            {"open", "MnuFileOpen", "ComDialogOpen"},
            {"export", "MnuFileExport", "ComDialogSave"},
            {"print", "MnuFilePrint", "DlgPrint"},
        };
        for (const auto& w : windows)
            QTest::newRow(w[0]) << QString(w[1]) << QString(w[2]);
    }

    void everyWindowFits() {
        QFETCH(QString, command);
        QFETCH(QString, window);
        MainFixture f([](Program& p, Host&) {
            p.Main.Menu("MnuSetModelEdit").visible = true;
            p.Main.Menu("MnuFileSave").enabled = true;
        });
        f.p.CurrentFilePath = LongPath(f.dir.path()).toStdString();
        QStringList off;
        QSet<QString> seen;
        const QByteArray name = command.toLatin1();
        LookAtWindowsOpenedBy(
            *f.window, {name.constData()},
            [&](QDialog& dialog) {
                if (dialog.objectName() == window)
                    off << OffScreen(dialog);
            },
            seen);
        QVERIFY2(seen.contains(window), qPrintable(window + " did not open"));
        QVERIFY2(off.isEmpty(), qPrintable(off.join('\n')));
    }

    // A message box with a long message, as the program's errors show a path.
    void messageBoxFits() {
        MainFixture f;
        QStringList off;
        QSet<QString> seen;
        const std::string path = LongPath(f.dir.path()).toStdString();
        LookAtWindowsOpenedBy(
            [&] {
                f.host.MessageBox(
                    {"It failed to store the font data.\r\n\r\n" + path + "\r\n" + path, "Error!!",
                     MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
            },
            [&](QDialog& dialog) { off << OffScreen(dialog); }, seen);
        QVERIFY(seen.contains("MessageBox"));
        QVERIFY2(off.isEmpty(), qPrintable(off.join('\n')));
    }

    // A window the window system placed partly off the screen comes back
    // whole; one larger than the screen keeps its top left, where its title
    // bar can be taken.
    void aWindowIsBroughtBackOnTheScreen() {
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget window;
        window.setObjectName("Window");
        window.resize(free.width() / 2, free.height() / 2);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.move(free.right() - free.width() / 4, free.bottom() - free.height() / 4);
        QTRY_VERIFY(!free.contains(window.frameGeometry()));
        KeepOnScreen(&window);
        QTRY_VERIFY2(OffScreen(window).isEmpty(), qPrintable(OffScreen(window).join('\n')));

        window.resize(free.width() + 50, free.height() + 50);
        window.move(free.left() - 40, free.top() - 40);
        QTRY_COMPARE(window.frameGeometry().topLeft(), free.topLeft() - QPoint(40, 40));
        KeepOnScreen(&window);
        QTRY_COMPARE(window.frameGeometry().topLeft(), free.topLeft());
    }

    // A window not shown yet keeps room for a title bar; a dialog over a
    // window shown has its free room less that window's frame.
    void roomOnTheScreenLeavesTheFrame() {
        const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
        QWidget main;
        const QSize room = RoomOnScreen(&main);
        QCOMPARE(room.width(), free.width());
        QVERIFY2(room.height() < free.height() - 24, qPrintable(Place(QRect({}, room))));
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        QDialog over(&main);
        const QSize frame = main.frameGeometry().size() - main.geometry().size();
        QCOMPARE(RoomOnScreen(&over), frame.isEmpty() ? room : free.size() - frame);
    }
};

QTEST_MAIN(ScreenFitTest)
#include "ScreenFitTest.moc"
