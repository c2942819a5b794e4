#include "app/MainForm.h"
#include "app/ui/Main.h"
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "link/Common.h"
#include "link/DlgIF.h"
#include "link/SerialService.h"
#include "link/ui/DlgIF.h"
#include "support/Models.h"
#include "support/PseudoTerminal.h"
#include "ui/ScriptedUser.h"
#include "ui/VirtualClockHost.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace quillet;
using namespace quillet::ui;

namespace {

template <class T> T* Find(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

// Radio buttons and check boxes take clicks on their mark and caption only.
void Click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

QStringList Items(QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The main window over a program started on the Standard model, serial
// port 1 a free pseudo-terminal.
struct MainFixture {
    QTemporaryDir dir;
    test::PseudoTerminal port1;
    Program p;
    VirtualClockHost host;
    MainForm form{p, host};
    std::unique_ptr<MainWindow> window;

    MainFixture() {
        p.ProgramFolder = dir.path().toStdString();
        p.COMDevice[0] = port1.Device();
        test::StartOnStandard(p, host);
        ApplyInterfaceConfig(p, host);
        window = std::make_unique<MainWindow>(p, form, host);
        window->Render();
        window->show();
    }
    QString Label(const char* name) const { return Find<QLabel>(*window, name)->text(); }
};

} // namespace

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
        p.COMBaud = 96;
        p.LPTBidirection = true;
        p.PESignal = false;
        DlgIF logic(p);
        DlgIFWindow w(logic, host, nullptr);
        logic.Form_Load(host);
        w.Render();
        w.show();

        QCOMPARE(w.objectName(), QString("DlgIF"));
        QCOMPARE(w.windowTitle(), QString("Interface Set"));
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        struct Caption {
            const char* name;
            const char* text;
        } captions[] = {
            {"OptInterface(1)", "Serial I/F"},
            {"OptInterface(0)", "Parallel I/F"},
            {"ChkIgnoreDTR", "DTR ignore"},
            {"ChkLPTBiDirec", "Bidirectional I/F  (Nibble)"},
            {"ChkIgnoreBusy", "Busy"},
            {"ChkIgnorePE", "PE"},
            {"ChkIgnoreFault", "Fault"},
            {"ChkIgnoreSelect", "Select"},
            {"CmdSet", "Set"},
            {"CmdCancel", "Cancel"},
        };
        for (const Caption& c : captions) {
            auto* button = Find<QAbstractButton>(w, c.name);
            QVERIFY2(button, c.name);
            QCOMPARE(button->text(), QString(c.text));
            QVERIFY2(button->isVisible() && button->isEnabled(), c.name);
        }
        QStringList labels;
        for (const char* name :
             {"LblCOMPort", "LblCOMBaud", "LblCOMParity", "LblCOMCont", "LblCOMBits", "LblLPTPort"})
            labels << Find<QLabel>(w, name)->text();
        QCOMPARE(labels, QStringList({"Port No.", "Baud rate", "Parity bit", "Control",
                                      "8 bits  ,  1 Stop bit", "Port No."}));
        QCOMPARE(Find<QGroupBox>(w, "FraLPTIgnore")->title(), QString("Signal Ignore"));
        QVERIFY(Find<QCheckBox>(w, "ChkIgnoreBusy")->parentWidget()->objectName() ==
                "FraLPTIgnore");
        QVERIFY(Find<QPushButton>(w, "CmdSet")->isDefault());

        QCOMPARE(Items(Find<QComboBox>(w, "CboCOMPort")),
                 QStringList({"  COM1:", "  COM2:", "  COM3:", "  COM4:"}));
        QCOMPARE(
            Items(Find<QComboBox>(w, "CboCOMBaud")),
            QStringList({"  2,400bps", "  4,800bps", "  9,600bps", " 19,200bps", " 38,400bps"}));
        QCOMPARE(Items(Find<QComboBox>(w, "CboCOMParity")),
                 QStringList({" Non parity", " Odd parity", " Even parity"}));
        QCOMPARE(Items(Find<QComboBox>(w, "CboCOMCont")), QStringList({" DTR/DSR", " Xon/Xoff"}));
        QCOMPARE(Items(Find<QComboBox>(w, "CboLPTPort")),
                 QStringList({" LPT1: (&h378)", " LPT2: (&h278)", " LPT3: (&h3BC)"}));

        // The configuration in force, as the window shows it.
        QVERIFY(Find<QRadioButton>(w, "OptInterface(1)")->isChecked());
        QCOMPARE(Find<QComboBox>(w, "CboCOMBaud")->currentText(), QString("  9,600bps"));
        QVERIFY(Find<QCheckBox>(w, "ChkLPTBiDirec")->isChecked());
        QVERIFY(Find<QCheckBox>(w, "ChkIgnorePE")->isChecked());
        QVERIFY(!Find<QCheckBox>(w, "ChkIgnoreBusy")->isChecked());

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
        Click(Find<QRadioButton>(w, "OptInterface(0)"));
        QCOMPARE(logic.OptInterface, 0);
        Find<QComboBox>(w, "CboLPTPort")->setCurrentIndex(2);
        QCOMPARE(logic.CboLPTPort.ListIndex, 2);
        Click(Find<QCheckBox>(w, "ChkIgnoreSelect")); // ticked: SELECT is not watched
        QVERIFY(!logic.ChkIgnoreSelect);
        Click(Find<QCheckBox>(w, "ChkIgnoreBusy"));
        QVERIFY(logic.ChkIgnoreBusy);
        Click(Find<QCheckBox>(w, "ChkIgnoreDTR"));
        QVERIFY(logic.ChkIgnoreDTR);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(logic.CloseRequested());
        QVERIFY(p.CancelFlag);
        QCOMPARE(p.Interface, kInterfaceSerial);
    }

