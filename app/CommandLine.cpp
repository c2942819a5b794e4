// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include "base/Tr.h"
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
    std::string text;
    // TRANSLATORS: keep the program's name, -A and FILE.cgh as they are.
    text += Tr("Usage: quillet [-A] [FILE.cgh]");
    text += "\n";
    text += Tr("Designs the download characters of a receipt printer with NV user memory and\n"
               "writes them into the printer, reads them back and clears its memory.");
    text += "\n\n  FILE.cgh   ";
    // TRANSLATORS: what FILE.cgh in the usage line does.
    text += Tr("open this hex font file after start-up, as File > Open does");
    text += "\n  -A         ";
    // TRANSLATORS: what -A does; keep the second line's indent of 13 blanks.
    text += Tr("show the administrator items (Model Registration, Career clear);\n"
               "             only when it is the one argument");
    text += "\n  --help     ";
    text += Tr("show this text and end");
    text += "\n  --version  ";
    text += Tr("show the version and end");
    text += "\n\n";
    // TRANSLATORS: keep quillet-cli as it is: the name of the other program.
    text += Tr("quillet-cli writes, reads, verifies, clears, imports and exports from a script.");
    text += "\n";
    return text;
}

std::string VersionText() {
    char number[16];
    std::snprintf(number, sizeof number, "%X.%02d", kVersionRecord.major,
                  (kVersionRecord.minor + 100) % 100);
    return std::string("quillet ") + number + "\n" + Tr(kVersionRecord.legalNotice) + "\n";
}

} // namespace quillet
