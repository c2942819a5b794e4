// SPDX-License-Identifier: GPL-3.0-or-later
// A whole session without the mouse, through the real windows: open a file,
// select C3h with the arrows, draw on it in the editor and Set, copy it to
// C4h, write the glyphs to the virtual printer on the parallel port and
// verify them, every step a key press.
#include "app/ui/GlyphGrid.h"
#include "app/ui/Registry.h"
#include "fontcore/HexFontFile.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "ui/MainFixture.h"
#include "ui/ScriptedUser.h"

#include "VirtualPrinters.h"

#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

using namespace quillet;
using namespace quillet::ui;

namespace {

// Each pass of a wait loop costs a millisecond of virtual time. The link
// lets events run several times a byte; one pass in 64 lets the windows run
// here (how they paint during a transfer is the transfer dialogs' tests'
// business), so that 256 glyphs go out and come back in a few seconds.
class SessionHost final : public VirtualClockHost {
public:
    void DoEvents() override {
        now += 1;
        if (++passes_ % 64 == 0)
            QtHost::DoEvents();
    }

private:
    int64_t passes_ = 0;
};

constexpr uint32_t kFontA = 0x6000; // Standard: 36 bytes a glyph
constexpr int kC3 = 0x43, kC4 = 0x44;

// A key as the user presses it: to whatever has the focus in the window.
void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && window.isAncestorOf(target) ? target : &window, key, mods);
}

// A desktop gives the main window back its activation when a dialog closes
// (the offscreen platform leaves that to the test); the keys go to the grid
// again.
void BackToMain(QMainWindow& main) {
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(QApplication::focusWidget(), static_cast<MainWindow&>(main).Grid());
}

// A menu item by its access keys: Alt and the menu's letter, then the item's.
void Menu(QWidget& window, Qt::Key menu, Qt::Key item) {
    QTest::keyClick(&window, menu, Qt::AltModifier);
    QWidget* popup = QApplication::activePopupWidget();
    QVERIFY2(popup, "the menu did not open");
    QTest::keyClick(popup, item);
}

} // namespace

class KeyboardSessionTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    void aWholeSessionWithoutTheMouse() {
        test::ParallelPrinter printer;
        QTemporaryDir files;
        const QString path = files.filePath("shop.cgh");
        BasicMainFixture<SessionHost> f([&](Program& p, Host& host) {
            p.Interface = kInterfaceParallel;
            p.LPTBidirection = true;
            printer.Attach(p);
            ApplyInterfaceConfig(p, host);
            // The file holds one dot of C3h, at row 3, column 12.
            Program source = p;
            source.FontData[kC3][3] = "000000000001000000000000";
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray::fromStdString(FontFileText(source, "; shop")));
            QFile map(files.filePath("shop.map"));
            QVERIFY(map.open(QIODevice::WriteOnly));
            map.write("C3h  U+00C3  \xC3\x83\r\n");
        });
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        MainWindow& main = *f.window;

        // Open: Ctrl+O, the file's path typed into the open dialog, Enter.
        ScriptedUser opening({{"ComDialogOpen", [&](QWidget& w) {
                                   QTest::keyClicks(QApplication::focusWidget(), path);
                                   Press(w, Qt::Key_Return);
                               }}});
        Press(main, Qt::Key_O, Qt::ControlModifier);
        QVERIFY(opening.Done());
        QCOMPARE(f.p.CurrentFilePath, path.toStdString());
        QCOMPARE(f.p.FontData[kC3][3].substr(0, 12), std::string("000000000001"));
        BackToMain(main);

        // C3h: into the grid, four rows down, three cells on.
        for (Qt::Key key : {Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                            Qt::Key_Right, Qt::Key_Right, Qt::Key_Right})
            Press(main, key);
        QCOMPARE(f.p.SelectedIndex, kC3);
        QCOMPARE(f.Label("LblMessage"), QString(" select font = C3h"));
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.window->Grid());
        QCOMPARE(grid->focusChild()->text(QAccessible::Name), QString("C3h, \u00C3"));

        // The editor: dots (1,1), (2,1) and (2,2), then Enter for Set.
        ScriptedUser editing({{"DlgEdit", [&](QWidget& w) {
                                   for (Qt::Key key : {Qt::Key_Space, Qt::Key_Right, Qt::Key_Space,
                                                       Qt::Key_Down, Qt::Key_Space})
                                       Press(w, key);
                                   Press(w, Qt::Key_Return);
                               }}});
        Press(main, Qt::Key_Return);
        QVERIFY(editing.Done());
        BackToMain(main);
        const std::string drawn = f.p.FontData[kC3][1].substr(0, 12) + "|" +
                                  f.p.FontData[kC3][2].substr(0, 12) + "|" +
                                  f.p.FontData[kC3][3].substr(0, 12);
        QCOMPARE(drawn, std::string("110000000000|010000000000|000000000001"));
        QCOMPARE(grid->focusChild()->text(QAccessible::Name), QString("C3h, \u00C3, edited"));

        // Copy it to C4h.
        Press(main, Qt::Key_C, Qt::ControlModifier);
        Press(main, Qt::Key_Right);
        Press(main, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(f.p.SelectedIndex, kC4);
        for (int r = 1; r <= 24; ++r)
            QCOMPARE(f.p.FontData[kC4][r].substr(0, 12), f.p.FontData[kC3][r].substr(0, 12));

        // File > Write data, START by Enter.
        ScriptedUser writing({{"DlgWrite", [&](QWidget& w) { Press(w, Qt::Key_Return); }}});
        Menu(main, Qt::Key_F, Qt::Key_W);
        QTRY_VERIFY_WITH_TIMEOUT(writing.Done() && !f.host.CurrentModal(), 60000);
        BackToMain(main);
        QCOMPARE(f.Label("LblMessage"), QString(" End of loading"));
        // Column scan, top dot in bit 7: columns 1 and 2, column 12 at row 3.
        std::vector<uint8_t> expected(36, 0);
        expected[0] = 0x80;
        expected[3] = 0xC0;
        expected[33] = 0x20;
        QCOMPARE(printer.Nv(kFontA + 36 * kC3, 36), expected);
        QCOMPARE(printer.Nv(kFontA + 36 * kC4, 36), expected);

        // File > Verify data, START by Enter, the report closed by Enter.
        QString report;
        ScriptedUser verifying({{"DlgVerify", [&](QWidget& w) { Press(w, Qt::Key_Return); }},
                                {"MessageBox", [&](QWidget& w) {
                                     report = static_cast<QMessageBox&>(w).text();
                                     Press(w, Qt::Key_Return);
                                 }}});
        Menu(main, Qt::Key_F, Qt::Key_V);
        QTRY_VERIFY_WITH_TIMEOUT(verifying.Done() && !f.host.CurrentModal(), 60000);
        QVERIFY2(report.startsWith("Every glyph read back is the same as in its cell."),
                 qPrintable(report));
        QVERIFY(!f.p.VerifyMark[kC3][0] && !f.p.VerifyMark[kC4][0]);
    }
};

QTEST_MAIN(KeyboardSessionTest)
#include "KeyboardSessionTest.moc"
