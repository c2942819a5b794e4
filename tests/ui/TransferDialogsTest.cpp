// SPDX-License-Identifier: GPL-3.0-or-later
// The transfer dialogs' windows: names, captions, layout and colours, and
// the wiring from the File menu through START to the printer and back.
// QUILLET_SHOTS=<folder> also saves pictures of them there.
#include "app/ui/Registry.h"
#include "fontcore/GlyphImage.h"
#include "link/Common.h"
#include "link/FakeLinks.h"
#include "link/InterfaceView.h"
#include "nvmem/ui/DlgRead.h"
#include "nvmem/ui/DlgWrite.h"
#include "ui/MainFixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace quillet;
using namespace quillet::ui;

namespace {

// `onEvents` acts as the far side of the link whenever the program lets
// events run; each pass of a wait costs a millisecond.
class TransferHost final : public VirtualClockHost {
public:
    // Time moves first, then Qt's events run, and the far side acts last, so it sees what the
    // program sent in this pass and its answer is there when the waiting code looks again.
    void DoEvents() override {
        now += 1;
        QtHost::DoEvents();
        if (onEvents)
            onEvents();
    }
    // May be empty, and then nothing answers. A handler that refers to a dialog's controls has to
    // be taken off once that dialog is done.
    std::function<void()> onEvents;
};

// The scripted serial service exists before the program is started on it.
struct ScriptedSerial {
    // Shared with the program through MSComm: a test reads what was sent from it and puts the
    // replies into its received bytes.
    std::shared_ptr<test::FakeSerial> comm = std::make_shared<test::FakeSerial>();
};

// The order of the bases matters: C++ builds them as listed, and the start-up function given to
// BasicMainFixture already reads comm while that base is being built.
struct Fixture : ScriptedSerial, BasicMainFixture<TransferHost> {
    Fixture()
        : BasicMainFixture([this](Program& p, Host& host) {
              // Set before the interface configuration is applied, so that step finds the scripted
              // serial in place.
              p.MSComm = comm;
              ApplyInterfaceConfig(p, host);
          }) {}
};

// Runs `user` once the dialog's window is up, then triggers the menu item.
template <class W> void WithDialog(Fixture& f, const char* item, std::function<void(W&)> user) {
    // The timer has to run before the menu item is triggered, because a modal dialog holds up
    // trigger() until it closes. The timer then fires from the dialog's own event loop. If no
    // modal window of type W comes up, `user` is not called, so a test needs a check after this
    // call that shows the callback ran.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* w = dynamic_cast<W*>(f.host.CurrentModal())) {
            // Stopped before `user` runs, so a window still up when `user` returns is not acted on
            // a second time.
            poll.stop();
            user(*w);
        }
    });
    poll.start(10);
    f.window->Action(item)->trigger();
}

// Without QUILLET_SHOTS this does nothing. The folder must exist already: the result of save() is
// not looked at, so a picture that cannot be written does not fail the test.
void Shot(QWidget& w, const char* name) {
    const QByteArray folder = qgetenv("QUILLET_SHOTS");
    if (!folder.isEmpty())
        w.grab().save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
}

// Searches all descendants by name and type together, so a control of the right name but another
// class also gives null. The warning tells which name was asked for.
template <class T> T* Child(QWidget& w, const char* name) {
    auto* child = w.findChild<T*>(QString::fromLatin1(name));
    if (!child)
        qWarning("no control %s", name);
    return child;
}

} // namespace

