// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "editors/DlgMkMdl.h"
#include "editors/ui/DlgMkMdl.h"
#include "fontcore/ModelTable.h"
#include "support/Models.h"
#include "ui/MainFixture.h"
#include "ui/ScriptedUser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <memory>

using namespace quillet;
using namespace quillet::ui;

namespace {

// Checks the model register in two ways. Two tests open the window directly over a logic object,
// work the controls and compare the logic's fields, so each input is followed from widget to
// record. The third goes through the main window's menu with scripted answers and reads the saved
// Models.Dat back. All of them rest on one 72-character record: name in 1 to 10, composition in 11
// and 12, Font-A in 13 to 36, Font-B in 37 to 60, addresses in 61 to 72.
template <class T> T* Child(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}
// Takes the names held as QString in the table of lists; plain literals go to the overload above.
template <class T> T* Child(QWidget& w, const QString& name) {
    return w.findChild<T*>(name);
}

// The window over a table of Standard and "Alpha", opened directly.
struct WindowFixture {
    // Members are destroyed from the last to the first, so the window goes before the logic it
    // refers to, and both go before the program and host.
    Program p;
    VirtualClockHost host;
    std::unique_ptr<DlgMkMdl> logic;
    std::unique_ptr<DlgMkMdlWindow> window;

    WindowFixture() {
        test::StartOnStandard(p, host);
        // ModelTable counts from 1 with Standard in entry 1, so Alpha is entry 2. The patches name
        // positions in the record: 1 is the padded name, 11 the composition.
        p.ModelTable[2] = test::PatchedStandard({{1, "Alpha     "}, {11, "RF"}});
        p.ModelCount = 2;
        logic = std::make_unique<DlgMkMdl>(p);
        window = std::make_unique<DlgMkMdlWindow>(*logic, host, nullptr);
        // Load fills the logic before Render shows it; the other way round the controls would show
        // the state before loading.
        logic->Load(host);
        window->Render();
        window->show();
    }
    QWidget& w() const { return *window; }
};

} // namespace

class DlgMkMdlWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    void namesListsAndMenu() {
        WindowFixture f;
        QWidget& w = f.w();
        QVERIFY(IsFixedDialog(w, "DlgMkMdl", "Register of Model data"));

        // The name box is empty and Standard is selected, and in that state none of the four
        // buttons may be on.
        struct Button {
            const char* name;
            const char* caption;
            bool enabled;
        } buttons[] = {{"CmdAddModel", "Add", false},
                       {"CmdModelUp", "Up", false},
                       {"CmdModelDown", "Down", false},
                       {"CmdDelete", "Delete", false}};
        for (const Button& b : buttons) {
            auto* button = Child<QPushButton>(w, b.name);
            QVERIFY2(button, b.name);
            QCOMPARE(button->text(), QString(b.caption));
            QCOMPARE(button->isEnabled(), b.enabled);
        }
        QVERIFY(Child<QPushButton>(w, "CmdAddModel")->isDefault());
        // The limit is the width of the name field, so a typed name cannot run into the
        // composition code at position 11.
        QCOMPARE(Child<QLineEdit>(w, "TxtModel")->maxLength(), 10);
        QCOMPARE(Child<QCheckBox>(w, "ChkFontBIgnore")->text(), QString("Ignore"));
        QStringList captions;
        for (const char* name :
             {"LblFontA", "LblFontB", "LblSize", "LblDots", "LblStdSize", "LblBytesCol",
              "LblBytesRow", "LblStartAddr", "LblStartAddrH", "LblDataLength", "LblDataLengthH",
              "LblFontComp", "LblWH(0)", "LblWH(1)"})
            captions << Child<QLabel>(w, name)->text();
        QCOMPARE(captions,
                 QStringList({"Font-A", "Font-B", "Size", "(Dots)", "Std size", "Bytes(Col)",
                              "Bytes(Row)", "Start Addr", "H", "Data length", "H",
                              "Font Composition", "Width", "Height"}));

        auto* models = Child<QListWidget>(w, "LstModel");
        QCOMPARE(models->count(), 2);
        QCOMPARE(models->item(1)->text(), QString("Alpha"));
        QCOMPARE(models->currentRow(), 0);

