// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include "app/DataFolder.h"
#include "app/Settings.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Tr.h"
#include "cli/OptionTable.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "fontcore/ModelTable.h"
#include "fontio/Characters.h"
#include "link/Common.h"
#include "link/PortKinds.h"
#include "link/SignalMonitor.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet::cli {

namespace {

// Turns the command line of the printer commands into PrinterOptions and then into a Program ready
// to talk to a printer. ParsePrinterOptions has ReadOptions pass each option to TakePrinterOption,
// which checks that option alone; CheckTogether then applies the rules between options and reads
// the port files. PrepareProgram comes after that and lays the options over the defaults and saved
// settings before it applies the model. Failures come back as false with a translated message in
// error, and printing it is left to the caller.
constexpr int kMaxJobs = 64;

// Takes a whole non-negative number and leaves value alone on failure. The limit of 8 characters
// keeps a decimal number within int, 99999999 being the largest. Anything after the digits, as in
// "12x", is refused because strtol then stops before the end.
bool ParseNumber(const std::string& text, int base, int& value) {
    if (text.empty() || text.size() > 8)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, base);
    if (*end != '\0' || v < 0)
        return false;
    value = static_cast<int>(v);
    return true;
}

template <size_t N> bool Contains(const std::array<int, N>& values, int value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// "2400, 4800 or 9600"
template <size_t N> std::string ChoiceText(const std::array<int, N>& values, int scale) {
    std::string text;
    // Stops before the last value, which is joined by a translated "or": 24, 48 and 96 at scale
    // 100 give the text "2400, 4800" and the last value "9600". A single value stands alone.
    for (size_t i = 0; i + 1 < N; ++i)
        text += (i == 0 ? "" : ", ") + std::to_string(values[i] * scale);
    const std::string last = std::to_string(values[N - 1] * scale);
    // TRANSLATORS: the last of several values: %1 is a list such as "2400, 4800", %2 is 9600
    return N == 1 ? last : Fmt(Tr("%1 or %2"), text, last);
}

std::string TakesError(const std::string& option, const std::string& values,
                       const std::string& given) {
    // TRANSLATORS: %1 is an option such as --baud, %2 the values it takes (such
    // as "2400, 4800 or 9600"), %3 what was given
    return Fmt(Tr("%1 takes %2, not \"%3\""), option, values, given);
}

// The value is put in capitals before the search, so the keys of choices must be written in
// capitals or they can never match. On failure out keeps what it had.
bool Choose(const std::string& value, const std::map<std::string, int>& choices, int& out) {
    const auto found = choices.find(ToUpperAscii(value));
    if (found == choices.end())
        return false;
    out = found->second;
    return true;
}

// Checks the form of a device only and opens nothing. A name with the network prefix must parse as
// a network device; other names that are not empty pass as they are.
bool CheckDevice(const std::string& where, const std::string& device, std::string& error) {
    if (device.empty()) {
        // TRANSLATORS: %1 is --port, or a file and line number such as ports.txt:3
        error = Fmt(Tr("%1 needs a device"), where);
        return false;
    }
    if (HasNetworkPrefix(device) && !ParseNetworkDevice(device)) {
        // TRANSLATORS: %1 is --port, or a file and line number such as ports.txt:3;
        // keep tcp:HOST[:PORT] as it is
        error = Fmt(Tr("%1 takes a device or tcp:HOST[:PORT], not \"%2\""), where, device);
        return false;
    }
    return true;
}

// One device a line; blank lines are left out, and the text after "#" names the printer.
bool ReadPortsFile(const std::string& path, std::vector<std::string>& ports,
                   std::vector<std::string>& names, std::string& error) {
    std::string content;
    if (!ReadInputFile(path, content, error))
        return false;
    int lineNumber = 0;
    // ports may already hold devices from --port or an earlier file, so an empty file is noticed
    // by the size not having grown.
    const size_t before = ports.size();
    for (const std::string& line : SplitLines(content)) {
        ++lineNumber;
        // Without "#" the position is npos and substr takes the whole line. "/dev/ttyUSB0 # Till"
        // gives the device "/dev/ttyUSB0" and the name "Till"; a line with only a comment has no
        // device and is skipped, though it still counts for the line number in messages.
        const size_t hash = line.find('#');
        const std::string device = TrimBlanks(line.substr(0, hash));
        if (device.empty())
            continue;
        if (!CheckDevice(path + ":" + std::to_string(lineNumber), device, error))
            return false;
        ports.push_back(device);
        // Pushed even when empty, so that names[i] keeps belonging to ports[i].
        names.push_back(hash == std::string::npos ? "" : TrimBlanks(line.substr(hash + 1)));
    }
    if (ports.size() == before) {
        error = Fmt(Tr("%1: names no printer"), path);
        return false;
    }
    return true;
}

} // namespace

