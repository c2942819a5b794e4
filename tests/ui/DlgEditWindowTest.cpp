// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainForm.h"
#include "app/ui/Main.h"
#include "app/ui/Registry.h"
#include "base/Program.h"
#include "base/ui/QtHost.h"
#include "editors/DlgEdit.h"
#include "editors/ui/DlgEdit.h"
#include "support/Models.h"
#include "ui/VirtualClockHost.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdlib>

using namespace quillet;
using namespace quillet::ui;

namespace {

// The editor's window on slot 37 of a program started on the Standard model.
struct EditorFixture {
    // Members are destroyed in reverse order, so the window goes before the logic and the host it
    // was given by reference, and the folder is removed last.
    QTemporaryDir dir;
    Program p;
    VirtualClockHost host;
    std::unique_ptr<DlgEdit> logic;
    std::unique_ptr<DlgEditWindow> window;

    EditorFixture() {
        p.ProgramFolder = dir.path().toStdString();
        quillet::test::StartOnStandard(p, host);
        p.SelectedIndex = 37;
        // Written after the program has started and before the logic loads, so the editor opens on
        // this glyph. Twelve characters make one row: here dots 1 and 12 of the top row are set
        // and the second row is blank.
        p.FontData[37][1] = "100000000001000000000000";
        logic = std::make_unique<DlgEdit>(p);
        window = std::make_unique<DlgEditWindow>(*logic, host, nullptr);
        // Loading comes before the first Render, so what is drawn is slot 37 and not an editor
        // still without a glyph.
        logic->Load(host);
        window->Render();
        window->show();
    }
    // Looks among the window's descendants by object name and type; null when no child fits both,
    // so a renamed control shows up as a null pointer in the test that asks for it.
    template <class T> T* Find(const char* name) const {
        return window->findChild<T*>(QString::fromLatin1(name));
    }
};

// The middle of dot (c, r) in the canvas widget, inside its frame.
QPoint DotCentre(int c, int r) {
    // Dots count from 1 and are 15 pixels wide and high, and 7 more pixels reach the middle. Dot
    // (3,12) gives x = 15 * 2 + 7 = 37 and y = 15 * 11 + 7 = 172, each plus the frame.
    return {kEditFrame + 15 * (c - 1) + 7, kEditFrame + 15 * (r - 1) + 7};
}

// One row of the logic's own grid as twelve characters, in the form FontData uses. It reads no
// pixels, so a test can tell a wrong grid from a wrong drawing.
std::string GridRow(const DlgEdit& e, int r) {
    std::string row;
    for (int c = 1; c <= 12; ++c)
        row += e.Grid()(c, r) ? '1' : '0';
    return row;
}

} // namespace

