// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "link/Common.h"
#include "link/DlgIF.h"
#include "link/InterfaceView.h"
#include "link/SerialService.h"
#include "link/ui/DlgIF.h"
#include "support/PseudoTerminal.h"
#include "ui/MainFixture.h"
#include "ui/ScriptedUser.h"

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstdlib>

using namespace quillet;
using namespace quillet::ui;

namespace {

// Null when no descendant has both the name and the type. Asking for QAbstractButton finds push
// buttons, radio buttons and check boxes alike.
template <class T> T* Child(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

// Radio buttons and check boxes take clicks on their mark and caption only.
void Click(QAbstractButton* button) {
    // Without a position the click would land in the middle of the widget, which can lie beyond
    // the end of a short caption. Six pixels from the left edge is on the mark.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The entries come back exactly as listed, leading spaces included, so the comparisons cover the
// padding too.
QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// Serial port 1 a free pseudo-terminal.
struct PortFixture {
    // Must stay ahead of `main`, whose initializer reads the device name from it; it also outlives
    // the program that uses the port.
    test::PseudoTerminal port1;
    MainFixture main{[this](Program& p, Host& host) {
        p.COMDevice[0] = port1.Device();
        // Applied after the device is replaced, so that the configuration is put in force on the
        // pseudo-terminal and not on a port of the machine.
        ApplyInterfaceConfig(p, host);
    }};
};

} // namespace

// The first two tests build the dialog directly on its logic; the others open it from the main
// window's menu and let a scripted user answer, which also covers what Set and Cancel do to the
// running program.
class DlgIFWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    void namesCaptionsAndLists() {
        Program p;
        VirtualClockHost host;
        // Values that differ between entries and boxes, set before Form_Load reads them. The rate
        // is held in hundreds, so 96 must appear as 9,600bps.
        p.COMBaud = 96;
        p.LPTBidirection = true;
        p.PESignal = false;
        p.COMDevice[1] = "tcp:counter-printer-2.back-office.example:9100";
        p.LPTDevice[0] = "/dev/parport0";
        // No list exists at this path, so the parallel entries do not depend on the ports of the
        // machine that runs the test.
        DlgIF logic(p, "/nonexistent-parport-list");
        DlgIFWindow w(logic, host, nullptr);
        logic.Form_Load(host);
        w.Render();
        w.show();

        QVERIFY(IsFixedDialog(w, "DlgIF", "Interface Set"));
        struct Caption {
            const char* name;
            const char* text;
        } captions[] = {
            {"OptInterface(1)", "&Serial I/F"},
            {"OptInterface(0)", "P&arallel I/F"},
            {"ChkIgnoreDTR", "&DTR ignore"},
            {"ChkLPTBiDirec", "B&idirectional I/F  (Nibble)"},
            {"ChkIgnoreBusy", "B&usy"},
            {"ChkIgnorePE", "P&E"},
            {"ChkIgnoreFault", "&Fault"},
            {"ChkIgnoreSelect", "Se&lect"},
            {"CmdSet", "Se&t"},
            {"CmdCancel", "Cancel"},
        };
        for (const Caption& c : captions) {
            auto* button = Child<QAbstractButton>(w, c.name);
            QVERIFY2(button, c.name);
            QCOMPARE(button->text(), QString(c.text));
            QVERIFY2(button->isVisible() && button->isEnabled(), c.name);
        }
        QStringList labels;
        for (const char* name :
             {"LblCOMPort", "LblCOMBaud", "LblCOMParity", "LblCOMCont", "LblCOMBits", "LblLPTPort"})
            labels << Child<QLabel>(w, name)->text();
        // The marked letters here (P, B, R, O, N) and in the captions above (S, A, D, I, U, E, F,
        // L, T) are all different, which is why the two port labels mark different letters of the
        // same words. Cancel has none and answers to Escape.
        QCOMPARE(labels, QStringList({"&Port No.", "&Baud rate", "Pa&rity bit", "C&ontrol",
                                      "8 bits  ,  1 Stop bit", "Port &No."}));
        QCOMPARE(Child<QGroupBox>(w, "FraLPTIgnore")->title(), QString("Signal Ignore"));
        QVERIFY(Child<QCheckBox>(w, "ChkIgnoreBusy")->parentWidget()->objectName() ==
                "FraLPTIgnore");
        QVERIFY(Child<QPushButton>(w, "CmdSet")->isDefault());

        // Each port number with the device it stands for; the open list shows
        // a long one whole.
        auto* ports = Child<QComboBox>(w, "CboCOMPort");
        QCOMPARE(Items(ports),
                 QStringList({"  COM1: /dev/ttyS0",
                              "  COM2: tcp:counter-printer-2.back-office.example:9100",
                              "  COM3: /dev/ttyS2", "  COM4: /dev/ttyS3"}));
        // The open list must be at least as wide as its longest entry, here the one for COM2, and
        // the second check makes sure that this entry really is wider than the closed box.
        QVERIFY(ports->view()->minimumWidth() >= ports->view()->sizeHintForColumn(0));
        QVERIFY(ports->view()->minimumWidth() > ports->width());
        // The tooltip gives the chosen entry in full, without the spaces that pad it in the list.
        QCOMPARE(ports->toolTip(), QString("COM1: /dev/ttyS0"));
        QCOMPARE(
            Items(Child<QComboBox>(w, "CboCOMBaud")),
            QStringList({"  2,400bps", "  4,800bps", "  9,600bps", " 19,200bps", " 38,400bps"}));
        QCOMPARE(Items(Child<QComboBox>(w, "CboCOMParity")),
                 QStringList({" Non parity", " Odd parity", " Even parity"}));
        QCOMPARE(Items(Child<QComboBox>(w, "CboCOMCont")), QStringList({" DTR/DSR", " Xon/Xoff"}));
        QCOMPARE(Items(Child<QComboBox>(w, "CboLPTPort")),
                 QStringList({" LPT1: (&h378) /dev/parport0", " LPT2: (&h278)", " LPT3: (&h3BC)"}));
        // The device makes the entry wider than the closed list: the open list shows it whole.
        QComboBox* lpts = Child<QComboBox>(w, "CboLPTPort");
        QCOMPARE(lpts->toolTip(), QString("LPT1: (&h378) /dev/parport0"));
        QVERIFY(lpts->view()->minimumWidth() > lpts->width());

        // The configuration in force, as the window shows it.
        QVERIFY(Child<QRadioButton>(w, "OptInterface(1)")->isChecked());
        QCOMPARE(Child<QComboBox>(w, "CboCOMBaud")->currentText(), QString("  9,600bps"));
        QVERIFY(Child<QCheckBox>(w, "ChkLPTBiDirec")->isChecked());
        // The box has the opposite sense of the setting: PESignal is false, the signal is not
        // watched, so "ignore" is ticked.
        QVERIFY(Child<QCheckBox>(w, "ChkIgnorePE")->isChecked());
        QVERIFY(!Child<QCheckBox>(w, "ChkIgnoreBusy")->isChecked());

        if (const char* path = std::getenv("QUILLET_SCREENSHOT"))
            w.grab().save(QString::fromLocal8Bit(path));
    }

    void theUsersChoicesReachTheLogicAndEscCancels() {
        Program p;
        VirtualClockHost host;
        DlgIF logic(p);
        DlgIFWindow w(logic, host, nullptr);
        logic.Form_Load(host);
        w.Render();
        w.show();
        Click(Child<QRadioButton>(w, "OptInterface(0)"));
        // Each choice reaches the logic at once, without Set; what Set and Cancel decide is
        // whether the program takes it over.
        QCOMPARE(logic.OptInterface, 0);
        Child<QComboBox>(w, "CboLPTPort")->setCurrentIndex(2);
        QCOMPARE(logic.CboLPTPort.ListIndex, 2);
        Click(Child<QCheckBox>(w, "ChkIgnoreSelect")); // ticked: SELECT is not watched
        QVERIFY(!logic.ChkIgnoreSelect);
        // A click turns a box over, so the values show where each one began: Select was ticked and
        // is now clear, Busy and DTR were clear and are now ticked.
        Click(Child<QCheckBox>(w, "ChkIgnoreBusy"));
        QVERIFY(logic.ChkIgnoreBusy);
        Click(Child<QCheckBox>(w, "ChkIgnoreDTR"));
        QVERIFY(logic.ChkIgnoreDTR);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(logic.CloseRequested());
        QVERIFY(p.CancelFlag);
        // Parallel was chosen above, yet after Escape the program still has the serial interface.
        QCOMPARE(p.Interface, kInterfaceSerial);
    }

    void theMenuOpensItAndSetApplies() {
        PortFixture pf;
        MainFixture& f = pf.main;
        // The script has to exist before the menu item is triggered, because trigger() comes back
        // only when the dialog has closed.
        ScriptedUser user({{"DlgIF", [](QWidget& w) {
                                Click(Child<QRadioButton>(w, "OptInterface(0)"));
                                // Lists count from 0 and port names from 1, so entry 1 is LPT2, as
                                // the detail label confirms.
                                Child<QComboBox>(w, "CboLPTPort")->setCurrentIndex(1);
                                QTest::mouseClick(Child<QPushButton>(w, "CmdSet"), Qt::LeftButton);
                            }}});
        f.window->Action("MnuSetInterface")->trigger();
        QVERIFY(user.Done());
        QCOMPARE(f.p.Interface, kInterfaceParallel);
        QCOMPARE(f.Label("LblInterface"), QString("Parallel I/F"));
        QCOMPARE(f.Label("LblInterfaceDetail"), QString("\nLPT2:"));
        QCOMPARE(f.Label("LblMessage"), QString(" Interface was set."));
        QVERIFY(f.p.Main.TmrIFSignal.enabled);
    }

    // Parity and control, chosen in their own lists, are stored each as
    // itself and reach the line as chosen.
    void parityAndControlGoFromTheirListsToTheLine() {
        // Parity and control differ in every row, so storing one in place of the other would fail
        // each time. Parity runs none, odd, even from 0; control is 0 for DTR/DSR and 1 for
        // Xon/Xoff.
        struct Case {
            int parity, control;
            tcflag_t parityBits;
            bool xon;
        };
        const Case cases[] = {
            {1, 0, PARENB | PARODD, false},
            {2, 1, PARENB, true},
            {0, 1, 0, true},
        };
        for (const Case& c : cases) {
            // A new program and port for each case, so no setting is left over from the case
            // before.
            PortFixture pf;
            MainFixture& f = pf.main;
            ScriptedUser user({{"DlgIF", [&c](QWidget& w) {
                                    Child<QComboBox>(w, "CboCOMParity")->setCurrentIndex(c.parity);
                                    Child<QComboBox>(w, "CboCOMCont")->setCurrentIndex(c.control);
                                    QTest::mouseClick(Child<QPushButton>(w, "CmdSet"),
                                                      Qt::LeftButton);
                                }}});
            f.window->Action("MnuSetInterface")->trigger();
            QVERIFY(user.Done());
            QCOMPARE(f.p.COMParity, c.parity);
            QCOMPARE(f.p.COMComm, c.control);
            // The line's settings are copied while the transfer is open. It is ended before the
            // comparisons, since a failed one leaves the test at once and would skip the end.
            ComBeginTransfer(f.p);
            const termios line = pf.port1.Settings();
            ComEndTransfer(f.p);
            // A pseudo-terminal keeps PARODD but clears PARENB: odd against even
            // shows in PARODD.
            QCOMPARE(line.c_cflag & PARODD, c.parityBits & PARODD);
            QCOMPARE((line.c_iflag & IXON) != 0, c.xon);
        }
    }

    void aHeldPortIsRefusedAndTheDialogStays() {
        PortFixture pf;
        MainFixture& f = pf.main;
        test::PseudoTerminal port2;
        f.p.COMDevice[1] = port2.Device();
        // A second serial service stands for another program: it opens the device that the dialog
        // knows as COM2 and keeps it open while the user tries to choose it.
        auto other = MakeSerialService();
        std::array<std::string, 4> devices{port2.Device(), "", "", ""};
        other->UseDevices(&devices);
        other->SetSettings("9600,n,8,1");
        other->SetPortOpen(true);

        QString message, title;
        bool stayed = false;
        // The steps run in this order, each on the window it names. The dialog's second entry can
        // run only if the dialog is still open after the message, so Done() also proves that it
        // was not closed.
        ScriptedUser user({
            {"DlgIF",
             [](QWidget& w) {
                 Child<QComboBox>(w, "CboCOMPort")->setCurrentIndex(1);
                 QTest::mouseClick(Child<QPushButton>(w, "CmdSet"), Qt::LeftButton);
             }},
            {"MessageBox",
             [&](QWidget& w) {
                 // The results are kept in variables and compared after the dialog has closed, as
                 // a failed check in here would leave only the lambda.
                 auto& box = static_cast<QMessageBox&>(w);
                 message = box.text();
                 title = box.windowTitle();
                 box.button(QMessageBox::Ok)->click();
             }},
            {"DlgIF",
             [&](QWidget& w) {
                 // The user's choice is still selected after the refusal; it is not put back to
                 // COM1.
                 stayed = Child<QComboBox>(w, "CboCOMPort")->currentIndex() == 1;
                 QTest::mouseClick(Child<QPushButton>(w, "CmdCancel"), Qt::LeftButton);
             }},
        });
        f.window->Action("MnuSetInterface")->trigger();
        QVERIFY(user.Done());
        QCOMPARE(message, QString("Serial port can not be opened or it is already opened."));
        QCOMPARE(title, QString("Port Error!"));
        QVERIFY(stayed);
        // COMPort counts from 1, so COM2 would have been stored as 2. The refused choice was never
        // taken over.
        QCOMPARE(f.p.COMPort, 1);
        QCOMPARE(f.Label("LblMessage"), QString(" Interface setting was canceled."));
        other->SetPortOpen(false);
    }
};

QTEST_MAIN(DlgIFWindowTest)
#include "DlgIFWindowTest.moc"
