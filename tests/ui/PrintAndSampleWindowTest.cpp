// SPDX-License-Identifier: GPL-3.0-or-later
// The sample line under the grid and File > Print font through the window:
// typing shows the glyphs, an edit shows at once; the print dialog opens and
// cancels without a printer; a queue that cannot print says so at once.
#include "app/ui/Registry.h"
#include "base/ui/CanvasWidget.h"
#include "base/ui/Printing.h"
#include "fontcore/FontData.h"
#include "fontio/GlyphDots.h"
#include "fontio/ProofSheet.h"
#include "fontio/SampleLine.h"
#include "support/PdfPages.h"
#include "ui/MainFixture.h"
#include "ui/ScriptedUser.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace quillet;
using namespace quillet::ui;

namespace {

void Press(QWidget& window, Qt::Key key, Qt::KeyboardModifiers mods = {}) {
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target && window.isAncestorOf(target) ? target : &window, key, mods);
}

// The colour the window shows at a pixel of the sample line's canvas.
QColor Shown(CanvasWidget* canvas, int x, int y) {
    constexpr int kBorder = 2;
    return canvas->grab().toImage().pixelColor(x + kBorder, y + kBorder);
}

PrintJob ProofJob(const Program& p, int* laidOut) {
    PrintJob job;
    job.title = "Proof sheet";
    job.layOut = [&p, laidOut](const PaperSize& paper, bool trueSize) {
        ++*laidOut;
        fontio::ProofRequest request;
        request.paper = paper;
        request.trueSize = trueSize;
        request.model = "Standard";
        return fontio::LayOutProof(p, request).document;
    };
    return job;
}

} // namespace

class PrintAndSampleWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UseLookOfTheProgram();
        RegisterWindows();
    }

    // View > Sample text opens the strip under the grid; what is typed shows
    // in the glyphs, and a dot the editor sets shows there when it is Set.
    void anEditedGlyphShowsInTheSampleLine() {
        MainFixture f;
        f.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
        auto* strip = f.Find<QWidget>("FraSample");
        QVERIFY(strip && !strip->isVisible());
        const int shortHeight = f.window->height();
        f.window->Action("MnuViewSample")->trigger();
        QVERIFY(strip->isVisible());
        QVERIFY(f.window->Action("MnuViewSample")->isChecked());
        QVERIFY(f.window->height() > shortHeight + strip->height() - 10);

        auto* text = f.Find<QLineEdit>("TxtSample");
        auto* canvas = f.Find<CanvasWidget>("PicSample");
        QVERIFY(text && canvas);
        text->setFocus();
        QTest::keyClicks(text, "\\xA5H");
        QCOMPARE(QString::fromStdString(f.p.SampleText), QString("\\xA5H"));
        const int dot = f.p.SampleDotPixels;
        QCOMPARE(Shown(canvas, dot, dot), QColor(Qt::white));
        // The stand-in for the printer's own "H" is grey, never black.
        bool grey = false;
        for (int y = dot; y < dot + 24 * dot; ++y)
            for (int x = dot + 12 * dot; x < dot + 24 * dot; ++x) {
                const QColor c = Shown(canvas, x, y);
                QVERIFY(c != QColor(Qt::black));
                grey = grey || c == QColor(150, 150, 150);
            }
        QVERIFY(grey);

        // A5h in the editor: Space sets the dot under the cursor (row 1,
        // column 1), Enter is Set.
        f.form.PicFont_Click(0x25);
        ScriptedUser user({{"DlgEdit", [&](QWidget& w) {
                                Press(w, Qt::Key_Space);
                                Press(w, Qt::Key_Return);
                            }}});
        f.window->Action("MnuEditEdit")->trigger();
        QVERIFY(user.Done());
        QVERIFY(fontio::DotSet(f.p, 0x25, 0, 0, 0));
        QCOMPARE(Shown(canvas, dot, dot), QColor(Qt::black));
        QCOMPARE(Shown(canvas, 2 * dot, dot), QColor(Qt::white));

        f.window->Action("MnuViewSample")->trigger();
        QVERIFY(!strip->isVisible());
        QCOMPARE(f.window->height(), shortHeight);
    }

    // Ctrl+P opens the system's print dialog even with no printer at all;
    // Cancel leaves everything as it was.
    void thePrintDialogOpensAndCancels() {
        MainFixture f;
        QAction* print = f.window->Action("MnuFilePrint");
        QVERIFY(print->isEnabled());
        QCOMPARE(print->shortcut(), QKeySequence("Ctrl+P"));
        bool seen = false;
        ScriptedUser user({{"DlgPrint", [&](QWidget& w) {
                                seen = w.findChild<QWidget*>("ChkTrueSize") != nullptr;
                                static_cast<QDialog&>(w).reject();
                            }}});
        QElapsedTimer took;
        took.start();
        print->trigger();
        QVERIFY(user.Done());
        QVERIFY(seen);
        QVERIFY(took.elapsed() < 30000);
        QCOMPARE(f.Label("LblMessage"), QString(" "));
        QVERIFY(QApplication::activeModalWidget() == nullptr);
    }

    // A queue that is missing or stopped is named in a message at once; the
    // pages are not even laid out.
    void aQueueThatCannotPrintSaysSo() {
        Program p;
        int laidOut = 0;
        QElapsedTimer took;
        took.start();
        QPrinter printer;
        printer.setPrinterName("quillet-no-such-queue");
        const PrintOutcome missing = PrintOn(printer, ProofJob(p, &laidOut), false);
        QVERIFY(took.elapsed() < 30000);
        QCOMPARE(int(missing.result), int(PrintResult::Failed));
        QVERIFY2(missing.message.find("not set up") != std::string::npos ||
                     missing.message.find("No printer is set up") != std::string::npos,
                 missing.message.c_str());
        QCOMPARE(laidOut, 0);

        const std::string kStopped = "The printer \"shop\" is stopped or not accepting jobs. Start "
                                     "its queue in the system's printer settings and print again.";
        struct Case {
            QString queue;
            bool known;
            QPrinter::PrinterState state;
            std::string says;
        } cases[] = {
            {"shop", true, QPrinter::Error, kStopped},
            {"shop", true, QPrinter::Aborted, kStopped},
            {"gone", false, QPrinter::Idle, "The printer \"gone\" is not set up on this computer."},
            {"", false, QPrinter::Idle,
             "No printer is set up. Choose \"Print to file (PDF)\" or add a printer to the "
             "system."},
            {"shop", true, QPrinter::Idle, ""},
            {"shop", true, QPrinter::Active, ""},
        };
        for (const Case& c : cases)
            QCOMPARE(QString::fromStdString(QueueTrouble(c.queue, c.known, c.state)),
                     QString::fromStdString(c.says));
    }

    // "Print to file" goes through the same drawing: a PDF reader finds the text.
    void printToFileWritesThePages() {
        Program p;
        VirtualClockHost host;
        test::StartOnStandard(p, host);
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath("proof.pdf"));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        int laidOut = 0;
        const PrintOutcome done = PrintOn(printer, ProofJob(p, &laidOut), true);
        QCOMPARE(int(done.result), int(PrintResult::Printed));
        QVERIFY(done.pages >= 2);
        QVERIFY(done.trueSize);
        QCOMPARE(QString::fromStdString(done.printer), QString("proof.pdf"));
        const std::string text = test::PdfText(dir.filePath("proof.pdf").toStdString());
        QVERIFY2(text.find("Proof sheet of Font-A (12x24)") != std::string::npos, text.c_str());
        for (int slot = 0; slot < 128; ++slot)
            QVERIFY2(text.find(CodeLabel(slot)) != std::string::npos, CodeLabel(slot).c_str());
        QVERIFY(text.find("203 dpi") != std::string::npos);
        QVERIFY(test::PdfInfo(dir.filePath("proof.pdf").toStdString()).find("612 x 792 pts") !=
                std::string::npos);
    }
};

QTEST_MAIN(PrintAndSampleWindowTest)
#include "PrintAndSampleWindowTest.moc"
