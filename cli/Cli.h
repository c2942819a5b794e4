// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The command line of quillet-cli: one entry that the program and the tests share.
#include "base/Host.h"
#include "cli/ConsoleHost.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace quillet {
struct Program;
}

namespace quillet::cli {

// Exit statuses, as scripts see them.
enum ExitStatus {
    kExitDone = 0,
    kExitDifferences = 1,
    kExitUsage = 2,
    kExitPrinter = 3,
    kExitStopped = 4,
};

struct Invocation {
    Invocation() = default;
    Invocation(std::vector<std::string> arguments, std::string folder)
        : args(std::move(arguments)), programFolder(std::move(folder)) {}

    std::vector<std::string> args; // without the program name
    std::string programFolder;     // the folder of the executable
    // Standard input, and whether it is a terminal a question may be put to.
    std::istream* input = nullptr;
    bool inputIsTerminal = false;
    // Whether standard error is a terminal: progress is then a bar redrawn in place.
    bool errorIsTerminal = false;
    // Whether Ctrl+C and SIGTERM stop the printers instead of ending the
    // process; a caller with signal handling of its own leaves it off.
    bool catchInterrupts = false;

    // Makes each printer's clock (ConsoleHost.h); the steady clock when empty.
    MakeClock clock;
    // Binds a printer's program state to links of the caller's own (a port
    // library, a serial service) once it is set up, and sees each message or
    // question before it is answered. With several printers `attach` runs
    // for each printer's program state, and `onMessage` may be called from
    // the thread serving a printer (never from two at once).
    std::function<void(Program&)> attach;
    std::function<void(const MessageBoxRequest&)> onMessage;
};

int RunCli(const Invocation& invocation, std::ostream& out, std::ostream& err);

} // namespace quillet::cli