std::string ReadError(const std::string& path, int error) {
    // TRANSLATORS: %1 is a file, %2 the system's reason
    return Fmt(Tr("%1: cannot be read: %2"), path, std::strerror(error));
}

std::string WriteError(const std::string& path, int error) {
    // TRANSLATORS: %1 is a file, %2 the system's reason
    return Fmt(Tr("%1: cannot be written: %2"), path, std::strerror(error));
}

// Looks for a reason why the files of a read could not be saved, and returns the message for the
// first one found, or an empty string. It only asks the file system and neither creates nor opens
// anything. Other commands do not write to these paths, so they pass at once.
std::string UnwritableOutput(const PrinterOptions& o) {
    if (o.command != "read")
        return {};
    for (const std::string& path : {o.fontA, o.fontB}) {
        if (path.empty())
            continue;
        const size_t slash = path.find_last_of('/');
        // "a.cgh" lies in ".", "/a.cgh" in "/" and "out/a.cgh" in "out"; without the middle case a
        // file in the root would give an empty folder name.
        const std::string folder = slash == std::string::npos ? "."
                                   : slash == 0               ? "/"
                                                              : path.substr(0, slash);
        struct stat st {};
        // The folder is tested before the file, so that the message names the first obstacle. The
        // folder needs both write and search permission, even if the file is already there. A file
        // that does not exist yet fails the last two stat calls and leaves why at 0, which is the
        // good case.
        int why = 0;
        if (::stat(folder.c_str(), &st) != 0)
            why = errno;
        else if (!S_ISDIR(st.st_mode))
            why = ENOTDIR;
        else if (::access(folder.c_str(), W_OK | X_OK) != 0)
            why = errno;
        else if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            why = EISDIR;
        else if (::stat(path.c_str(), &st) == 0 && ::access(path.c_str(), W_OK) != 0)
            why = errno;
        if (why != 0)
            return WriteError(path, why);
    }
    return {};
}

std::string CodeRangeError(const std::string& option, const std::string& given) {
    // TRANSLATORS: %1 is an option such as --start; keep 80 and FF (hexadecimal codes)
    return Fmt(Tr("%1 takes a code from 80 to FF, not \"%2\""), option, given);
}

std::string NoFontBError(const std::string& model) {
    return Fmt(Tr("the model \"%1\" has no Font-B"), model);
}

bool ReadInputFile(const std::string& path, std::string& content, std::string& error) {
    // Cleared so that a failure which sets no errno is not explained by an older one; it is then
    // reported as EIO below.
    errno = 0;
    if (ReadWholeFile(path, content))
        return true;
    // Saved at once, because the stat that follows may change errno.
    const int why = errno;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        error = Fmt(Tr("%1: cannot be read: not a regular file"), path);
    else
        error = ReadError(path, why != 0 ? why : EIO);
    return false;
}