// Drives the editor's window with mouse and key events and compares three things: the logic's
// grid, the pixels the window paints and what Set or Cancel leaves in the program. Each test
// builds its own program and window, so none depends on the order they run in.
class DlgEditWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, before the other slots. The look must be in place before a window is
    // built, since the layout test compares fonts and exact positions.
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    void layoutNamesAndLook() {
        EditorFixture f;
        DlgEditWindow& w = *f.window;
        QCOMPARE(w.objectName(), QString("DlgEdit"));
        QCOMPARE(w.windowTitle(), QString("Font Edit"));
        QCOMPARE(f.Find<QWidget>("DlgEditClientArea")->size(), QSize(424, 449));
        // Equal smallest and largest sizes mean that the user cannot resize the window.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(!(w.windowFlags() & Qt::WindowMinimizeButtonHint));
        QCOMPARE(w.font().family(), QString("Times New Roman"));
        QCOMPARE(w.font().pointSizeF(), 11.25);
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // One pixel of tolerance, because the centre of a rectangle with an even side is rounded
        // to a whole pixel.
        QVERIFY(qAbs(w.frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(w.frameGeometry().center().y() - screen.center().y()) <= 1);

        // A row with a caption must name a QLabel or a QPushButton, since the loop below reads the
        // text from one of these two. The canvases have no caption and carry null.
        struct Place {
            const char* name;
            QRect rect;
            const char* text; // caption, or null
        } places[] = {
            {"LblCharCode", {24, 16, 97, 25}, "A5h"},
            {"PicDT2", {24, 56, 29, 53}, nullptr},
            {"LblPicBase", {16, 112, 49, 17}, "Base"},
            {"PicDT3", {88, 56, 29, 53}, nullptr},
            {"PicDT", {168, 40, 185, 369}, nullptr},
            {"CmdSlideUp", {232, 8, 57, 25}, "&Up"},
            {"CmdSlideLeft", {112, 184, 49, 25}, "&Left"},
            {"CmdSlideRight", {360, 184, 49, 25}, "&Right"},
            {"CmdSlideDown", {240, 416, 57, 25}, "&Down"},
            {"LblComment", {16, 248, 113, 81}, " === Mouse ===\n\n  Left: Draw\n Right: Erase"},
            {"CmdCancel", {16, 352, 57, 25}, "&Cancel"},
            {"CmdSet", {16, 400, 57, 25}, "&Set"},
            {"LblPoint", {336, 424, 73, 17}, "(dx , dy)"},
        };
        for (const Place& place : places) {
            auto* widget = f.Find<QWidget>(place.name);
            QVERIFY2(widget, place.name);
            // geometry() is relative to the parent, so the rectangles mean something only if the
            // control sits directly in the client area.
            QCOMPARE(widget->parentWidget()->objectName(), QString("DlgEditClientArea"));
            QCOMPARE(widget->geometry(), place.rect);
            if (!place.text)
                continue;
            if (auto* label = qobject_cast<QLabel*>(widget))
                QCOMPARE(label->text(), QString(place.text));
            else
                QCOMPARE(qobject_cast<QPushButton*>(widget)->text(), QString(place.text));
        }
        auto* code = f.Find<QLabel>("LblCharCode");
        QCOMPARE(code->font().pointSizeF(), 15.75);
        QVERIFY(code->font().bold() && code->font().italic());
        QVERIFY(code->alignment() & Qt::AlignHCenter);
        QVERIFY(code->frameShape() != QFrame::NoFrame);
        QVERIFY(f.Find<QPushButton>("CmdSet")->isDefault());
        QVERIFY(!f.Find<QPushButton>("CmdCancel")->isDefault());

        // What the window shows: dots, grid and guides where the canvas has them.
        const QImage shot = w.grab().toImage();
        // The picture covers the whole window, so the canvas's origin inside its frame is mapped
        // to window coordinates first. From there dot 1 has its middle at 7, dot 2 at 22 and dot
        // 12 at 15 * 11 + 7 = 172; dots 1 and 12 are set, dot 2 is not.
        const QPoint canvas = f.Find<QWidget>("PicDT")->mapTo(&w, QPoint(kEditFrame, kEditFrame));
        QCOMPARE(shot.pixelColor(canvas + QPoint(7, 7)), QColor(0, 0, 255));
        QCOMPARE(shot.pixelColor(canvas + QPoint(172, 7)), QColor(0, 0, 255));
        QCOMPARE(shot.pixelColor(canvas + QPoint(22, 7)), QColor(255, 255, 255));
        // The guides are vertical lines on the borders between dots: x = 15 lies between columns 1
        // and 2, x = 150 between columns 10 and 11. At y = 100 the point is inside row 7, away
        // from the row borders at 90 and 105.
        QCOMPARE(shot.pixelColor(canvas + QPoint(15, 100)), QColor(0, 255, 0));
        QCOMPARE(shot.pixelColor(canvas + QPoint(150, 100)), QColor(255, 0, 0));
        const QPoint base = f.Find<QWidget>("PicDT2")->mapTo(&w, QPoint(kEditFrame, kEditFrame));
        // The small picture gives each dot two pixels: offset 1 falls in column 1, which is set,
        // and offset 3 in column 2, which is not.
        QCOMPARE(shot.pixelColor(base + QPoint(1, 1)), QColor(255, 0, 0));
        QCOMPARE(shot.pixelColor(base + QPoint(3, 1)), QColor(255, 255, 255));
        // With this variable set, the picture just tested is also written to the path it holds;
        // the test's result does not depend on it.
        if (const char* path = std::getenv("QUILLET_SCREENSHOT"))
            shot.save(QString::fromLocal8Bit(path));
    }

    // Paste, Undo and Redo start disabled, as nothing has been copied or changed yet. For a
    // separator only the name and the kind are compared, so its last two columns are not read.
    void menuItemsInOrder() {
        EditorFixture f;
        struct Item {
            const char* name;
            const char* caption; // null: a separator
            const char* shortcuts;
            bool enabled;
        } items[] = {
            {"MnuEditSet", "&Set", "", true},
            {"MnuEditSepa1", nullptr, "", true},
            {"MnuEditCancel", "&Cancel", "", true},
            {"MnuEditSepa2", nullptr, "", true},
            {"MnuEditCut", "Cu&t", "Ctrl+X", true},
            {"MnuEditCopy", "Co&py", "Ctrl+C", true},
            {"MnuEditPaste", "P&aste", "Ctrl+V", false},
            {"MnuEditClear", "Clea&r", "Ctrl+D", true},
            {"MnuEditSepa3", nullptr, "", true},
            {"MnuEditReverse", "R&everse", "", true},
            {"MnuEditSepa4", nullptr, "", true},
            {"MnuEditHTurn", "&Horizontal turn", "", true},
            {"MnuEditVTurn", "&Vertical turn", "", true},
            {"MnuEdit180Turn", "&180 degree turn", "", true},
            {"MnuEditSepa5", nullptr, "", true},
            {"MnuEditUndo", "&Undo", "Ctrl+Z", false},
            {"MnuEditRedo", "Re&do", "Ctrl+Y; Ctrl+Shift+Z", false},
        };
        QStringList top;
        for (QAction* a : f.Find<QMenuBar>("DlgEditMenuBar")->actions())
            top << a->text();
        QCOMPARE(top, QStringList({"&Edit"}));
        const QList<QAction*> actions = f.window->EditMenu()->actions();
        // A failed comparison leaves the test here, so the loop below cannot index past the end of
        // the shorter list.
        QCOMPARE(actions.size(), qsizetype(std::size(items)));
        for (size_t i = 0; i < std::size(items); ++i) {
            const Item& item = items[i];
            QAction* a = actions[static_cast<qsizetype>(i)];
            QCOMPARE(a->objectName(), QString(item.name));
            QCOMPARE(a->isSeparator(), item.caption == nullptr);
            if (!item.caption)
                continue;
            QCOMPARE(a->text(), QString(item.caption));
            // Redo has two shortcuts in one string, which listFromString splits at the semicolon;
            // their order counts in the comparison.
            QCOMPARE(a->shortcuts(), QKeySequence::listFromString(item.shortcuts));
            QVERIFY2(a->isEnabled() == item.enabled, item.name);
        }
    }

    void dragDrawsAndKeysUndo() {
        EditorFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        auto* canvas = f.Find<QWidget>("PicDT");
        // Moving without a button pressed already updates the position label: column, then row,
        // two digits each.
        QTest::mouseMove(canvas, DotCentre(3, 12));
        QCOMPARE(f.Find<QLabel>("LblPoint")->text(), QString("(03,12)"));

        // One stroke with the left button, from column 2 to column 6 of row 2 and then down to row
        // 3. It sets five dots in row 2 and only column 6 in row 3.
        QTest::mousePress(canvas, Qt::LeftButton, {}, DotCentre(2, 2));
        for (int c = 3; c <= 6; ++c)
            QTest::mouseMove(canvas, DotCentre(c, 2));
        QTest::mouseMove(canvas, DotCentre(6, 3));
        QTest::mouseRelease(canvas, Qt::LeftButton, {}, DotCentre(6, 3));
        QCOMPARE(GridRow(*f.logic, 2), std::string("011111000000"));
        QCOMPARE(GridRow(*f.logic, 3), std::string("000001000000"));
        QCOMPARE(f.Find<QLabel>("LblPoint")->text(), QString("(06,03)"));
        QImage image = canvas->grab().toImage();
        QCOMPARE(image.pixelColor(DotCentre(4, 2)), QColor(0, 0, 255));
        QCOMPARE(image.pixelColor(DotCentre(7, 2)), QColor(255, 255, 255));

        // The right button erases along its path: columns 3 and 4 go, so 011111 becomes 010011.
        QTest::mousePress(canvas, Qt::RightButton, {}, DotCentre(3, 2));
        QTest::mouseMove(canvas, DotCentre(4, 2));
        // Dragged off the canvas to the left: no dot there.
        QTest::mouseMove(canvas, QPoint(0, DotCentre(1, 2).y()));
        QTest::mouseRelease(canvas, Qt::RightButton, {}, QPoint(0, DotCentre(1, 2).y()));
        QCOMPARE(GridRow(*f.logic, 2), std::string("010011000000"));
        image = canvas->grab().toImage();
        QCOMPARE(image.pixelColor(DotCentre(4, 2)), QColor(255, 255, 255));
        const QImage live = f.Find<QWidget>("PicDT3")->grab().toImage();
        // At two pixels a dot, offset 3 down is row 2. Across, 5 is column 3, just erased, while 9
        // is column 5 and 3 is column 2, both still set. This picture follows the edit before Set
        // is pressed.
        QCOMPARE(live.pixelColor(kEditFrame + 5, kEditFrame + 3), QColor(255, 255, 255));
        QCOMPARE(live.pixelColor(kEditFrame + 9, kEditFrame + 3), QColor(255, 0, 0));
        QCOMPARE(live.pixelColor(kEditFrame + 3, kEditFrame + 3), QColor(255, 0, 0));

        QVERIFY(f.window->Action("MnuEditUndo")->isEnabled());
        // A whole drag is one undo step: the first Ctrl+Z brings back both erased dots, the second
        // removes the entire left stroke.
        QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(GridRow(*f.logic, 2), std::string("011111000000"));
        QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(GridRow(*f.logic, 2), std::string("000000000000"));
        QCOMPARE(canvas->grab().toImage().pixelColor(DotCentre(4, 2)), QColor(255, 255, 255));
        // Both redo shortcuts are used in turn. After the second one both strokes are back and
        // nothing is left to redo.
        QTest::keyClick(f.window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(GridRow(*f.logic, 2), std::string("011111000000"));
        QTest::keyClick(f.window.get(), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(GridRow(*f.logic, 2), std::string("010011000000"));
        QVERIFY(!f.window->Action("MnuEditRedo")->isEnabled());

        // Every dot moves one column to the left: 010011 becomes 100110.
        QTest::mouseClick(f.Find<QPushButton>("CmdSlideLeft"), Qt::LeftButton);
        QCOMPARE(GridRow(*f.logic, 2), std::string("100110000000"));
    }

    void escapeCancelsAndEnterSets() {
        {
            EditorFixture f;
            f.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
            // Draws through the logic directly, so that there is a change for Escape to discard.
            // The slot keeps its old string because edits reach FontData only through Set.
            f.logic->PicDT_MouseDown(kLeftButton, 20, 5);
            QTest::keyClick(f.window.get(), Qt::Key_Escape);
            QVERIFY(f.logic->CloseRequested());
            QVERIFY(f.p.CancelFlag);
            QCOMPARE(f.p.FontData[37][1], std::string("100000000001000000000000"));
        }
        {
            EditorFixture f;
            f.window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
            QTest::mouseClick(f.Find<QPushButton>("CmdSlideRight"), Qt::LeftButton);
            // Return must press Set even though a slide button was clicked last. The slide moved
            // dot 1 to column 2 and wrapped dot 12 round to column 1, hence 11 at the start; a
            // second slide would have given 011.
            QTest::keyClick(f.window.get(), Qt::Key_Return);
            QVERIFY(f.logic->CloseRequested());
            QVERIFY(!f.p.CancelFlag);
            QCOMPARE(f.p.FontData[37][1], std::string("110000000000000000000000"));
        }
        {
            EditorFixture f;
            f.logic->MnuEditCopy_Click();
            // Closing the window itself counts as Cancel, and a copy made in the editor does not
            // enable Paste in the main window's menu.
            f.window->close();
            QVERIFY(f.logic->CloseRequested());
            QVERIFY(f.p.CancelFlag);
            QVERIFY(!f.p.Main.Menu("MnuEditPaste").enabled);
        }
    }

    void doubleClickOnACellEditsIt() {
        QTemporaryDir dir;
        Program p;
        VirtualClockHost host;
        p.ProgramFolder = dir.path().toStdString();
        quillet::test::StartOnStandard(p, host);
        MainForm form(p, host);
        MainWindow main(p, form, host);
        main.Render();
        main.show();

        QString codeSeen;
        QTimer user;
        // The double click below does not return while the editor is open, so this timer plays the
        // user from within the editor's own event loop. Until the editor is the current modal
        // window the cast gives null and the next tick tries again.
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* editor = dynamic_cast<DlgEditWindow*>(host.CurrentModal());
            if (!editor)
                return;
            // Stopped before anything is clicked, so that no later tick repeats the drawing.
            user.stop();
            codeSeen = editor->findChild<QLabel*>("LblCharCode")->text();
            auto* canvas = editor->findChild<QWidget*>("PicDT");
            QTest::mousePress(canvas, Qt::LeftButton, {}, DotCentre(1, 1));
            QTest::mouseMove(canvas, DotCentre(2, 1));
            QTest::mouseRelease(canvas, Qt::LeftButton, {}, DotCentre(2, 1));
            QTest::mouseClick(editor->findChild<QPushButton*>("CmdSet"), Qt::LeftButton);
        });
        user.start(10);
        auto* cell = main.findChild<QWidget*>("PicFont(37)");
        QTest::mouseClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseDClick(cell, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(cell, Qt::LeftButton, {}, QPoint(5, 5));

        // Compared out here because a failed check inside the lambda would leave only the lambda,
        // not the test. The code fits the slot: A5h is 165, which is 128 + 37.
        QCOMPARE(codeSeen, QString("A5h"));
        QCOMPARE(p.FontData[37][1], std::string("110000000000000000000000"));
        // After Set the main window's cell shows the new glyph without a further Render from the
        // test.
        const QImage image = cell->grab().toImage();
        QCOMPARE(image.pixelColor(1, 1), QColor(255, 0, 0));
        QCOMPARE(image.pixelColor(3, 1), QColor(255, 255, 0));
        QVERIFY(p.ModifiedFlag);
        QVERIFY(!main.Action("MnuSetModel")->isEnabled());
        QCOMPARE(main.findChild<QLabel*>("LblMessage")->text(), QString(" "));
    }
};

// Supplies main() with a QApplication. The moc file has to be included after the class, because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(DlgEditWindowTest)
#include "DlgEditWindowTest.moc"
