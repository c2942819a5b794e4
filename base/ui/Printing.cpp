// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ui/Printing.h"

#include "base/Tr.h"
#include "base/ui/Language.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QVBoxLayout>

#include <cmath>

namespace quillet::ui {

namespace {

// Prints a job from the dialog to the last page. PrintWithDialog lets the user set up the printer,
// and PrintOn checks the queue, has the job laid out for the chosen paper and passes each page to
// DrawPage. Layout positions are in points and are scaled to device pixels only while drawing. The
// outcome carries either a message for the user or the number of pages.
QFont FontFor(TextFace face, double points, double scale) {
    QFont font(face == TextFace::Mono ? "DejaVu Sans Mono" : "DejaVu Sans");
    font.setStyleHint(face == TextFace::Mono ? QFont::Monospace : QFont::SansSerif);
    font.setBold(face == TextFace::SansBold);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(points * scale))));
    return font;
}

// The paper the printer is set to, as the layout knows it.
PaperSize PaperOf(const QPrinter& printer) {
    // Qt gives the page in whole points, so a difference under 2 points on both sides still counts
    // as the known paper. Other papers keep their own size and get an empty name.
    const QRectF page = printer.pageLayout().fullRectPoints();
    for (const PaperSize& known : {kPaperA4, kPaperLetter})
        if (std::abs(page.width() - known.width) < 2 && std::abs(page.height() - known.height) < 2)
            return known;
    return {"", page.width(), page.height()};
}

} // namespace

// The order matters: an empty name would also be unknown, and the state of an unknown queue says
// nothing about a printer.
std::string QueueTrouble(const QString& queue, bool known, QPrinter::PrinterState state) {
    const std::string name = queue.toStdString();
    if (queue.isEmpty())
        // TRANSLATORS: "Print to file (PDF)" is the printer of that name in the print dialog
        return Tr("No printer is set up. Choose \"Print to file (PDF)\" or add a printer to the "
                  "system.");
    if (!known)
        // TRANSLATORS: %1 is the name of a printer queue
        return Fmt(Tr("The printer \"%1\" is not set up on this computer."), name);
    if (state == QPrinter::Error || state == QPrinter::Aborted)
        // TRANSLATORS: %1 is the name of a printer queue
        return Fmt(Tr("The printer \"%1\" is stopped or not accepting jobs. Start its queue in "
                      "the system's printer settings and print again."),
                   name);
    return "";
}

void DrawPage(QPainter& painter, const Page& page, double scale) {
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const PageStep& step : page.steps) {
        const QColor colour(step.grey, step.grey, step.grey);
        const QRectF rect(step.x * scale, step.y * scale, step.w * scale, step.h * scale);
        switch (step.kind) {
        case PageStep::Kind::Fill:
            painter.fillRect(rect, colour);
            break;
        case PageStep::Kind::Frame:
            painter.setPen(QPen(colour, step.lineWidth * scale));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rect);
            break;
        case PageStep::Kind::Text: {
            painter.setFont(FontFor(step.face, step.size, scale));
            painter.setPen(colour);
            const QString text = QString::fromStdString(step.text);
            const double width = painter.fontMetrics().horizontalAdvance(text);
            // step.x is the left end, the middle or the right end of the text, depending on the
            // alignment. With x at 300 and a text 80 wide, drawing starts at 300, 260 or 220.
            double x = step.x * scale;
            if (step.align == TextAlign::Centre)
                x -= width / 2;
            else if (step.align == TextAlign::Right)
                x -= width;
            // With a point, drawText takes y as the baseline and not as the top of the text.
            painter.drawText(QPointF(x, step.y * scale), text);
            break;
        }
        }
    }
}

PrintOutcome PrintOn(QPrinter& printer, const PrintJob& job, bool trueSize) {
    PrintOutcome outcome;
    outcome.trueSize = trueSize;
    // Set ahead, so that each early return below reports a failure; it turns to Printed only after
    // the painter has ended without an error.
    outcome.result = PrintResult::Failed;
    // Qt falls back on a PDF without a file when the queue asked for is not
    // there: that is no "Print to file".
    const bool toFile =
        printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    if (toFile) {
        outcome.printer = printer.outputFileName().toStdString();
    } else {
        // A file has no queue, so only this branch looks one up. A name the system does not know
        // gives a null info, which QueueTrouble reports.
        const QPrinterInfo queue = QPrinterInfo::printerInfo(printer.printerName());
        outcome.printer = printer.printerName().toStdString();
        outcome.message = QueueTrouble(printer.printerName(), !queue.isNull(), queue.state());
        if (!outcome.message.empty())
            return outcome;
    }
    printer.setDocName(QString::fromStdString(job.title));
    // Laid out only now, because the paper may have been changed in the dialog.
    const Document document = job.layOut(PaperOf(printer), trueSize);
    // The layout places everything on the whole sheet: margins are its own.
    printer.setFullPage(true);
    QPainter painter;
    if (!painter.begin(&printer)) {
        // TRANSLATORS: %1 is the name of a file or of a printer queue
        outcome.message = Fmt(toFile ? Tr("The file \"%1\" cannot be written.")
                                     : Tr("The printer \"%1\" cannot take the job."),
                              outcome.printer);
        return outcome;
    }
    // A point is 1/72 inch: at 600 dpi the scale is about 8.33, and a 9 point font becomes 75
    // pixels high.
    const double scale = printer.resolution() / 72.0;
    for (size_t n = 0; n < document.pages.size(); ++n) {
        // begin() has already opened the first page; a new page before it would leave a blank
        // sheet in front.
        if (n > 0)
            printer.newPage();
        DrawPage(painter, document.pages[n], scale);
    }
    // Ending the painter completes the job, so an error can still appear here after all pages were
    // drawn.
    if (!painter.end()) {
        // TRANSLATORS: %1 is the name of a file or of a printer queue
        outcome.message = Fmt(Tr("The pages could not be sent to \"%1\"."), outcome.printer);
        return outcome;
    }
    outcome.result = PrintResult::Printed;
    outcome.pages = static_cast<int>(document.pages.size());
    // Failure messages name the full path; a successful outcome carries just the file name.
    if (toFile)
        outcome.printer = QFileInfo(printer.outputFileName()).fileName().toStdString();
    return outcome;
}

PrintOutcome PrintWithDialog(QWidget* parent, const PrintJob& job) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName("DlgPrint");
    dialog.setWindowTitle(QTrC("window title", "Print font"));
    // A job is printed as a whole, so the dialog offers no page range, selection or current page.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    auto* options = new QWidget;
    options->setObjectName("ProofOptions");
    // Qt shows the window title of an option widget as the caption of its tab.
    options->setWindowTitle(QTrC("print dialog tab", "Proof sheet"));
    auto* trueSize =
        new QCheckBox(QTr("Each glyph also at the size a 203 dpi receipt printer prints it"));
    trueSize->setObjectName("ChkTrueSize");
    trueSize->setChecked(job.trueSize);
    auto* column = new QVBoxLayout(options);
    column->addWidget(trueSize);
    column->addStretch();
    dialog.setOptionTabs({options});
    PrintOutcome outcome;
    outcome.trueSize = job.trueSize;
    // On cancel PrintOn is not reached, so nothing is checked, laid out or drawn.
    if (dialog.exec() != QDialog::Accepted)
        return outcome;
    // The box is read as the user left it; job.trueSize only gave its first state.
    return PrintOn(printer, job, trueSize->isChecked());
}

} // namespace quillet::ui
