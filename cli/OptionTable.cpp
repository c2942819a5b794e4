// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OptionTable.h"

#include "base/Tr.h"
#include "link/Common.h"
#include "link/SignalMonitor.h"

#include <algorithm>
#include <iterator>

namespace quillet::cli {

namespace {

// Where the help's descriptions begin.
constexpr size_t kHelpColumn = 25;

// Joins the values with "|" for the help, each multiplied by scale, since the table of speeds
// counts in hundreds: 96 with scale 100 is shown as 9600. Taking them from the arrays the option
// checks use keeps the help and the checks in step.
template <typename Values> std::string Alternatives(const Values& values, int scale) {
    std::string text;
    for (const int value : values)
        text += (text.empty() ? "" : "|") + std::to_string(value * scale);
    return text;
}

struct CommandName {
    const char* name;
    unsigned bit;
};

// import has two forms and so two bits; CommandBitOf returns both together, and a mask of both
// lets FindOption match the options of either form.
const CommandName kCommandNames[] = {{"write", kWrite},
                                     {"read", kRead},
                                     {"verify", kVerify},
                                     {"clear", kClear},
                                     {"import", kImport | kImportPicture},
                                     {"export", kExport},
                                     {"models", kModels},
                                     {"encode", kEncode}};

} // namespace

// Returns the first table row that shares a bit with the mask and has this name or alias. The mask
// matters because a name can have several rows: --font-b takes a file for write but is a flag for
// import, and --text and -o differ by command as well. The empty-alias test keeps an empty
// argument from matching a row that has no alias. The pointer leads into the static table and
// stays good for the whole run.
const OptionSpec* FindOption(const std::string& name, unsigned command) {
    for (const OptionSpec& o : AllOptions())
        if ((o.commands & command) != 0 &&
            (o.name == name || (!o.alias.empty() && o.alias == name)))
            return &o;
    return nullptr;
}

// The table is built once, on the first call, and never changed afterwards. The help texts are
// stored untranslated and go through Tr only when PrinterOptionsHelp prints them. Rows that repeat
// a name must not share a command bit, or FindOption would reach only the earlier one.
const std::vector<OptionSpec>& AllOptions() {
    constexpr unsigned kExportToo = kPrinterCommands | kExport;
    static const std::vector<OptionSpec> options = {
        {"--port", "", "DEVICE", kPrinterCommands, true,
         // TRANSLATORS: the help lines these up under the option; keep devices and examples
         TrNoop("the printer's device: a serial line (/dev/ttyUSB0), a USB\n"
                "printer (/dev/usb/lp0) or a network printer\n"
                "(tcp:HOST[:PORT], port 9100 when left out); give it\n"
                "again for each further printer")},
        {"--ports", "", "FILE", kPrinterCommands, true,
         TrNoop("the printers' devices, one a line (# begins a comment)")},
        {"--jobs", "", "N", kPrinterCommands, true,
         TrNoop("how many printers are served at once (default 4)")},
        {"--lpt", "", "1|2|3|DEVICE", kPrinterCommands, true,
         TrNoop("parallel port (378h, 278h, 3BCh), or the kernel's device\n"
                "of one (/dev/parport0: no root needed, only the lp group)")},
        {"--baud", "", Alternatives(kComBauds, 100), kPrinterCommands, true, ""},
        {"--parity", "", "none|odd|even", kPrinterCommands, true, ""},
        {"--flow", "", "dtr|xon", kPrinterCommands, true,
         TrNoop("DTR/DSR or Xon/Xoff flow control")},
        {"--ignore-dtr", "", "", kPrinterCommands, true, TrNoop("do not watch DTR/DSR")},
        {"--wait-time", "", Alternatives(kWaitTimes, 1), kPrinterCommands, true,
         TrNoop("seconds to wait for the printer per byte")},
        {"--model", "", "NAME", kPrinterCommands | kImport | kImportPicture | kExport, true,
         TrNoop("a model of Models.Dat (default Standard)")},
        {"--old-commands", "", "", kPrinterCommands, true, TrNoop("the old NV command pair")},
        {"--yes", "", "", kPrinterCommands, true,
         TrNoop("answer Yes to the printer's questions (default No: stop);\n"
                "confirms clear")},
        {"--json", "", "", kPrinterCommands | kModels, true,
         TrNoop("one JSON object on standard output: the outcome, port,\n"
                "model, counts and the codes that differ or were not read")},
        // The rest are told in the commands' synopses.
        {"--font-a", "", "A.cgh", kExportToo, false, ""},
        {"--font-b", "", "B.cgh", kExportToo, false, ""},
        {"--verify", "", "", kPrinterCommands, false, ""},
        {"--blank-other", "", "", kPrinterCommands, false, ""},
        {"--from", "", "CODE", kPrinterCommands, false, ""},
        {"--to", "", "CODE", kPrinterCommands, false, ""},
        {"--font", "", "FILE", kImport, false, ""},
        {"--chars", "", "TEXT", kImport, false, ""},
        {"--codepoints", "", "LIST", kImport, false, ""},
        {"--start", "", "CODE", kImport | kImportPicture, false, ""},
        {"--size", "", "PX", kImport, false, ""},
        {"-o", "--output", "OUT.cgh", kImport | kImportPicture, false, ""},
        {"--font-b", "", "", kImport | kImportPicture, false, ""},
        {"--keep-positions", "", "", kImport, false, ""},
        {"--image", "", "PICTURE", kImportPicture, false, ""},
        {"--sheet", "", "SHEET.png", kImportPicture, false, ""},
        {"--cells", "", "WxH", kImportPicture, false, ""},
        {"--threshold", "", "PERCENT", kImportPicture, false, ""},
        {"--dither", "", "", kImportPicture, false, ""},
        {"--invert", "", "", kImportPicture, false, ""},
        {"--png", "", "SHEET.png", kExport, false, ""},
        {"--bdf", "", "OUT.bdf", kExport, false, ""},
        {"--text", "", "OUT.txt", kExport, false, ""},
        {"--text", "", "FILE", kImport, false, ""},
        {"--most-frequent", "", "", kImport, false, ""},
        {"--shape", "", "", kImport, false, ""},
        {"--no-shape", "", "", kImport, false, ""},
        {"--map", "", "A.map", kEncode, false, ""},
        {"-o", "--output", "OUT", kEncode, false, ""},
        {"--replace", "", "C", kEncode, false, ""},
        {"--crlf", "", "", kEncode, false, ""},
        {"--pdf", "", "PROOF.pdf", kExport, false, ""},
        {"--paper", "", "a4|letter", kExport, false, ""},
        {"--true-size", "", "", kExport, false, ""},
    };
    return options;
}

unsigned CommandBitOf(const std::string& command) {
    // An unknown command gives 0, which shares no bit with any row, so ReadOptions then refuses
    // whatever argument follows it.
    const auto found = std::find_if(std::begin(kCommandNames), std::end(kCommandNames),
                                    [&](const CommandName& c) { return command == c.name; });
    return found == std::end(kCommandNames) ? 0 : found->bit;
}

// Walks the arguments once and hands each option to take in the order given. It stops at the first
// error, and what take stored before that remains, so a caller must not use its results after
// false.
bool ReadOptions(const std::vector<std::string>& args, unsigned form, const TakeOption& take,
                 std::string& error) {
    for (size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        // Only names beginning with "--" are split, at the first "=": "--port=/dev/a=b" gives the
        // value "/dev/a=b", while "-o=x" stays whole and is refused as unknown.
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            // Kept apart from value because "--port=" does give a value, an empty one: the next
            // argument must not be taken in its place, and "--verify=" must still be refused.
            hasValue = true;
        }
        const OptionSpec* option = FindOption(name, form);
        if (!option) {
            error = Fmt(name.rfind("-", 0) == 0 ? Tr("unknown option \"%1\"")
                                                : Tr("unexpected argument \"%1\""),
                        name);
            return false;
        }
        if (!option->TakesValue() && hasValue) {
            // TRANSLATORS: %1 is an option such as --verify
            error = Fmt(Tr("%1 takes no value"), option->name);
            return false;
        }
        if (option->TakesValue() && !hasValue) {
            if (i + 1 >= args.size()) {
                // TRANSLATORS: %1 is an option such as --port
                error = Fmt(Tr("%1 needs a value"), option->name);
                return false;
            }
            // The next argument is the value whatever it looks like, even with a leading dash;
            // advancing i keeps it from being read as an option itself.
            value = args[++i];
        }
        if (!take(*option, value, error))
            return false;
    }
    return true;
}

