// SPDX-License-Identifier: GPL-3.0-or-later
// The picture import's window, offscreen: names, layout and an import through
// the menu with the boxes typed in.
#include "app/DlgImport.h"
#include "app/DlgPicture.h"
#include "app/ui/DlgPicture.h"
#include "app/ui/Registry.h"
#include "base/ui/CanvasWidget.h"
#include "ui/MainFixture.h"

#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace quillet;
using namespace quillet::ui;

namespace {

// Drives the picture import dialog from the main window's menu action through to the font data it
// changes. The test writes a small PNG, starts a timer, then triggers the action; the timer's
// callback runs while the dialog is open, checks its controls, types the input and clicks OK. The
// flag `checked` links the two halves: the callback sets it only after its last check, and the
// outer body tests it before looking at the glyphs.
template <class T> T* Child(QWidget& w, const char* name) {
    return w.findChild<T*>(QString::fromLatin1(name));
}

} // namespace

class DlgPictureWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the test slots, so the windows are registered before the menu
    // action needs one.
    void initTestCase() { RegisterWindows(); }

    void namesLayoutAndAPictureThroughTheMenu() {
        QTemporaryDir folder;
        // A black bar across the top half of a transparent picture.
        QImage picture(48, 24, QImage::Format_ARGB32);
        // A new QImage holds uninitialised pixels, so the lower half is transparent only because
        // of this fill.
        picture.fill(Qt::transparent);
        // The temporary painter is destroyed at the end of the statement, which ends painting
        // before the picture is saved.
        QPainter(&picture).fillRect(0, 0, 48, 12, Qt::black);
        const QString path = folder.filePath("bar.png");
        QVERIFY(picture.save(path));

        MainFixture f;
        // Slot 0x20 is code A0h, as codes are the slot plus 0x80; the dialog is expected to offer
        // it as the start cell.
        f.p.SelectedIndex = 0x20;
        bool checked = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* w = dynamic_cast<DlgPictureWindow*>(f.host.CurrentModal());
            if (!w)
                return;
            // Stopped before the checks, so a later tick cannot run them again if events are
            // processed meanwhile.
            poll.stop();
            // A failed check closes the dialog, so the test ends rather than waits.
            auto close = qScopeGuard([w, &checked] {
                if (!checked)
                    static_cast<QDialog*>(w)->reject();
            });
            QVERIFY(IsFixedDialog(*w, "DlgPicture", "Import from picture"));
            for (const char* name :
                 {"OptKind(0)", "OptKind(1)", "LblPicture", "TxtPicture", "CmdBrowse", "LblCells",
                  "TxtCells", "LblStart", "TxtStart", "LblTarget", "OptBlack(0)", "OptBlack(1)",
                  "TxtThreshold", "ChkInvert", "PicPreview", "LblResult", "CmdOK", "CmdCancel"})
                QVERIFY2(w->findChild<QWidget*>(name), name);
            QCOMPARE(Child<QLineEdit>(*w, "TxtStart")->text(), QString("A0"));
            QCOMPARE(Child<QLabel>(*w, "LblTarget")->text(), QString("Font-A  (12x24)  Standard"));
            QVERIFY(Child<QRadioButton>(*w, "OptKind(0)")->isChecked());
            QVERIFY(Child<QRadioButton>(*w, "OptBlack(0)")->isChecked());
            auto* ok = Child<QPushButton>(*w, "CmdOK");
            QVERIFY(ok->isDefault());
            QVERIFY(!ok->isEnabled());
            QCOMPARE(Child<QWidget>(*w, "PicPreview")->size(),
                     QSize(DlgImport::kPreviewWidth, DlgImport::kPreviewHeight));
            // Each control inside what holds it; only the preview's content scrolls.
            for (QWidget* child : w->findChildren<QWidget*>()) {
                // Geometry is in the parent's coordinates, so each control is compared with its
                // direct parent's rect, not the window's. Controls hidden at this stage are
                // skipped.
                if (child->isVisibleTo(w) && child->objectName() != "PreviewContent")
                    QVERIFY2(child->parentWidget()->rect().contains(child->geometry()),
                             qPrintable(child->objectName()));
            }
            QVERIFY(!Child<QWidget>(*w, "PicAssembled")->isVisibleTo(w));

            // A sheet has no cells, threshold or inversion to give.
            QTest::mouseClick(Child<QRadioButton>(*w, "OptKind(1)"), Qt::LeftButton);
            QVERIFY(!Child<QLineEdit>(*w, "TxtCells")->isEnabled());
            QVERIFY(!Child<QCheckBox>(*w, "ChkInvert")->isEnabled());
            QTest::mouseClick(Child<QRadioButton>(*w, "OptKind(0)"), Qt::LeftButton);
            QVERIFY(Child<QLineEdit>(*w, "TxtCells")->isEnabled());

            QTest::keyClicks(Child<QLineEdit>(*w, "TxtPicture"), path);
            auto* cells = Child<QLineEdit>(*w, "TxtCells");
            // Selects the present text so that typing replaces it rather than adding to it.
            cells->selectAll();
            QTest::keyClicks(cells, "4x1");
            QVERIFY(ok->isEnabled());
            QCOMPARE(Child<QLabel>(*w, "LblResult")->text(),
                     QString("bar.png into 4 x 1 cells (48 x 24 dots), codes A0h to A3h, "
                             "threshold 50 %."));
            QTest::mouseClick(Child<QRadioButton>(*w, "OptBlack(1)"), Qt::LeftButton);
            QVERIFY(!Child<QLineEdit>(*w, "TxtThreshold")->isEnabled());
            QVERIFY(Child<QLabel>(*w, "LblResult")->text().endsWith(", dithered."));
            // Above the grid, the four cells side by side as printed, and their codes.
            auto* assembled = Child<QWidget>(*w, "PicAssembled");
            QVERIFY(assembled->isVisibleTo(w));
            // Two pixels a dot and a one-pixel border on each side: 4 * 12 * 2 + 2 = 98 wide, 24 *
            // 2 + 2 = 50 high.
            QCOMPARE(assembled->size(), QSize(4 * 12 * 2 + 2, 24 * 2 + 2));
            QCOMPARE(Child<QLabel>(*w, "LblRows")->text(), QString("Row 1: A0h to A3h"));
            QVERIFY(Child<QWidget>(*w, "PicPreview")->y() > assembled->geometry().bottom());
            const QImage printed = assembled->grab().toImage();
            // A cell is 24 pixels wide here, so x = 78 lies in the fourth cell. Inside the border,
            // y = 4 is dot row 2 counted from 0, within the bar; y = 40 below is row 20, under it.
            QCOMPARE(printed.pixelColor(1 + 3 * 24 + 5, 1 + 4), QColor(0, 0, 0));
            QCOMPARE(printed.pixelColor(1 + 3 * 24 + 5, 1 + 40), QColor(255, 255, 255));
            // The preview: the bar's dots red, the rest of the cells cyan.
            const QImage shown = Child<QWidget>(*w, "PicPreview")->grab().toImage();
            QCOMPARE(shown.pixelColor(DlgImport::CellX(0x23) + 3, DlgImport::CellY(0x23) + 3),
                     QColor(255, 0, 0));
            QCOMPARE(shown.pixelColor(DlgImport::CellX(0x23) + 3, DlgImport::CellY(0x23) + 40),
                     QColor(0, 255, 255));
            // Set before the click, so the guard does not reject the dialog when the callback
            // returns.
            checked = true;
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        poll.start(10);
        // The timer must already be running here, because the dialog is handled before the next
        // line reads `checked`.
        f.window->Action("MnuFileImportPicture")->trigger();
        // A failed QVERIFY in the callback returns only from the callback; this stops the test
        // itself too.
        QVERIFY(checked);
        // Black on the top half of the four cells, paper where it was transparent.
        for (int slot = 0x20; slot < 0x24; ++slot) {
            QCOMPARE(f.p.EditMark(slot, 0), '1');
            QCOMPARE(QString::fromStdString(f.p.FontData[slot][1].substr(0, 12)),
                     QString("111111111111"));
            // Rows count from 1, so the bar fills rows 1 to 12 and row 20 is clear. Only the first
            // 12 characters, the cell's width, are compared.
            QCOMPARE(QString::fromStdString(f.p.FontData[slot][20].substr(0, 12)),
                     QString("000000000000"));
        }
        QVERIFY(f.p.ModifiedFlag);
        QCOMPARE(f.Label("LblMessage"), QString(" Imported bar.png into A0h to A3h"));
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included below.
QTEST_MAIN(DlgPictureWindowTest)
#include "DlgPictureWindowTest.moc"
