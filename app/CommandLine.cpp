// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "base/VersionInfo.h"

#include <cstdio>

namespace quillet {

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    for (const std::string& arg : args) {
        if (!line.text.empty())
            line.text += ' ';
        line.text += arg;
        if (arg == "--help" || arg == "-h")
            line.help = true;
        else if (arg == "--version")
            line.version = true;
        else if (line.file.empty() && !arg.empty() && arg[0] != '-')
            line.file = arg;
    }
    return line;
}

std::string HelpText() {
    return "Usage: quillet [-A] [FILE.cgh]\n"
           "Designs the download characters of a receipt printer with NV user memory and\n"
           "writes them into the printer, reads them back and clears its memory.\n"
           "\n"
           "  FILE.cgh   open this hex font file after start-up, as File > Open does\n"
           "  -A         show the administrator items (Model Registration, Career clear);\n"
           "             only when it is the one argument\n"
           "  --help     show this text and end\n"
           "  --version  show the version and end\n"
           "\n"
           "quillet-cli writes, reads, verifies, clears, imports and exports from a script.\n";
}

std::string VersionText() {
    char number[16];
    std::snprintf(number, sizeof number, "%X.%02d", kVersionRecord.major,
                  (kVersionRecord.minor + 100) % 100);
    return std::string("quillet ") + number + "\n" + kVersionRecord.legalNotice + "\n";
}

} // namespace quillet
