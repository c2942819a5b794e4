// SPDX-License-Identifier: GPL-3.0-or-later
// The import dialog's window and the program's end by a signal, offscreen.
#include "app/DlgImport.h"
#include "app/Recovery.h"
#include "app/ui/DlgImport.h"
#include "app/ui/Registry.h"
#include "app/ui/Termination.h"
#include "base/ui/CanvasWidget.h"
#include "ui/MainFixture.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdlib>

using namespace quillet;
using namespace quillet::ui;

namespace {

// Drives the import dialog through the real main window, and ends the program with SIGTERM. The
// two import tests trigger the menu action, which does not return until the dialog closes, so a 10
// ms timer started beforehand finds the modal window, fills it and presses OK or Escape. What the
// import did is then read from the program state and the main window. The signal test builds
// program, form and window by hand instead, with its own folder and the running clock.
const QString kKnownDots = QString(QUILLET_TEST_DATA) + "/known-dots.bdf";

// Time moves on with every look at the clock, so the title box's timer fires.
class RunningClockHost : public QtHost {
public:
    int64_t now = 1'000'000;
    int64_t NowMs() override { return now += 50; }
    // The larger value wins, so a deadline already passed, such as 1'000'000 when now is
    // 1'000'050, cannot turn the clock back.
    void WaitUntil(int64_t deadlineMs) override { now = std::max(now, deadlineMs); }
};

template <class T> T* Child(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class DlgImportWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { RegisterWindows(); }

    void namesLayoutAndAnImportThroughTheMenu() {
        MainFixture f;
        // Codes start at 80h, so index 0x10 is code 90h, the value TxtStart must offer.
        f.p.SelectedIndex = 0x10;
        bool checked = false;
        QTimer poll;
        // A failing QVERIFY in here only leaves the lambda, so checked, set near its end, tells
        // the test that every check was reached.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // The cast gives null while no modal window, or one of another kind, is up; the next
            // tick tries again.
            auto* w = dynamic_cast<DlgImportWindow*>(f.host.CurrentModal());
            if (!w)
                return;
            poll.stop();
            QVERIFY(IsFixedDialog(*w, "DlgImport", "Import from font"));
            for (const char* name :
                 {"LblFontFile", "TxtFontFile", "CmdBrowse", "LblCharacters", "OptCharacters(0)",
                  "OptCharacters(1)", "OptCharacters(2)", "TxtCharacters", "LblStart", "TxtStart",
                  "LblTarget", "ChkKeepPositions", "LblSize", "TxtSize", "PicPreview", "LblResult",
                  "CmdOK", "CmdCancel"})
                QVERIFY2(w->findChild<QWidget*>(name), name);
            QCOMPARE(Child<QLineEdit>(*w, "TxtStart")->text(), QString("90"));
            QVERIFY(Child<QRadioButton>(*w, "OptCharacters(0)")->isChecked());
            auto* ok = Child<QPushButton>(*w, "CmdOK");
            QVERIFY(ok->isDefault());
            QVERIFY(!ok->isEnabled());
            QCOMPARE(Child<QWidget>(*w, "PicPreview")->size(),
                     QSize(DlgImport::kPreviewWidth, DlgImport::kPreviewHeight));
            // Everything sits inside the window.
            for (QWidget* child : w->findChildren<QWidget*>())
                QVERIFY2(w->rect().contains(child->geometry()), qPrintable(child->objectName()));

            QTest::keyClicks(Child<QLineEdit>(*w, "TxtFontFile"), kKnownDots);
            QTest::keyClicks(Child<QLineEdit>(*w, "TxtCharacters"), "A\u00A3");
            // OK was off while the fields were empty; a font file and two characters turn it on.
            QVERIFY(ok->isEnabled());
            QCOMPARE(Child<QLabel>(*w, "LblResult")->text(),
                     QString("2 characters into codes 90h to 91h."));
            // The preview widget shows the logic's canvas: the cell of 90h is cyan.
            const QImage shown = Child<QWidget>(*w, "PicPreview")->grab().toImage();
            QCOMPARE(shown.pixelColor(DlgImport::CellX(0x10) + 3, DlgImport::CellY(0x10) + 3),
                     QColor(0, 255, 255));
            // QUILLET_SCREENSHOT is taken as a folder here, since a file name is appended; when it
            // is unset no picture is saved.
            if (const char* path = std::getenv("QUILLET_SCREENSHOT"))
                w->grab().save(QString(path) + "/DlgImport.png");
            checked = true;
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        poll.start(10);
        f.window->Action("MnuFileImport")->trigger();
        QVERIFY(checked);
        QCOMPARE(f.p.EditMark(0x10, 0), '1');
        QVERIFY(f.p.ModifiedFlag);
        // With the imported glyphs not yet saved, the model entry must be off.
        QVERIFY(!f.window->Action("MnuSetModel")->isEnabled());
        QCOMPARE(f.Label("LblMessage"),
                 QString(" Imported 2 characters of known-dots.bdf into 90h to 91h"));
        // The cell shows the glyph: red dots on cyan.
        const QImage cell = f.Find<QWidget>("PicFont(16)")->grab().toImage();
        // One red pixel is enough, so the check holds wherever the glyph's dots fall in the cell.
        bool red = false;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                red = red || cell.pixelColor(x, y) == QColor(255, 0, 0);
        QVERIFY(red);
    }

    void escapeCancelsTheImport() {
        MainFixture f;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* w = dynamic_cast<DlgImportWindow*>(f.host.CurrentModal())) {
                poll.stop();
                QTest::keyClicks(Child<QLineEdit>(*w, "TxtFontFile"), kKnownDots);
                QTest::keyClicks(Child<QLineEdit>(*w, "TxtCharacters"), "A");
                // Both fields are filled by now, so Escape has an import to drop: cell 0 must stay
                // unmarked.
                QTest::keyClick(w, Qt::Key_Escape);
            }
        });
        poll.start(10);
        f.window->Action("MnuFileImport")->trigger();
        QCOMPARE(f.p.EditMark(0, 0), '0');
        QVERIFY(!f.p.ModifiedFlag);
    }

    // SIGTERM with unsaved glyphs: no question, the glyphs in the recovery
    // files, the settings written, the window closed.
    void terminationKeepsTheEditsWithoutAQuestion() {
        QTemporaryDir dir;
        QFile models(dir.filePath("Models.Dat"));
        QVERIFY(models.open(QIODevice::WriteOnly));
        // The table has a header line and no records, and the form must still load unlocked.
        models.write("QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
        models.close();
        Program p;
        RunningClockHost host;
        MainForm form(p, host);
        LaunchInfo launch{dir.filePath("quillet").toStdString(), ""};
        // Set before Form_Load, the token gives the recovery files the names looked up below.
        launch.recoveryToken = "7-signal";
        form.Form_Load(launch);
        QVERIFY(!form.Locked());
        MainWindow window(p, form, host);
        host.SetMainWindow(&window);
        window.Render();
        window.show();
        p.FontData[5][2][3] = '1';
        p.ModifiedFlag = true;
        p.WaitTime = 45;
        // This must come before the raise: without a handler, SIGTERM ends the process by default.
        CloseOnTermination(window, form);
        ::raise(SIGTERM);
        // The macro runs the event loop while it waits, so a close that comes after raise has
        // returned is still seen.
        QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 20000);
        QVERIFY(form.Closed());
        QVERIFY(!QApplication::activeModalWidget());
        const QString prefix = dir.filePath(QString(kRecoveryPrefix) + "7-signal");
        QVERIFY(QFile::exists(prefix + "-A.cgh"));
        QVERIFY(QFile::exists(prefix + "-B.cgh"));
        QFile ini(dir.filePath("Quillet.INI"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        QVERIFY(ini.readAll().contains("WaitTime =  45"));
        // The glyph line of code 85h holds the dot (column 4, row 2: byte 10, bit 6).
        QFile a(prefix + "-A.cgh");
        QVERIFY(a.open(QIODevice::ReadOnly));
        // Three bytes a column put columns 1 to 3 in bytes 1 to 9, so nine zero bytes come first;
        // 40h is bit 6 of byte 10.
        QVERIFY(a.readAll().contains("HD 00000000000000000040"));
    }
};

QTEST_MAIN(DlgImportWindowTest)
#include "DlgImportWindowTest.moc"
