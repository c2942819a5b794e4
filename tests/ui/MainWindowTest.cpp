// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DlgSave.h"
#include "app/DlgTitle.h"
#include "app/MainForm.h"
#include "app/ui/DlgSave.h"
#include "app/ui/DlgTitle.h"
#include "app/ui/Main.h"
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "base/ui/QtHost.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "ui/MainFixture.h"
#include "ui/ScriptedUser.h"
#include "ui/VirtualClockHost.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace quillet;
using namespace quillet::ui;

namespace {

// A clock that moves on whenever it is read, so that the title box's timers
// come due within a few polls instead of seconds.
class RunningClockHost : public QtHost {
public:
    // Each reading moves the clock 50 ms on, so twenty readings make a second: the first returns
    // 1,000,050 and the twentieth 1,001,000. Code that polls until a deadline therefore gets there
    // without any real waiting.
    int64_t now = 1'000'000;
    int64_t NowMs() override { return now += 50; }
    // Jumps to the deadline instead of sleeping. The maximum keeps the clock from running
    // backwards when the deadline has already passed.
    void WaitUntil(int64_t deadlineMs) override { now = std::max(now, deadlineMs); }
    // Qt's events are handled first, so the hook sees the windows as they are after the program
    // has let them repaint.
    void DoEvents() override {
        QtHost::DoEvents();
        if (afterEvents)
            afterEvents();
    }
    // Empty unless a test sets it. A hook that captures a test's locals has to be cleared before
    // they go out of scope, since the host may be declared before them and outlive them.
    std::function<void()> afterEvents;
};

using Fixture = MainFixture;

} // namespace

