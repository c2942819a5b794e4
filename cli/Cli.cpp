// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Cli.h"

#include "base/Tr.h"
#include "base/VersionInfo.h"
#include "cli/ConsoleHost.h"
#include "cli/Help.h"
#include "cli/ImportExport.h"
#include "cli/Models.h"
#include "cli/OptionTable.h"
#include "cli/Options.h"
#include "cli/Printers.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <ostream>

namespace quillet::cli {

namespace {

// Turns the first argument into a call of the matching command and returns that command's result
// as the exit status. Help and version are answered here, before any command runs, and a name that
// matches nothing ends as a usage error.
std::string VersionText() {
    char text[32];
    // The minor number is padded to two digits: 2 and 5 give 2.05.
    std::snprintf(text, sizeof text, "%d.%02d", kVersionRecord.major, kVersionRecord.minor);
    return text;
}

} // namespace

int RunCli(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    const auto& args = invocation.args;
    // Help nobody asked for goes to err with a usage status; requested help goes to out and counts
    // as done.
    if (args.empty()) {
        err << ProgramHelp();
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << ProgramHelp();
        return kExitDone;
    }
    if (const auto help = CommandHelp(args[0])) {
        // -h counts only directly after the command, --help anywhere after it, so "write --verify
        // --help" prints help and writes nothing.
        const bool asked = (args.size() > 1 && args[1] == "-h") ||
                           std::find(args.begin() + 1, args.end(), "--help") != args.end();
        if (asked) {
            out << *help;
            return kExitDone;
        }
    }
    if (args[0] == "--version") {
        out << "quillet-cli " << VersionText() << "\n" << Tr(kVersionRecord.legalNotice) << "\n";
        return kExitDone;
    }
    if (args[0] == "import" || args[0] == "export") {
        // With false, the host answers any question No.
        ConsoleHost host(err, false);
        if (args[0] == "import")
            return RunImportFrom(args, invocation.programFolder, host, invocation.input, out, err);
        return RunExport(args, invocation.programFolder, host, out, err);
    }
    if (args[0] == "models")
        return RunModels(invocation, out, err);
    if (args[0] == "encode")
        return RunEncode(args, invocation.input, out, err);
    if (args[0] == "write" || args[0] == "read" || args[0] == "verify" || args[0] == "clear")
        return RunPrinterCommand(invocation, out, err);
    err << "quillet-cli: " << SeeHelp(Fmt(Tr("unknown command \"%1\""), args[0])) << "\n";
    return kExitUsage;
}

} // namespace quillet::cli