namespace {

// What the options say that is checked once all are read.
struct Given {
    // Whether --from or --to was given at all. PrinterOptions holds plain numbers for them, which
    // cannot show whether a value was typed or is the default.
    bool from = false, to = false;
    // Read only after the last option, so printers from files come after those of --port, whatever
    // the order on the command line.
    std::vector<std::string> portFiles;
};

// Checks one option and stores it in o. A repeated option replaces its earlier value, except
// --port and --ports, which add up. Rules that involve a second option are left to CheckTogether,
// as that one may not have been read yet.
bool TakePrinterOption(const OptionSpec& option, const std::string& value, PrinterOptions& o,
                       Given& given, std::string& error) {
    // Flags are set through pointers to members. A new printer flag needs a row in AllOptions and
    // an entry here; with the row alone it would fall through the chain below and be accepted
    // without effect.
    static const std::map<std::string, bool PrinterOptions::*> flags = {
        {"--verify", &PrinterOptions::verify},
        {"--ignore-dtr", &PrinterOptions::ignoreDtr},
        {"--old-commands", &PrinterOptions::oldCommands},
        {"--yes", &PrinterOptions::yes},
        {"--json", &PrinterOptions::json},
        {"--blank-other", &PrinterOptions::blankOther},
    };
    const std::string& name = option.name;
    if (const auto flag = flags.find(name); flag != flags.end()) {
        o.*(flag->second) = true;
        return true;
    }
    int number = 0;
    if (name == "--font-a") {
        o.fontA = value;
    } else if (name == "--font-b") {
        o.fontB = value;
    } else if (name == "--from" || name == "--to") {
        if (!fontio::ParseStartCode(value, number)) {
            error = CodeRangeError(name, value);
            return false;
        }
        (name == "--from" ? o.from : o.to) = number;
        (name == "--from" ? given.from : given.to) = true;
    } else if (name == "--port") {
        if (!CheckDevice("--port", value, error))
            return false;
        o.ports.push_back(value);
        // An empty name for a printer given by --port keeps names as long as ports.
        o.names.emplace_back();
    } else if (name == "--ports") {
        given.portFiles.push_back(value);
    } else if (name == "--jobs") {
        if (!ParseNumber(value, 10, number) || number < 1 || number > kMaxJobs) {
            error = Fmt(Tr("--jobs takes a number from 1 to %1, not \"%2\""), Num(kMaxJobs), value);
            return false;
        }
        o.jobs = number;
    } else if (name == "--lpt") {
        // A device path stands for parallel port 1: PrepareProgram puts it in LPTDevice[0], the
        // slot of that port.
        if (!value.empty() && value[0] == '/') {
            o.lpt = 1;
            o.lptDevice = value;
        } else if (!ParseNumber(value, 10, number) || number < 1 || number > 3) {
            error = Fmt(Tr("--lpt takes 1, 2, 3 or a device, not \"%1\""), value);
            return false;
        } else {
            o.lpt = number;
        }
    } else if (name == "--baud") {
        // kComBauds counts in hundreds, so 9600 is looked up as 96. The remainder test has to come
        // with it, or 9650 would be divided down to 96 and pass.
        if (!ParseNumber(value, 10, number) || number % 100 != 0 ||
            !Contains(kComBauds, number / 100)) {
            error = TakesError("--baud", ChoiceText(kComBauds, 100), value);
            return false;
        }
        o.baud = number;
    } else if (name == "--parity") {
        if (!Choose(value, {{"NONE", 0}, {"ODD", 1}, {"EVEN", 2}}, number)) {
            // TRANSLATORS: keep none, odd and even: they are what the option takes
            error = Fmt(Tr("--parity takes none, odd or even, not \"%1\""), value);
            return false;
        }
        o.parity = number;
    } else if (name == "--flow") {
        if (!Choose(value, {{"DTR", 0}, {"DTR/DSR", 0}, {"XON", 1}, {"XON/XOFF", 1}}, number)) {
            // TRANSLATORS: keep dtr and xon: they are what the option takes
            error = Fmt(Tr("--flow takes dtr or xon, not \"%1\""), value);
            return false;
        }
        o.flow = number;
    } else if (name == "--wait-time") {
        if (!ParseNumber(value, 10, number) || !Contains(kWaitTimes, number)) {
            error = TakesError("--wait-time", ChoiceText(kWaitTimes, 1), value);
            return false;
        }
        o.waitTime = number;
    } else if (name == "--model") {
        o.model = value;
    }
    return true;
}

// The rules between options, and the printers of --ports files.
bool CheckTogether(PrinterOptions& o, const Given& given, std::string& error) {
    // Runs once all options are in o. The port files must be read before the search for duplicates
    // and the --lpt check, since both have to see the printers those files add.
    if (o.blankOther && o.command != "write") {
        error = Tr("--blank-other belongs to write");
        return false;
    }
    // With only one of the two given, it is compared with the other's default. --from C0 --to 90
    // is 192 against 144 and is refused; equal codes are a range of one.
    if (o.from > o.to) {
        error = Tr("--from must not be above --to");
        return false;
    }
    if ((given.from || given.to) && o.command != "read") {
        error = Tr("--from and --to belong to read");
        return false;
    }
    for (const std::string& file : given.portFiles)
        if (!ReadPortsFile(file, o.ports, o.names, error))
            return false;
    // Compares each device with those before it, so a printer named by --port and again in a file
    // is found too. The comparison is by exact text.
    for (size_t i = 0; i < o.ports.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (o.ports[i] == o.ports[j]) {
                // TRANSLATORS: %1 is a printer's device such as /dev/ttyUSB0
                error = Fmt(Tr("the printer %1 is given twice"), o.ports[i]);
                return false;
            }
    if (!o.ports.empty() && o.lpt) {
        error = Tr("--port and --lpt exclude each other");
        return false;
    }
    // PrepareProgram looks at port, not at the list. With several printers port is left as it was,
    // and the list carries them.
    if (o.ports.size() == 1)
        o.port = o.ports.front();
    return true;
}

} // namespace

bool ParsePrinterOptions(const std::vector<std::string>& args, PrinterOptions& o,
                         std::string& error) {
    if (args.empty()) {
        error = Tr("no command given");
        return false;
    }
    o.command = args[0];
    Given given;
    // The second check runs only if every option was read, so it never judges a half-filled o or
    // replaces the first message.
    return ReadOptions(
               args, CommandBitOf(o.command),
               [&](const OptionSpec& option, const std::string& value, std::string& message) {
                   return TakePrinterOption(option, value, o, given, message);
               },
               error) &&
           CheckTogether(o, given, error);
}

// Switches to Font-A (0) or Font-B (1). The model is applied again only when the font really
// changes, and CancelFlag tells whether that failed. After such a failure CurrentFont already
// holds the new font, so the Program should not be used further as if nothing had happened.
bool UseFont(Program& p, Host& host, int font, std::string& error) {
    if (font == 1 && !p.HasFontB) {
        error = NoFontBError(ModelName(p));
        return false;
    }
    if (p.CurrentFont != font) {
        p.CurrentFont = font;
        ApplyModel(p, host);
        if (p.CancelFlag) {
            error = Fmt(Tr("the model \"%1\" cannot be applied"), ModelName(p));
            return false;
        }
    }
    return true;
}

// The order matters: the folders are set before anything is loaded, and the defaults come before
// the settings, so that saved values replace them and not the other way round.
void StartProgram(Program& p, Host& host, const std::string& programFolder) {
    p.ProgramFolder = programFolder;
    p.DataFolder = ChooseDataFolder(
        programFolder, [](const char* name) -> const char* { return std::getenv(name); });
    InitDefaults(p);
    LoadSettings(p);
    ReadModelTable(p, host);
}

std::string ModelTablePath(const Program& p) {
    return JoinPath(p.FilesFolder(), kModelTableFile);
}

// Every option that was not given leaves the saved setting in force, except the model. On false
// the Program is only partly set up.
bool PrepareProgram(Program& p, Host& host, const std::string& programFolder,
                    const PrinterOptions& o, std::string& error) {
    StartProgram(p, host, programFolder);

    if (o.port) {
        p.Interface = kInterfaceSerial;
        p.COMPort = 1;
        // Port numbers begin at 1 and the array at 0, so the device of port 1 is in slot 0.
        p.COMDevice[0] = *o.port;
    }
    if (o.lpt) {
        p.Interface = kInterfaceParallel;
        p.LPTPort = *o.lpt;
    }
    if (o.lptDevice)
        p.LPTDevice[0] = *o.lptDevice;
    // The Program keeps the speed in hundreds, as kComBauds does: 9600 becomes 96.
    if (o.baud)
        p.COMBaud = *o.baud / 100;
    if (o.parity)
        p.COMParity = *o.parity;
    if (o.flow)
        p.COMComm = *o.flow;
    if (o.ignoreDtr)
        p.DTRSignal = false;
    if (o.waitTime)
        p.WaitTime = *o.waitTime;

    // Starts from the first model of the table whatever was set before, so the model depends on
    // --model alone. Indexes begin at 1, which leaves 0 free to mean that the name was not found.
    p.CurrentModel = 1;
    if (o.model) {
        const int found = ModelIndexNamed(p, *o.model);
        if (found == 0) {
            // TRANSLATORS: %1 is a model name, %2 the model table's file
            error = Fmt(Tr("model \"%1\" is not in %2 (quillet-cli models lists its models)"),
                        *o.model, ModelTablePath(p));
            return false;
        }
        p.CurrentModel = found;
    }
    // Comes after the port, the line settings and the model have been chosen, so that the link and
    // the model are set up from the final values.
    ConfigureLink(p);
    ApplyModel(p, host);
    if (p.CancelFlag) {
        error = Fmt(Tr("the model \"%1\" cannot be applied"), ModelName(p));
        return false;
    }
    return true;
}

} // namespace quillet::cli