// Drives the real main window and its dialogs and checks what they show against the state of the
// Program behind them. Tests change that state directly, call Render() where the window has to
// catch up, or trigger menu actions as a user would. Each test builds its own Program, host and
// temporary folder where it needs them, so the tests do not depend on each other's files. Dialogs
// block the call that opens them, so a hook, a timer or a ScriptedUser acts from inside while they
// are open.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    // A port's device that is wider than the interface box goes below its
    // port number; one that still does not fit is in the tool tip.
    void interfaceDetailShowsTheDevice() {
        Fixture f;
        auto* detail = f.Find<QLabel>("LblInterfaceDetail");
        // The first case comes back as the last one. That shows that the short form returns after
        // a long device name and that the tool tip left by the third case is emptied again.
        struct Case {
            const char* device;
            const char* shown;
            // Whether the tool tip must have a text; false demands an empty one.
            bool tip;
        } cases[] = {
            {"/dev/ttyS0", "COM1:   19200bps\nNon-parity   8bits\n1Stopbit  DTR/DSR", false},
            {"tcp:192.168.1.50:9100", "COM1:\ntcp:192.168.1.50:9100\nNo line settings", false},
            {"tcp:counter-printer-2.back-office.example",
             "COM1:\ntcp:counter-printer-2.back-office.example\nNo line settings", true},
            {"/dev/ttyS0", "COM1:   19200bps\nNon-parity   8bits\n1Stopbit  DTR/DSR", false},
        };
        for (const Case& c : cases) {
            f.p.COMDevice[0] = c.device;
            // The device name alone changes nothing on screen: the configuration is applied to the
            // program first, then Render() brings it into the label.
            ApplyInterfaceConfig(f.p, f.host);
            f.window->Render();
            QCOMPARE(detail->text(), QString(c.shown));
            QCOMPARE(detail->toolTip().isEmpty(), !c.tip);
        }
        // However long the device name was, the label itself must not have grown or moved.
        QCOMPARE(detail->geometry(), QRect(16, 232, 145, 57));
    }

    void windowAndLayout() {
        Fixture f;
        QCOMPARE(f.window->objectName(), QString("Main"));
        QCOMPARE(f.window->windowTitle(),
                 QString("Quillet for Orvane Printers having NV user memory"));
        QCOMPARE(f.window->centralWidget()->size(), QSize(617, 334));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(f.window->minimumSize(), f.window->maximumSize());
        QVERIFY(!(f.window->windowFlags() & Qt::WindowMaximizeButtonHint));

        // The cells lie 24 px apart across and 32 px down, sixteen to a row, starting at (224,
        // 32). Cell 37 is row 2, column 5, so x is 224 + 5 * 24 = 344 and y is 32 + 2 * 32 = 96.
        // Cell 127 ends the grid at (584, 256), while cell 128 lies outside it, to the left.
        struct Place {
            const char* name;
            QRect rect;
        } places[] = {
            {"LblFileName", {16, 40, 137, 25}},   {"LblModelName", {16, 104, 137, 25}},
            {"LblFontName", {16, 136, 129, 25}},  {"LblRowScan", {16, 160, 105, 17}},
            {"LblInterface", {16, 208, 145, 25}}, {"LblInterfaceDetail", {16, 232, 145, 57}},
            {"LblMessage", {0, 296, 265, 25}},    {"LblHexL(0)", {224, 8, 25, 17}},
            {"LblHexL(15)", {584, 8, 25, 17}},    {"LblHexH(7)", {176, 264, 33, 17}},
            {"PicFont(0)", {224, 32, 18, 30}},    {"PicFont(37)", {344, 96, 18, 30}},
            {"PicFont(127)", {584, 256, 18, 30}}, {"PicFont(128)", {152, 136, 18, 30}},
            {"Line1", {272, 296, 337, 1}},
        };
        // Places in the client area, whatever holds the control.
        auto* area = f.Find<QWidget>("MainClientArea");
        for (const Place& place : places) {
            auto* w = f.Find<QWidget>(place.name);
            // Names the missing control and stops before the null pointer is used.
            QVERIFY2(w, place.name);
            // mapTo turns the position into coordinates of the client area, so a control inside
            // another container is compared on the same terms as a direct child.
            QCOMPARE(QRect(w->mapTo(area, QPoint(0, 0)), w->size()), place.rect);
        }
        QCOMPARE(f.Find<QLabel>("LblHexL(15)")->text(), QString("Fh"));
        // The rows start at code 80h, so row 7 is 80h + 70h = F0h.
        QCOMPARE(f.Find<QLabel>("LblHexH(7)")->text(), QString("F0h"));
        QCOMPARE(f.Find<QLabel>("LblFileNameTTL")->pos(), QPoint(16, 16));
        QCOMPARE(f.Find<QLabel>("LblInterfaceTTL")->pos(), QPoint(16, 184));
        QCOMPARE(f.Find<QLabel>("LblSigFault")->pos(), QPoint(480, 304));
        QVERIFY(!f.Find<QLabel>("LblSigFault")->isVisible());
        QVERIFY(!f.Find<QLabel>("LblRowScan")->isVisible());
        QVERIFY(!f.Find<QWidget>("ShpProgress")->isVisible());
        QCOMPARE(f.Find<QLabel>("LblModelName")->text(), QString("Standard"));
        QCOMPARE(f.Find<QLabel>("LblFontName")->text(), QString("Font-A  (12x24)"));
        QCOMPARE(f.Find<QLabel>("LblMessage")->text(), QString(" End of Initialize"));
        QVERIFY(f.Find<QLabel>("LblFileName")->font().bold());
        QCOMPARE(f.Find<QLabel>("LblFileName")->font().pointSizeF(), 12.0);
        QCOMPARE(f.Find<QLabel>("LblFileName")->palette().color(QPalette::WindowText),
                 QColor(Qt::blue));
        // Cell 37 is 25h, and 80h + 25h gives A5h. Cell 128 is no character of the grid and says
        // so in its tool tip.
        QCOMPARE(f.Find<QWidget>("PicFont(37)")->toolTip(), QString("A5h"));
        QCOMPARE(f.Find<QWidget>("PicFont(128)")->toolTip(), QString("Dummy"));
        // The size is not a whole number of points, so it has to be read with pointSizeF;
        // pointSize returns an int.
        QCOMPARE(f.window->font().pointSizeF(), 11.25);
    }

    void menuItems() {
        Fixture f;
        // `enabled` is the item's own state, whatever its visibility. "MnuCareer(0)" is enabled
        // but hidden, so the check below expects its action to report disabled.
        struct Item {
            const char* name;
            const char* caption;
            const char* shortcut;
            bool enabled, visible, checked;
        } items[] = {
            {"MnuFileNew", "&New", "Ctrl+N", true, true, false},
            {"MnuFileOpen", "&Open ...", "Ctrl+O", true, true, false},
            {"MnuFileSave", "&Save", "Ctrl+S", false, true, false},
            {"MnuFileImport", "&Import from font ...", "", true, true, false},
            {"MnuFileImportPicture", "Import from pi&cture ...", "", true, true, false},
            {"MnuFileExport", "&Export ...", "", true, true, false},
            {"MnuFilePrint", "&Print font ...", "Ctrl+P", true, true, false},
            {"MnuFileVerify", "&Verify data ...", "", true, true, false},
            {"MnuSetQuickRead", "&Quick Reading", "", true, true, false},
            {"MnuCareer(0)", "&1) ", "", true, false, false},
            {"MnuFileExit", "E&xit", "Ctrl+Q", true, true, false},
            {"MnuSetWaitTime(0)", " &3 sec.", "", true, true, false},
            {"MnuSetFontFont(0)", "Font &A", "", true, true, true},
            {"MnuSetModelEdit", "Model &Registration ...", "", true, false, false},
            {"MnuSetCareerClr", "&Career clear", "", true, false, false},
            {"MnuSetRowScan", "Row &scan type", "", true, true, false},
            {"MnuEditEdit", "&Edit ...", "Ctrl+E", true, true, false},
            {"MnuEditCut", "Cu&t", "Ctrl+X", true, true, false},
            {"MnuEditCopy", "&Copy", "Ctrl+C", true, true, false},
            {"MnuEditPaste", "&Paste", "Ctrl+V", false, true, false},
            {"MnuEditClear", "Clea&r", "Ctrl+D", true, true, false},
            {"MnuViewIFSignal", "Interface &Signal", "", true, true, true},
            {"MnuViewInterval(4)", "&1000ms", "", true, true, false},
            {"MnuViewSample", "Sa&mple text", "", true, true, false},
            {"MnuHelpVersion", "&Version information ...", "", true, true, false},
        };
        for (const Item& item : items) {
            QAction* a = f.window->Action(item.name);
            // Ends the test with the name of an item that does not exist, before the pointer is
            // used.
            QVERIFY2(a, item.name);
            QCOMPARE(a->objectName(), QString(item.name));
            QCOMPARE(a->text(), QString(item.caption));
            QCOMPARE(a->shortcut(), QKeySequence(QString(item.shortcut)));
            // Qt reports a hidden action as disabled.
            QVERIFY2(a->isEnabled() == (item.enabled && item.visible), item.name);
            QVERIFY2(a->isVisible() == item.visible, item.name);
            QVERIFY2(a->isChecked() == item.checked, item.name);
        }
        QStringList top;
        for (QAction* a : f.window->menuBar()->actions())
            top << a->text();
        QCOMPARE(top, QStringList({"&File", "&Set", "&Edit", "&View", "&Help"}));
        int separators = 0;
        for (QAction* a : f.window->MenuOf("MnuEdit")->actions())
            separators += a->isSeparator();
        QCOMPARE(separators, 4);
        // Checked by itself first, as the next line uses the pointer.
        QVERIFY(f.window->MenuOf("MnuSetSignalWait"));
        QCOMPARE(f.window->MenuOf("MnuSetSignalWait")->actions().size(), 8);
    }

    void cellSelectionAndCopyPaste() {
        Fixture f;
        auto* cell = f.Find<QWidget>("PicFont(37)");
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
        // The click must reach the program's state, the message line and the cell's colour. The
        // message names the character by its code, 80h + 37 = A5h.
        QCOMPARE(f.p.SelectedIndex, 37);
        QCOMPARE(f.Find<QLabel>("LblMessage")->text(), QString(" select font = A5h"));
        QCOMPARE(cell->grab().toImage().pixelColor(5, 5), QColor(255, 255, 0));

        // Set behind the window's back, so the copy has to take it from the program's data and not
        // from what the cell has drawn.
        f.p.FontData[37][1] = "101000000000000000000000";
        f.window->Action("MnuEditCopy")->trigger();
        QVERIFY(f.window->Action("MnuEditPaste")->isEnabled());
        // Copying leaves a file in the program folder, which the fixture has set to its temporary
        // folder.
        QVERIFY(QFile::exists(f.dir.filePath("CCCCCCCC.$$$")));

        // Pasting goes to the selected cell, so the target is clicked first.
        QTest::mouseClick(f.Find<QWidget>("PicFont(38)"), Qt::LeftButton, {}, QPoint(5, 5));
        f.window->Action("MnuEditPaste")->trigger();
        QCOMPARE(QString::fromStdString(f.p.FontData[38][1]), QString("101000000000000000000000"));
        const QImage image = f.Find<QWidget>("PicFont(38)")->grab().toImage();
        // The row starts with 1, 0, 1, which must show at x 1, 2 and 3 of the cell's line y 1: red
        // for a set dot, yellow for the background of the selected cell.
        QCOMPARE(image.pixelColor(1, 1), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(2, 1), QColor(255, 255, 0));
        QCOMPARE(image.pixelColor(3, 1), QColor(255, 0, 0));
        QVERIFY(!f.window->Action("MnuSetModel")->isEnabled());
    }

    void exitAsksAndWritesSettings() {
        Fixture f;
        f.window->Action("MnuFileExit")->trigger();
        // Closing may take a few passes of the event loop, so the condition is polled rather than
        // tested once.
        QTRY_VERIFY(!f.window->isVisible());
        QFile ini(f.dir.filePath("Quillet.INI"));
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray text = ini.readAll();
        QVERIFY(text.startsWith("; Quillet for Orvane Printers (Initial data)\r\n;"));
        QVERIFY(text.endsWith("\r\n\r\n"));
        // Together the three checks fix the layout: a title line, a second line starting with a
        // semicolon and an empty line. With three line ends in all there is no room for a setting,
        // so a run that changed nothing writes none.
        QCOMPARE(text.count("\r\n"), 3);
    }

    void ctrlQClosesTheWindow() {
        Fixture f;
        // A shortcut only fires in the active window, so the key press has to wait until the
        // window system has made this one active.
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        QTest::keyClick(f.window.get(), Qt::Key_Q, Qt::ControlModifier);
        QTRY_VERIFY(!f.window->isVisible());
        QVERIFY(f.form.Closed());
        QVERIFY(QFile::exists(f.dir.filePath("Quillet.INI")));
    }

    void startUpRunsTheTitleBoxThenLocksWithoutModels() {
        // The folder stays empty, so start-up finds no model data. That is the failure this test
        // is after.
        QTemporaryDir dir;
        Program p;
        RunningClockHost host;
        MainForm form(p, host);
        MainWindow window(p, form, host);
        QStringList titleMessages;
        QColor titleBackground;
        // What the title box shows each time the program lets it repaint.
        host.afterEvents = [&] {
            ModalWindow* box = host.CurrentModal();
            if (!box || box->objectName() != "DlgTitle")
                return;
            titleBackground = box->palette().color(QPalette::Window);
            const QString text = box->findChild<QLabel*>("LblMessage")->text();
            // Events are handled many times per message. Storing only changes turns the polls into
            // the sequence of texts the user sees.
            if (titleMessages.isEmpty() || titleMessages.last() != text)
                titleMessages << text;
        };
        form.Form_Load({dir.filePath("quillet").toStdString(), ""});
        // The hook refers to locals of this test and must not run after they are gone.
        host.afterEvents = nullptr;
        window.Render();

        QCOMPARE(titleBackground, QColor(0, 255, 255));
        // The error follows the model data step, so the sequence also shows how far start-up got
        // before it stopped.
        QCOMPARE(titleMessages, QStringList({"Initialization...", "Reading initial data...",
                                             "Get model data...", "System Error!!  Code= 2"}));
        QVERIFY(form.Locked());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        QCOMPARE(window.findChild<QLabel*>("LblMessage")->text(),
                 QString(" There is an Error in this program."));
        // The menus themselves can be looked up by name like their items, so a whole menu is
        // checked through one action.
        for (const char* name : {"MnuSet", "MnuEdit", "MnuView", "MnuHelp", "MnuFileNew"})
            QVERIFY2(!window.Action(name)->isEnabled(), name);
        // Only Exit is left in the File menu.
        for (QAction* a : window.MenuOf("MnuFile")->actions())
            if (!a->isSeparator() && a->isEnabled())
                QCOMPARE(a->objectName(), QString("MnuFileExit"));
        // The loop above would also pass if nothing at all were enabled, so Exit is asked for by
        // itself.
        QVERIFY(window.Action("MnuFileExit")->isEnabled());
        // The override cursor belongs to the application, not to this window. Left set, it would
        // carry over into the tests that follow.
        host.SetHourglass(false);
    }

    // The settings' ticks show in the window as it comes up.
    void startUpShowsTheTicksOfTheSettings() {
        QTemporaryDir dir;
        QFile models(dir.filePath("Models.Dat"));
        QVERIFY(models.open(QIODevice::WriteOnly));
        // The heading line alone, without any model after it, is enough for start-up not to lock,
        // in contrast to the test above, where the file does not exist.
        models.write("QL    Model data for Quillet   12-15-2026   09:05:07\r\n");
        // Closing writes the buffered text out, so that Form_Load finds the complete file.
        models.close();
        QFile ini(dir.filePath("Quillet.INI"));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        // Two comment lines and an empty line come before the settings, the same opening that
        // exitAsksAndWritesSettings finds in a written file.
        ini.write("; c\r\n;\r\n\r\nQuickReading = TRUE\r\nWaitTime =  30\r\n");
        ini.close();
        Program p;
        RunningClockHost host;
        MainForm form(p, host);
        MainWindow window(p, form, host);
        // The data files are found in the folder of the program path given here, which is why both
        // were written to the same temporary folder.
        form.Form_Load({dir.filePath("quillet").toStdString(), ""});
        window.Render();
        QVERIFY(!form.Locked());
        QVERIFY(window.Action("MnuSetQuickRead")->isChecked());
        // A wait of 30 belongs to the item with index 5. Index 1 is checked too, so that ticking
        // every item would not pass.
        QVERIFY(window.Action("MnuSetWaitTime(5)")->isChecked());
        QVERIFY(!window.Action("MnuSetWaitTime(1)")->isChecked());
        QVERIFY(window.Action("MnuFileVerify")->isEnabled());
    }

    void fileFilterAndMessageText() {
        // The part before the bar is kept as it is, even with brackets of its own, and the pattern
        // follows in brackets.
        QCOMPARE(QtFilter("*.cgh (Hex Font File)|*.cgh"), QString("*.cgh (Hex Font File) (*.cgh)"));
        // Pairs are divided by bars and come out joined with ";;". Several patterns of one pair
        // are divided by semicolons and come out with spaces.
        QCOMPARE(QtFilter("A|*.a;*.b|All|*.*"), QString("A (*.a *.b);;All (*.*)"));
        QCOMPARE(QtText("one\r\ntwo"), QString("one\ntwo"));
    }

    void saveRunsTheCommentsDialog() {
        Fixture f;
        const std::string path = f.dir.filePath("glyphs.cgh").toStdString();
        // With a path already set, saving has no need to ask for a file name and goes on to the
        // comments.
        f.p.CurrentFilePath = path;
        f.p.Main.Menu("MnuFileSave").enabled = true;
        f.window->Render();
        f.p.FontData[0][1] = "111111111111000000000000";

        QStringList seen;
        // Triggering the save blocks until the dialog closes, so the user's part has to run from a
        // timer inside the dialog's event loop.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            // The cast gives null both when no window is open and when it is another kind, and the
            // timer then tries again 10 ms later.
            auto* dialog = dynamic_cast<DlgSaveWindow*>(f.host.CurrentModal());
            if (!dialog)
                return;
            // Stopped before anything is clicked, so that a further timeout cannot play the user a
            // second time.
            user.stop();
            for (int i = 0; i < 3; ++i)
                seen << dialog->findChild<QLineEdit*>(QString("TxtComment(%1)").arg(i))->text();
            auto* box = dialog->findChild<QLineEdit*>("TxtComment(2)");
            box->setText("  my glyphs   ");
            QTest::mouseClick(dialog->findChild<QPushButton*>("CmdSave"), Qt::LeftButton);
        });
        user.start(10);
        f.window->Action("MnuFileSave")->trigger();

        // Also shows that the dialog came up at all, and makes the two indexed checks below valid.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0], QString("  Standard"));
        QVERIFY(seen[1].startsWith("===== Codepage CP***   Font-A =====   "));
        QFile file(QString::fromStdString(path));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(text.startsWith(";   Standard\r\n; ===== Codepage CP***   Font-A"));
        // The line is "; " followed by the comment. Leading spaces are kept and trailing ones
        // dropped, so "  my glyphs   " becomes ";   my glyphs".
        QVERIFY(text.contains("\r\n;   my glyphs\r\n;\r\n"));
    }

    // The monitor ticks once an interval, through the window's own timer,
    // and goes on ticking while another window of the program is open. A tick
    // on the parallel interface without a port library shows "DTR".
    void monitorTicksOnceAnIntervalWhateverWindowIsOpen() {
        MainFixture f([](Program& p, Host& host) {
            p.Interface = kInterfaceParallel;
            ApplyInterfaceConfig(p, host);
        });
        f.p.Main.TmrIFSignal.Start(f.host, 500);
        // Waits up to five seconds of real time for the label's flag. The flag stays set once a
        // tick has raised it, so it must be cleared before each wait.
        auto ticked = [&f] {
            return QTest::qWaitFor([&f] { return f.p.Main.LblSigDTR.visible; }, 5000);
        };
        // A second round shows that the timer goes on after its first tick.
        for (int round = 0; round < 2; ++round) {
            f.p.Main.LblSigDTR.visible = false;
            // Real time passes here while the virtual clock stands still, so a tick would mean
            // that the interval was not measured by the host's clock.
            QTest::qWait(120); // several passes of the window's timer
            QVERIFY2(!f.p.Main.LblSigDTR.visible, "a tick before the interval was up");
            f.host.now += 500;
            QVERIFY2(ticked(), "no tick once the interval was up");
        }
        bool tickedMeanwhile = false;
        // Runs while the version box is open and repeats the round from inside it. The click on
        // CmdRET at the end is needed, since the action that opened the box does not return before
        // it closes.
        ScriptedUser user({{"DlgTitle", [&](QWidget& w) {
                                f.p.Main.LblSigDTR.visible = false;
                                f.host.now += 500;
                                tickedMeanwhile = ticked();
                                QTest::mouseClick(w.findChild<QPushButton*>("CmdRET"),
                                                  Qt::LeftButton);
                            }}});
        f.window->Action("MnuHelpVersion")->trigger();
        // Without this, a box that never opened would look the same as a monitor that stopped.
        QVERIFY(user.Done());
        QVERIFY2(tickedMeanwhile, "the monitor stopped while the version box was open");
        QVERIFY(f.p.Main.TmrIFSignal.enabled);
    }

    void versionBoxClosesOnRetOnly() {
        Program p;
        VirtualClockHost host;
        {
            // The same box serves two purposes, and Dialog decides which. At start-up the program
            // closes it by itself, so there is no button and Escape must not ask for closing.
            p.Dialog = DialogMode::StartUp;
            DlgTitle logic(p);
            DlgTitleWindow window(logic, host, nullptr);
            logic.Form_Load(host);
            window.Render();
            QCOMPARE(window.size(), QSize(400, 248));
            // The window is never shown here, so isVisible() would be false in any case.
            // isVisibleTo tells whether the button was hidden on purpose.
            QVERIFY(!window.findChild<QPushButton*>("CmdRET")->isVisibleTo(&window));
            QCOMPARE(window.findChild<QLabel*>("LblVersion")->text(), QString("Version 1.00"));
            // The licence notice fits its one line of the box.
            auto* notice = window.findChild<QLabel*>("LblCopyright");
            QVERIFY(notice->text().contains("GPL-3.0-or-later"));
            // The label would cut a longer text without any notice, so the width is measured in
            // the label's own font.
            const int noticeWidth = QFontMetrics(notice->font()).horizontalAdvance(notice->text());
            QVERIFY2(noticeWidth <= notice->width(),
                     qPrintable(QString("%1 px in %2").arg(noticeWidth).arg(notice->width())));
            QCOMPARE(window.palette().color(QPalette::Window), QColor(0, 255, 255));
            QTest::keyClick(&window, Qt::Key_Escape);
            QVERIFY(!logic.CloseRequested());
        }
        {
            // Opened from the menu the box has its button, which is also the default one and so
            // answers to Enter.
            p.Dialog = DialogMode::None;
            DlgTitle logic(p);
            DlgTitleWindow window(logic, host, nullptr);
            logic.Form_Load(host);
            window.Render();
            auto* ret = window.findChild<QPushButton*>("CmdRET");
            QVERIFY(ret->isVisibleTo(&window));
            QVERIFY(ret->isDefault());
            QCOMPARE(window.findChild<QLabel*>("LblTitle")->text(), QString("Quillet"));
            QTest::mouseClick(ret, Qt::LeftButton);
            QVERIFY(logic.CloseRequested());
            // Closing must stop the timer as well, so that it does not go on for a box that is
            // gone.
            QVERIFY(!logic.TmrVersion.enabled);
        }
    }
};

// Supplies main() with a QApplication for the widgets; the .moc file below holds the code Q_OBJECT
// needs for a class declared in a source file.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