// Each test builds its own Fixture, checks the waiting dialog in the callback, and checks the
// bytes and the program's state after WithDialog returns. A failed QVERIFY in a callback marks the
// test as failed but leaves only that callback, not the test.
class TransferDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    void writeDialogLayoutAndAClearThroughIt() {
        Fixture f;
        bool sawLoading = false;
        WithDialog<DlgWriteWindow>(f, "MnuFileFMemClear", [&](DlgWriteWindow& w) {
            QVERIFY(IsFixedDialog(w, "DlgWrite", "Clear of the NV memory data"));
            QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(w.size(), QSize(361, 153));
            auto* ready = Child<QLabel>(w, "LblReady");
            QCOMPARE(
                ready->text(),
                QString("Was the printer prepared?\nPress the [START] button for the loading."));
            QVERIFY(ready->isVisible());
            auto* loading = Child<QLabel>(w, "LblLoading");
            QVERIFY(!loading->isVisible());
            QCOMPARE(loading->palette().color(QPalette::WindowText), QColor(255, 0, 0));
            auto* start = Child<QPushButton>(w, "CmdStart");
            auto* stop = Child<QPushButton>(w, "CmdStop");
            QCOMPARE(start->text(), QString("&START"));
            QVERIFY(start->isDefault());
            QCOMPARE(stop->text(), QString("Cancel"));
            QCOMPARE(start->geometry(), QRect(56, 96, 105, 33));
            QCOMPARE(stop->geometry(), QRect(200, 96, 105, 33));
            Shot(w, "DlgWrite-ready");
            // Installed before START is clicked, since the loading look exists only while the
            // transfer runs and has to be checked from inside its event passes.
            f.host.onEvents = [&] {
                if (f.host.CurrentModal() != &w || sawLoading || !loading->isVisible())
                    return;
                // Set ahead of the checks, because a failing check returns at once and would
                // otherwise be repeated on every later pass.
                sawLoading = true;
                QCOMPARE(loading->text(), QString("Now Loading..."));
                QVERIFY(!start->isVisible());
                QVERIFY(!ready->isVisible());
                QCOMPARE(stop->text(), QString("STOP"));
                Shot(w, "DlgWrite-loading");
            };
            QTest::mouseClick(start, Qt::LeftButton);
        });
        f.host.onEvents = nullptr;
        QVERIFY(sawLoading);
        // The whole stream is compared, so an extra or repeated byte fails as well as a wrong one.
        QCOMPARE(HexText(f.comm->sent.data(), f.comm->sent.size()),
                 std::string("1B5A4E56555345522D434C45415200010000A55AC33C"));
        QVERIFY(!f.host.CurrentModal());
        QCOMPARE(f.p.Main.LblMessage.text, std::string(" "));
    }

    void escapeCancelsTheDownloadBeforeStart() {
        Fixture f;
        WithDialog<DlgWriteWindow>(f, "MnuFileWrite", [&](DlgWriteWindow& w) {
            QCOMPARE(w.windowTitle(), QString("Loading the font data to flash memory in printer"));
            QTest::keyClick(&w, Qt::Key_Escape);
        });
        QVERIFY(!f.host.CurrentModal());
        QVERIFY(f.comm->sent.empty());
        // The message speaks of an end of loading even here; that nothing was sent shows only in
        // the empty byte list above.
        QCOMPARE(f.p.Main.LblMessage.text, std::string(" End of loading"));
    }

    void readDialogLayoutAndAnUploadThroughIt() {
        Fixture f;
        // The far side: each read command is answered with a glyph whose
        // first column is full.
        size_t answered = 0;
        bool sawReceiving = false;
        WithDialog<DlgReadWindow>(f, "MnuFileRead", [&](DlgReadWindow& w) {
            QCOMPARE(w.objectName(), QString("DlgRead"));
            QCOMPARE(w.windowTitle(),
                     QString("Reading the font data from flash memory in printer"));
            QVERIFY(!(w.windowFlags() & Qt::WindowCloseButtonHint));
            QCOMPARE(Child<QLabel>(w, "LblReady")->text(),
                     QString("Could the preparation of the printer get ready?\nPress the [START] "
                             "button for loading."));
            const char* options[] = {"A&ll Fonts", "Font-&A", "Font-&B"};
            for (int i = 0; i < 3; ++i) {
                // The index in parentheses is part of the object name, as in "OptRecFont(0)".
                auto* o = Child<QRadioButton>(w, QString("OptRecFont(%1)").arg(i).toLatin1());
                QCOMPARE(o->text(), QString(options[i]));
                QVERIFY(o->isEnabled());
                QCOMPARE(o->isChecked(), i == 0);
            }
            auto* from = Child<QComboBox>(w, "CboStartCode");
            auto* to = Child<QComboBox>(w, "CboEndCode");
            // 128 entries run from 80h to FFh, so entry n stands for code 80h + n.
            QCOMPARE(from->count(), 128);
            QCOMPARE(from->currentText(), QString(" 80h"));
            QCOMPARE(to->currentText(), QString(" FFh"));
            QCOMPARE(Child<QLabel>(w, "LblFromCode")->text(), QString("&From"));
            QCOMPARE(Child<QLabel>(w, "LblToCode")->text(), QString("&to"));
            QCOMPARE(from->accessibleName(), QString("From"));
            QCOMPARE(to->accessibleName(), QString("to"));
            for (const char* hidden : {"LblLoading", "LblFonts", "LblCode"})
                QVERIFY(!Child<QLabel>(w, hidden)->isVisible());
            Shot(w, "DlgRead-ready");

            Child<QRadioButton>(w, "OptRecFont(1)")->click();
            to->setCurrentIndex(1); // 80h to 81h
            f.host.onEvents = [&] {
                // `answered` counts bytes, ten to a command. With 20 bytes sent and 10 answered,
                // one more reply goes out; a command only partly sent waits for a later pass. The
                // loop catches up when several were sent between passes.
                while (f.comm->sent.size() >= answered + 10) {
                    answered += 10;
                    f.comm->received.push_back(0x5F);
                    // A 12x24 glyph is 12 columns of 3 bytes, 36 in all, so the first three bytes
                    // at FF fill the first column.
                    for (int i = 0; i < 36; ++i)
                        f.comm->received.push_back(i < 3 ? 0xFF : 0x00);
                    f.comm->received.push_back(0x00);
                }
                // Only the checks of the window's look are skipped from here on; the replies above
                // go on in every pass.
                if (f.host.CurrentModal() != &w)
                    return;
                auto* loading = Child<QLabel>(w, "LblLoading");
                if (sawReceiving || !loading->isVisible())
                    return;
                sawReceiving = true;
                QCOMPARE(loading->text(), QString("Now Receiving..."));
                QVERIFY(Child<QLabel>(w, "LblFonts")->isVisible());
                QCOMPARE(Child<QLabel>(w, "LblFonts")->text(), QString("Font-A:"));
                QVERIFY(!Child<QRadioButton>(w, "OptRecFont(0)")->isEnabled());
                QVERIFY(!from->isEnabled());
                QCOMPARE(Child<QPushButton>(w, "CmdStop")->text(), QString("STOP"));
                Shot(w, "DlgRead-receiving");
            };
            QTest::mouseClick(Child<QPushButton>(w, "CmdStart"), Qt::LeftButton);
        });
        f.host.onEvents = nullptr;
        QVERIFY(sawReceiving);
        // Two codes, 80h and 81h, at ten bytes a command.
        QCOMPARE(answered, size_t{20});
        QCOMPARE(f.p.FontData[1][24].substr(0, 12), std::string("100000000000"));
        QCOMPARE(f.p.EditMark(1, 0), '1');
        // Index 1 is 81h, the last code read; index 2 is 82h, just past the range, and must stay
        // unmarked.
        QCOMPARE(f.p.EditMark(2, 0), '0');
        QCOMPARE(f.p.Main.LblMessage.text, std::string(" End of font receive"));
        QVERIFY(!f.host.CurrentModal());
    }

    // File > "&Verify data ...": the read window with nothing to choose; the
    // result in a message box, the cell that differs marked in the grid.
    void verifyDialogAndItsResult() {
        Fixture f;
        // The counter lives inside the stored handler and keeps its value from one call to the
        // next.
        f.host.onEvents = [&f, answered = size_t{0}]() mutable {
            while (f.comm->sent.size() >= answered + 10) {
                answered += 10;
                // 128 glyphs at ten bytes a command make 1280. `answered` already includes the
                // current command, so 1280 is still Font-A's last glyph and 1290 is the first with
                // the shorter reply.
                const bool fontA = answered <= 1280;
                f.comm->received.push_back(0x5F);
                // The count is 30 at the third command, which is 82h; its first byte carries a
                // single dot, the one difference the report has to find.
                for (int i = 0; i < (fontA ? 36 : 27); ++i)
                    f.comm->received.push_back(answered == 30 && i == 0 ? 0x80 : 0x00);
                f.comm->received.push_back(0x00);
            }
        };
        QString report;
        QTimer box;
        // A second timer is needed because the message box waits for an answer: this one notes the
        // text and then accepts it. It starts before the dialog opens, so the box is met whenever
        // it comes.
        QObject::connect(&box, &QTimer::timeout, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMessageBox*>(w); m && m->isVisible()) {
                    report = m->text();
                    m->accept();
                }
        });
        box.start(10);
        WithDialog<DlgReadWindow>(f, "MnuFileVerify", [&](DlgReadWindow& w) {
            QCOMPARE(w.objectName(), QString("DlgVerify"));
            QCOMPARE(w.windowTitle(),
                     QString("Verifying the font data in flash memory of printer"));
            QCOMPARE(Child<QLabel>(w, "LblReady")->text(),
                     QString("Could the preparation of the printer get ready?\nPress the [START] "
                             "button for verifying."));
            QVERIFY(Child<QRadioButton>(w, "OptRecFont(0)")->isChecked());
            QVERIFY(!Child<QRadioButton>(w, "OptRecFont(1)")->isEnabled());
            QVERIFY(!Child<QComboBox>(w, "CboStartCode")->isEnabled());
            Shot(w, "DlgVerify-ready");
            QTest::mouseClick(Child<QPushButton>(w, "CmdStart"), Qt::LeftButton);
        });
        // The box may come up only after the menu action has returned, so wait for its text; an
        // empty report means no box was seen yet.
        QVERIFY(QTest::qWaitFor([&] { return !report.isEmpty(); }, 5000));
        QCOMPARE(report, QString("Font-A differs: 82h\n1 of 256 glyphs differ or were not read "
                                 "back; their cells are marked."));
        QCOMPARE(f.p.Main.LblMessage.text, std::string(" End of verify: 1 of 256 glyphs differ"));
        // Slot 2 is 82h, and the second index 0 is Font-A.
        QVERIFY(f.p.VerifyMark[2][0]);
        QCOMPARE(f.p.Main.PicFont[2].picture.Background(), colors::Mismatch);
        Shot(*f.window, "Main-verified");
    }
};

// Supplies main() with the application object the widgets need. The .moc file is included below
// because the Q_OBJECT class is defined in this source file, not in a header.
QTEST_MAIN(TransferDialogsTest)
#include "TransferDialogsTest.moc"