    void theMenuOpensItAndSetApplies() {
        MainFixture f;
        ScriptedUser user({{"DlgIF", [](QWidget& w) {
                                Click(Find<QRadioButton>(w, "OptInterface(0)"));
                                Find<QComboBox>(w, "CboLPTPort")->setCurrentIndex(1);
                                QTest::mouseClick(Find<QPushButton>(w, "CmdSet"), Qt::LeftButton);
                            }}});
        f.window->Action("MnuSetInterface")->trigger();
        QVERIFY(user.Done());
        QCOMPARE(f.p.Interface, kInterfaceParallel);
        QCOMPARE(f.Label("LblInterface"), QString("Parallel I/F"));
        QCOMPARE(f.Label("LblInterfaceDetail"), QString("\nLPT2:"));
        QCOMPARE(f.Label("LblMessage"), QString(" Interface was set."));
        QVERIFY(f.p.Main.TmrIFSignal.enabled);
    }

    void aHeldPortIsRefusedAndTheDialogStays() {
        MainFixture f;
        test::PseudoTerminal port2;
        f.p.COMDevice[1] = port2.Device();
        auto other = MakeSerialService();
        std::array<std::string, 4> devices{port2.Device(), "", "", ""};
        other->UseDevices(&devices);
        other->SetSettings("9600,n,8,1");
        other->SetPortOpen(true);

        QString message, title;
        bool stayed = false;
        ScriptedUser user({
            {"DlgIF",
             [](QWidget& w) {
                 Find<QComboBox>(w, "CboCOMPort")->setCurrentIndex(1);
                 QTest::mouseClick(Find<QPushButton>(w, "CmdSet"), Qt::LeftButton);
             }},
            {"MessageBox",
             [&](QWidget& w) {
                 auto& box = static_cast<QMessageBox&>(w);
                 message = box.text();
                 title = box.windowTitle();
                 box.button(QMessageBox::Ok)->click();
             }},
            {"DlgIF",
             [&](QWidget& w) {
                 stayed = Find<QComboBox>(w, "CboCOMPort")->currentIndex() == 1;
                 QTest::mouseClick(Find<QPushButton>(w, "CmdCancel"), Qt::LeftButton);
             }},
        });
        f.window->Action("MnuSetInterface")->trigger();
        QVERIFY(user.Done());
        QCOMPARE(message, QString("Serial port can not be opened or it is already opened."));
        QCOMPARE(title, QString("Port Error!"));
        QVERIFY(stayed);
        QCOMPARE(f.p.COMPort, 1);
        QCOMPARE(f.Label("LblMessage"), QString(" Interface setting was canceled."));
        other->SetPortOpen(false);
    }
};

QTEST_MAIN(DlgIFWindowTest)
#include "DlgIFWindowTest.moc"