std::string SeeHelp(const std::string& error) {
    // TRANSLATORS: %1 is what is wrong with the command line
    return Fmt(Tr("%1 (see quillet-cli --help)"), error);
}

std::string PrinterOptionsHelp() {
    std::string text =
        std::string(Tr("Printer options (defaults come from the window program's Quillet.INI):")) +
        "\n";
    for (const OptionSpec& o : AllOptions()) {
        if (!o.listed)
            continue;
        // An empty text would fetch the catalogue's header.
        const std::string help = o.help.empty() ? std::string() : Tr(o.help.c_str());
        // The description starts at kHelpColumn: "  --jobs N" is 10 characters long and gets 15
        // blanks. A line that already reaches the column gets three blanks instead, as the
        // subtraction would wrap below zero.
        std::string line = "  " + o.name + (o.TakesValue() ? " " + o.valueName : "");
        if (!help.empty())
            line += line.size() < kHelpColumn ? std::string(kHelpColumn - line.size(), ' ')
                                              : std::string(3, ' ');
        size_t from = 0;
        // Each line break in the description is followed by blanks up to the column, so later
        // lines stand under the first. The piece after the last break, or the whole text when
        // there is none, is added once the loop ends.
        for (size_t end; (end = help.find('\n', from)) != std::string::npos; from = end + 1)
            line += help.substr(from, end - from) + "\n" + std::string(kHelpColumn, ' ');
        text += line + help.substr(from) + "\n";
    }
    return text +
           Tr("With several printers each is served on its own; one line per printer and a\n"
              "summary are printed, and the exit status is the worst (highest) of theirs.\n");
}

} // namespace quillet::cli