        // Every list by its control name, with its range and the Standard preset.
        struct List {
            QString name;
            int count;
            QString first, current;
        } lists[] = {
            {"CboFontASizeW", 8, "5", "12"},    {"CboFontASizeH", 20, "5", "24"},
            {"CboFontAPrnSizeW", 8, "5", "10"}, {"CboFontAPrnSizeH", 20, "5", "21"},
            {"CboFontAByteW", 12, "1", "12"},   {"CboFontAByteH", 3, "1", "3"},
            {"CboFontAByteRW", 2, "1", "2"},    {"CboFontAByteRH", 24, "1", "24"},
            {"CboFontBSizeW", 8, "5", "9"},     {"CboFontBPrnSizeW", 8, "5", "7"},
            {"CboFontBByteW", 12, "1", "9"},    {"CboFontBByteRH", 24, "1", "24"},
            {"CboAddr(0)", 3, "00", "00"},      {"CboAddr(1)", 256, "00", "00"},
            {"CboAddr(2)", 256, "00", "60"},    {"CboAddr(3)", 256, "00", "00"},
            {"CboAddr(4)", 256, "00", "1F"},    {"CboAddr(5)", 256, "00", "80"},
        };
        for (const List& l : lists) {
            auto* box = Child<QComboBox>(w, l.name);
            QVERIFY2(box, qPrintable(l.name));
            QCOMPARE(box->count(), l.count);
            QCOMPARE(box->itemText(0), l.first);
            QCOMPARE(box->currentText(), l.current);
            QVERIFY(!box->isEditable());
        }
        // The table above covers 18 of the 22 boxes; the total also catches one added or dropped
        // outside it.
        QCOMPARE(w.findChildren<QComboBox*>().size(), 22);

        const QList<QAction*> bar = Child<QMenuBar>(w, "DlgMkMdlMenuBar")->actions();
        QCOMPARE(bar.size(), 1);
        QCOMPARE(bar[0]->text(), QString("&File"));
        QStringList items;
        // A separator has no caption, so a dash stands for it and its place in the menu is checked
        // too.
        for (QAction* a : bar[0]->menu()->actions())
            items << a->objectName() + ":" + (a->isSeparator() ? "-" : a->text());
        QCOMPARE(items, QStringList({"MnuFileSave:Save", "MnuFileSepa1:-", "MnuFileClose:Close"}));

