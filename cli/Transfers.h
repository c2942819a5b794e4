// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer commands of quillet-cli: write, read, verify and clear, through
// the window program's command bytes, glyph images and links.
#include "cli/Cli.h"
#include "cli/Options.h"
#include "cli/Report.h"

#include <iosfwd>
#include <memory>

namespace quillet::cli {

// One printer's run of a command, on a program state of its own: jobs share
// nothing, so several may run at once, each on its own thread.
class PrinterJob {
public:
    // How the job shows its progress on `err`: not at all (one of several
    // printers), a line at each tenth, or a bar redrawn on a terminal.
    enum class Progress { None, Lines, Bar };

    // `options.port` (or --lpt) names the printer; `report` writes the
    // outcome lines on `out`.
    PrinterJob(const Invocation& invocation, const PrinterOptions& options, std::ostream& out,
               std::ostream& err, Progress progress, bool report);
    ~PrinterJob();
    PrinterJob(const PrinterJob&) = delete;
    PrinterJob& operator=(const PrinterJob&) = delete;

    // Sets up the program state and reads the input files; touches no port.
    // kExitDone, or kExitUsage with the message on `err`.
    int Prepare();
    // The command itself; its exit status.
    int Transfer();
    const PrinterResult& Result() const;

private:
    class Session;
    std::unique_ptr<Session> session_;
};

// Checks what a command needs from its options alone; empty when nothing is missing.
std::string MissingForCommand(const PrinterOptions& options);

} // namespace quillet::cli
