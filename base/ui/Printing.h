// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages of the core on a printer: the system's print dialog (CUPS queues and
// "Print to file"), a check of the queue chosen, and the pages drawn with
// QPainter. The QPrinter is made only here, when the user prints: making one
// asks CUPS for its queues, which may look for printers on the network.
#include "base/Host.h"

#include <QPrinter>
#include <QString>

class QPainter;
class QWidget;

namespace quillet::ui {

// Why a queue cannot take the job, for the user; "" when it can.
std::string QueueTrouble(const QString& queue, bool known, QPrinter::PrinterState state);

// Draws one page; `scale` is device pixels per point.
void DrawPage(QPainter& painter, const Page& page, double scale);

// The job on a printer already set up (no dialog): the queue is checked
// first, then the pages are laid out for its paper and drawn.
PrintOutcome PrintOn(QPrinter& printer, const PrintJob& job, bool trueSize);

// The print dialog, then PrintOn.
PrintOutcome PrintWithDialog(QWidget* parent, const PrintJob& job);

} // namespace quillet::ui
