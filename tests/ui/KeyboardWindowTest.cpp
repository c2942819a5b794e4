// SPDX-License-Identifier: GPL-3.0-or-later
// The windows without a mouse: the glyph grid and the editor's canvas take
// the keys, show where they are, and tell screen readers (through Qt's
// accessibility interface) the name and state of every cell and dot.
#include "app/ui/GlyphGrid.h"
#include "app/ui/Registry.h"
#include "editors/DlgEdit.h"
#include "editors/ui/DlgEdit.h"
#include "ui/MainFixture.h"
#include "ui/ScriptedUser.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace quillet;
using namespace quillet::ui;

namespace {

// A key as the user presses it: to whatever has the focus in the window.
void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && window.isAncestorOf(target) ? target : &window, key, mods);
}

QAccessibleInterface* Accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

QString AccessibleName(QObject* object) {
    QAccessibleInterface* face = Accessible(object);
    return face ? face->text(QAccessible::Name) : QString("(none)");
}

// What a screen reader says for the dot under the editor's cursor.
QString CursorDotName(QObject* canvas) {
    QAccessibleInterface* dot = Accessible(canvas)->focusChild();
    return dot ? dot->text(QAccessible::Name) : QString("(none)");
}

// The colour just left of a control, in its parent's picture.
QColor LeftOf(QWidget* w) {
    return w->parentWidget()->grab().toImage().pixelColor(w->x() - 1, w->y() + w->height() / 2);
}

const QColor kFocusFrame(0, 0, 128);

} // namespace

class KeyboardWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    // The grid has the focus from the start; the keys select as clicks do,
    // and the selected cell is framed while the grid has the focus.
    void theGridTakesTheKeysFromTheStart() {
        MainFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        GlyphGrid* grid = f.window->Grid();
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(f.p.SelectedIndex, kDummySlot);
        QCOMPARE(LeftOf(f.Find<QWidget>("PicFont(128)")), kFocusFrame);

        Press(*f.window, Qt::Key_Right);
        QCOMPARE(f.p.SelectedIndex, 0);
        QCOMPARE(f.Label("LblMessage"), QString(" select font = 80h"));
        for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_End, Qt::Key_Left})
            Press(*f.window, key);
        QCOMPARE(f.p.SelectedIndex, 0x2E);
        QCOMPARE(f.Label("LblMessage"), QString(" select font = AEh"));
        Press(*f.window, Qt::Key_PageDown);
        QCOMPARE(f.p.SelectedIndex, 0x7E);
        Press(*f.window, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(f.p.SelectedIndex, 0);
        Press(*f.window, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(f.p.SelectedIndex, 127);
        Press(*f.window, Qt::Key_PageUp);
        QCOMPARE(f.p.SelectedIndex, 15);

        auto* cell = f.Find<QWidget>("PicFont(15)");
        QCOMPARE(cell->grab().toImage().pixelColor(5, 5), QColor(255, 255, 0));
        QCOMPARE(LeftOf(cell), kFocusFrame);
        QVERIFY(LeftOf(f.Find<QWidget>("PicFont(128)")) != kFocusFrame);

        // Without the focus the frame goes; a click on a cell brings the
        // focus back to the grid.
        grid->clearFocus();
        QVERIFY(LeftOf(cell) != kFocusFrame);
        QTest::mouseClick(f.Find<QWidget>("PicFont(16)"), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(f.p.SelectedIndex, 16);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(LeftOf(f.Find<QWidget>("PicFont(16)")), kFocusFrame);
    }

    // Enter opens the editor on the selected cell; there the arrows move the
    // dot cursor, Space toggles, and Enter is Set.
    void enterEditsAndSpaceDrawsWithTheCursor() {
        MainFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.p.FontData[1][2] = "010000000000000000000000";
        QString code, nameAfter;
        QColor onClear, onSet, cursorLeft;
        ScriptedUser user(
            {{"DlgEdit", [&](QWidget& w) {
                  code = w.findChild<QLabel*>("LblCharCode")->text();
                  auto* canvas = w.findChild<EditCanvas*>("PicDT");
                  QCOMPARE(QApplication::focusWidget(), canvas);
                  QCOMPARE(CursorDotName(canvas), QString("row 1, column 1, clear"));
                  // The frame shows on a clear dot and on a set one.
                  onClear = canvas->grab().toImage().pixelColor(canvas->CursorFrame().topLeft());
                  Press(w, Qt::Key_Down);
                  Press(w, Qt::Key_Right);
                  QCOMPARE(CursorDotName(canvas), QString("row 2, column 2, set"));
                  QCOMPARE(w.findChild<QLabel*>("LblPoint")->text(), QString("(02,02)"));
                  const QImage picture = canvas->grab().toImage();
                  const QRect frame = canvas->CursorFrame();
                  onSet = picture.pixelColor(frame.topLeft());
                  cursorLeft = picture.pixelColor(frame.left() - 1, frame.top() + 5);
                  Press(w, Qt::Key_Space);
                  Press(w, Qt::Key_Right);
                  Press(w, Qt::Key_Space);
                  nameAfter = CursorDotName(canvas);
                  Press(w, Qt::Key_Z, Qt::ControlModifier);
                  Press(w, Qt::Key_Return);
              }}});
        Press(*f.window, Qt::Key_Right);
        Press(*f.window, Qt::Key_Right);
        Press(*f.window, Qt::Key_Return);
        QVERIFY(user.Done());
        QCOMPARE(code, QString("81h"));
        QCOMPARE(onClear, QColor(Qt::black));
        QCOMPARE(onSet, QColor(Qt::black));
        QCOMPARE(cursorLeft, QColor(0, 255, 0)); // the grid line stays
        QCOMPARE(nameAfter, QString("row 2, column 3, set"));
        QCOMPARE(QString::fromStdString(f.p.FontData[1][2]), QString("000000000000000000000000"));
        QCOMPARE(f.p.EditMark(1, 0), '1');
        QCOMPARE(f.p.SelectedIndex, 1);
    }

    // Every cell is an item of the grid's list with its name and state; the
    // focused item is the selected cell.
    void screenReadersHearEveryCell() {
        MainFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        f.p.FontData[3][1] = "100000000000000000000000";
        f.p.SetEditMark(3, 0, '1');
        QAccessibleInterface* grid = Accessible(f.window->Grid());
        QVERIFY(grid);
        QCOMPARE(grid->role(), QAccessible::List);
        QCOMPARE(grid->text(QAccessible::Name), QString("Glyphs"));
        QCOMPARE(grid->childCount(), kCellCount);
        // In screen order: the Dummy cell left of 80h first.
        QCOMPARE(grid->child(0)->text(QAccessible::Name), QString("Dummy, empty"));
        QCOMPARE(grid->child(1)->text(QAccessible::Name), QString("80h, empty"));
        QCOMPARE(grid->child(4)->text(QAccessible::Name), QString("83h, edited"));
        QCOMPARE(grid->child(5)->text(QAccessible::Name), QString("84h, empty"));
        QCOMPARE(grid->child(kCellCount - 1)->text(QAccessible::Name), QString("FFh, empty"));
        QCOMPARE(grid->child(4)->role(), QAccessible::ListItem);
        QCOMPARE(grid->indexOfChild(grid->child(77)), 77);
        QCOMPARE(grid->child(77)->parent()->object(), f.window->Grid());
        QCOMPARE(grid->focusChild()->object(), f.Find<QObject>("PicFont(128)"));
        // Listed once: the cells are the grid's, not the window's too.
        QAccessibleInterface* area = grid->parent();
        for (int i = 0; i < area->childCount(); ++i)
            QVERIFY(!qobject_cast<GlyphCell*>(area->child(i)->object()));
        QVERIFY(grid->focusChild()->state().focused);

        for (int i = 0; i < 4; ++i)
            Press(*f.window, Qt::Key_Right);
        QAccessibleInterface* cell = Accessible(f.Find<QObject>("PicFont(3)"));
        QVERIFY(cell->state().selected);
        QVERIFY(cell->state().focused);
        QVERIFY(!grid->child(0)->state().selected);
        QCOMPARE(grid->focusChild(), cell);
        QCOMPARE(cell->text(QAccessible::Description), QString("83h"));

        // The accessibility action selects the cell as a click does.
        QAccessibleInterface* other = grid->child(0x25 + 1);
        QVERIFY(other->actionInterface());
        other->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(f.p.SelectedIndex, 0x25);
        QCOMPARE(f.Label("LblMessage"), QString(" select font = A5h"));
    }

    // Controls say what the user sees, never their control names: the
    // editor names the code it edits, its previews and dots say what they
    // are, its slide buttons what they do.
    void controlsSayWhatTheUserSees() {
        MainFixture f;
        QVERIFY(AccessibleName(f.Find<QWidget>("ShpProgress")) != QString("ShpProgress"));
        QVERIFY(AccessibleName(f.Find<QWidget>("Line1")) != QString("Line1"));
        QCOMPARE(AccessibleName(f.Find<QWidget>("LblFileNameTTL")), QString("File Name"));
        QCOMPARE(AccessibleName(f.Find<QWidget>("LblMessage")), QString(" End of Initialize"));

        f.p.SelectedIndex = 2;
        DlgEdit logic(f.p);
        DlgEditWindow window(logic, f.host, nullptr);
        logic.Load(f.host);
        window.Render();
        window.show();
        QCOMPARE(AccessibleName(&window), QString("Font Edit 82h"));
        QCOMPARE(window.windowTitle(), QString("Font Edit"));
        QCOMPARE(AccessibleName(window.findChild<QWidget*>("PicDT2")), QString("Base"));
        QCOMPARE(AccessibleName(window.findChild<QWidget*>("PicDT3")), QString("Preview"));
        QAccessibleInterface* dots = Accessible(window.findChild<QWidget*>("PicDT"));
        QCOMPARE(dots->role(), QAccessible::Table);
        QCOMPARE(dots->text(QAccessible::Name), QString("Dots"));
        QAccessibleTableInterface* table = dots->tableInterface();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), logic.DotColumns());
        QCOMPARE(table->rowCount(), logic.DotRows());
        QCOMPARE(dots->childCount(), logic.DotColumns() * logic.DotRows());
        QAccessibleInterface* dot = table->cellAt(1, 2);
        QCOMPARE(dot->role(), QAccessible::Cell);
        QCOMPARE(dot->text(QAccessible::Name), QString("row 2, column 3, clear"));
        QCOMPARE(dot->parent(), dots);
        QCOMPARE(dots->indexOfChild(dot), logic.DotColumns() + 2);
        QCOMPARE(dot->tableCellInterface()->rowIndex(), 1);
        QCOMPARE(AccessibleName(window.findChild<QWidget*>("CmdSet")), QString("Set"));
        QCOMPARE(AccessibleName(window.findChild<QWidget*>("CmdSlideUp")), QString("Up"));
        QCOMPARE(
            Accessible(window.findChild<QWidget*>("CmdSlideUp"))->text(QAccessible::Description),
            QString("Shifts the glyph up one dot"));
    }
};

QTEST_MAIN(KeyboardWindowTest)
#include "KeyboardWindowTest.moc"