        // Here the variable is the whole file name of the picture, not a folder.
        if (const char* path = std::getenv("QUILLET_SCREENSHOT"))
            w.grab().save(QString::fromLocal8Bit(path));
    }

    void editingThroughTheControls() {
        WindowFixture f;
        QWidget& w = f.w();
        QTest::keyClicks(Child<QLineEdit>(w, "TxtModel"), "Delta");
        QCOMPARE(f.logic->TxtModel, std::string("Delta"));
        QVERIFY(Child<QPushButton>(w, "CmdAddModel")->isEnabled());
        // The list starts at 5, so index 3 is 5 + 3 = 8, stored as 008 in the record below.
        Child<QComboBox>(w, "CboFontASizeW")->setCurrentIndex(3); // 8 dots
        // The click goes near the left edge, where the box itself is drawn; the middle of a wide
        // check box can lie beyond the part that reacts.
        QTest::mouseClick(Child<QCheckBox>(w, "ChkFontBIgnore"), Qt::LeftButton, {}, QPoint(6, 10));
        QVERIFY(f.logic->ChkFontBIgnore);
        // Entries are hex bytes from 00, so index 0x40 picks 40 and the data length turns from
        // 1F80 into 1F40.
        Child<QComboBox>(w, "CboAddr(5)")->setCurrentIndex(0x40);

        // The preview turns with each click: down (CT), then up (CF).
        auto* preview = Child<QWidget>(w, "PicFontComp");
        QCOMPARE(preview->size(), QSize(45, 53));
        const QPoint barbDown(2 + 22, 2 + 24), barbUp(2 + 22, 2 + 17);
        QCOMPARE(preview->grab().toImage().pixelColor(barbDown), QColor(0, 0, 255));
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(20, 20));
        // The blue pixel must move from y 26 to y 19; the old place is checked for white, so
        // drawing the new mark over the old one would fail.
        const QImage turned = preview->grab().toImage();
        QCOMPARE(turned.pixelColor(barbUp), QColor(0, 0, 255));
        QCOMPARE(turned.pixelColor(barbDown), QColor(255, 255, 255));

        QTest::mouseClick(Child<QPushButton>(w, "CmdAddModel"), Qt::LeftButton);
        auto* models = Child<QListWidget>(w, "LstModel");
        QCOMPARE(models->count(), 3);
        QCOMPARE(models->currentRow(), 2);
        // Read in threes after CF: 008 024 size, 010 021 standard size, 012 003 and 002 024 bytes.
        // Ignoring Font-B leaves its 24 digits zero, and the last twelve are the six address boxes
        // in order. WorkingList counts from 0, unlike ModelTable.
        QCOMPARE(f.logic->WorkingList[2],
                 std::string("Delta     CF008024010021012003002024000000000000000000000000"
                             "000060001F40"));
        QVERIFY(Child<QPushButton>(w, "CmdDelete")->isEnabled());
        QVERIFY(Child<QPushButton>(w, "CmdModelUp")->isEnabled());
        QVERIFY(!Child<QPushButton>(w, "CmdModelDown")->isEnabled());

        // Up, then a double click loads the entry into the controls.
        QTest::mouseClick(Child<QPushButton>(w, "CmdModelUp"), Qt::LeftButton);
        QCOMPARE(models->item(1)->text(), QString("Delta"));
        // Taken after the move, since Up has pushed Alpha down to row 2. The rectangle is in
        // viewport coordinates, so the clicks go to the viewport and not to the list.
        const QRect alpha = models->visualItemRect(models->item(2));
        QTest::mouseClick(models->viewport(), Qt::LeftButton, {}, alpha.center());
        QCOMPARE(f.logic->LstModelIndex, 2);
        // The single click before only selected the row; the double click copies the record into
        // the controls and replaces what was set for Delta.
        QTest::mouseDClick(models->viewport(), Qt::LeftButton, {}, alpha.center());
        QCOMPARE(Child<QLineEdit>(w, "TxtModel")->text(), QString("Alpha"));
        QVERIFY(!Child<QCheckBox>(w, "ChkFontBIgnore")->isChecked());
        QCOMPARE(Child<QComboBox>(w, "CboFontASizeW")->currentText(), QString("12"));
        QCOMPARE(Child<QComboBox>(w, "CboAddr(5)")->currentText(), QString("80"));
        // Alpha was patched to RF, which the logic holds as code 4.
        QCOMPARE(f.logic->CompositionCode, 4);

        // Esc keeps the work; the close box is Close.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!f.logic->CloseRequested());
        QVERIFY(w.isVisible());
        w.close();
        QVERIFY(f.logic->CloseRequested());
    }

    void registeredFromTheMainWindowAndSaved() {
        // The setup callback makes the menu entry visible, as the test opens the dialog through
        // it.
        MainFixture f([](Program& p, Host&) { p.Main.Menu("MnuSetModelEdit").visible = true; });
        QString stored;
        // The steps are taken in order, each by the window named. Saving brings up a message box,
        // so the dialog appears once before it and again after it to be closed.
        ScriptedUser user({
            {"DlgMkMdl",
             [](QWidget& w) {
                 QTest::keyClicks(Child<QLineEdit>(w, "TxtModel"), "Slim");
                 // Return reaches Add because that is the default button.
                 QTest::keyClick(Child<QLineEdit>(w, "TxtModel"), Qt::Key_Return); // Add
                 static_cast<DlgMkMdlWindow&>(w).Action("MnuFileSave")->trigger();
             }},
            {"MessageBox",
             [&](QWidget& w) {
                 // The text is copied before OK is clicked, while the box is still open.
                 stored = static_cast<QMessageBox&>(w).text();
                 static_cast<QMessageBox&>(w).button(QMessageBox::Ok)->click();
             }},
            {"DlgMkMdl",
             [](QWidget& w) { static_cast<DlgMkMdlWindow&>(w).Action("MnuFileClose")->trigger(); }},
        });
        f.window->Action("MnuSetModelEdit")->trigger();
        QVERIFY(user.Done());
        QCOMPARE(stored, QString("Model data was stored."));
        QCOMPARE(f.p.ModelCount, 2);
        QCOMPARE(f.Label("LblMessage"), QString(" Model data register"));
        QFile file(f.dir.filePath("Models.Dat"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Only the name was typed, so the rest is the Standard preset, Font-B included (009 wide,
        // 007 in standard size), and CR LF ends the record.
        QVERIFY(file.readAll().endsWith(
            "\r\nSlim      CT012024010021012003002024009024007021009003002024000060001F80\r\n"));
    }
};

// The moc include has to follow, because the Q_OBJECT class is defined in this source file and not
// in a header.
QTEST_MAIN(DlgMkMdlWindowTest)
#include "DlgMkMdlWindowTest.moc"
