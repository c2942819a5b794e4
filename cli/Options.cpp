// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include "app/DataFolder.h"
#include "app/Settings.h"
#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/FontData.h"
#include "fontcore/Model.h"
#include "fontcore/ModelTable.h"
#include "link/Common.h"
#include "link/PortKinds.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace quillet::cli {

namespace {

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

bool ParseCode(const std::string& text, int& code) {
    std::string digits = text;
    if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H'))
        digits.pop_back();
    return ParseNumber(digits, 16, code) && code >= 0x80 && code <= 0xFF;
}

bool Choose(const std::string& value, const std::map<std::string, int>& choices, int& out) {
    const auto found = choices.find(ToUpperAscii(value));
    if (found == choices.end())
        return false;
    out = found->second;
    return true;
}

} // namespace

const char* PrinterCommandsHelp() {
    return "  write --font-a A.cgh [--font-b B.cgh] [--verify]\n"
           "               write both fonts into the printer's NV memory (a font not given\n"
           "               is sent as blank glyphs); --verify reads them back afterwards\n"
           "  read [--font-a OUT.cgh] [--font-b OUT.cgh] [--from 80 --to FF]\n"
           "               read glyphs back from NV memory into hex font files\n"
           "  verify --font-a A.cgh [--font-b B.cgh]\n"
           "               read back and compare; prints the codes that differ\n"
           "  clear        clear the printer's NV user memory\n"
           "\n"
           "Printer options (defaults come from the window program's Quillet.INI):\n"
           "  --port DEVICE          the printer's device: a serial line (/dev/ttyUSB0), a USB\n"
           "                         printer (/dev/usb/lp0) or a network printer\n"
           "                         (tcp:HOST[:PORT], port 9100 when left out)\n"
           "  --lpt 1|2|3|DEVICE     parallel port, or the kernel's device of one\n"
           "                         (/dev/parport0: no root needed, only the lp group)\n"
           "  --baud 2400|4800|9600|19200|38400\n"
           "  --parity none|odd|even\n"
           "  --flow dtr|xon         DTR/DSR or Xon/Xoff flow control\n"
           "  --ignore-dtr           do not watch DTR/DSR\n"
           "  --wait-time 3|5|10|15|20|30|45|60   seconds to wait for the printer per byte\n"
           "  --model NAME           a model of Models.Dat (default Standard)\n"
           "  --old-commands         the old NV command pair\n"
           "  --yes                  answer Yes to the printer's questions (default No: stop)\n"
           "\n"
           "Exit status: 0 done, 1 verify found differences, 2 usage or input file error,\n"
           "3 the printer or the link failed, 4 stopped.\n";
}

bool ParsePrinterOptions(const std::vector<std::string>& args, PrinterOptions& o,
                         std::string& error) {
    if (args.empty()) {
        error = "no command given";
        return false;
    }
    o.command = args[0];
    static const std::map<std::string, bool PrinterOptions::*> flags = {
        {"--verify", &PrinterOptions::verify},
        {"--ignore-dtr", &PrinterOptions::ignoreDtr},
        {"--old-commands", &PrinterOptions::oldCommands},
        {"--yes", &PrinterOptions::yes},
    };
    bool fromGiven = false, toGiven = false;
    for (size_t i = 1; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        if (const size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            hasValue = true;
        }
        if (const auto flag = flags.find(name); flag != flags.end()) {
            if (hasValue) {
                error = name + " takes no value";
                return false;
            }
            o.*(flag->second) = true;
            continue;
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) {
                error = (name.rfind("--", 0) == 0 ? name + " needs a value"
                                                  : "unexpected argument \"" + name + "\"");
                return false;
            }
            value = args[++i];
        }
        int number = 0;
        if (name == "--font-a") {
            o.fontA = value;
        } else if (name == "--font-b") {
            o.fontB = value;
        } else if (name == "--from" || name == "--to") {
            if (!ParseCode(value, number)) {
                error = name + " takes a code from 80 to FF, not \"" + value + "\"";
                return false;
            }
            (name == "--from" ? o.from : o.to) = number;
            (name == "--from" ? fromGiven : toGiven) = true;
        } else if (name == "--port") {
            if (value.empty()) {
                error = "--port needs a device";
                return false;
            }
            if (HasNetworkPrefix(value) && !ParseNetworkDevice(value)) {
                error = "--port takes a device or tcp:HOST[:PORT], not \"" + value + "\"";
                return false;
            }
            o.port = value;
        } else if (name == "--lpt") {
            if (!value.empty() && value[0] == '/') {
                o.lpt = 1;
                o.lptDevice = value;
            } else if (!ParseNumber(value, 10, number) || number < 1 || number > 3) {
                error = "--lpt takes 1, 2, 3 or a device, not \"" + value + "\"";
                return false;
            } else {
                o.lpt = number;
            }
        } else if (name == "--baud") {
            static const int rates[] = {2400, 4800, 9600, 19200, 38400};
            if (!ParseNumber(value, 10, number) ||
                std::find(std::begin(rates), std::end(rates), number) == std::end(rates)) {
                error = "--baud takes 2400, 4800, 9600, 19200 or 38400, not \"" + value + "\"";
                return false;
            }
            o.baud = number;
        } else if (name == "--parity") {
            if (!Choose(value, {{"NONE", 0}, {"ODD", 1}, {"EVEN", 2}}, number)) {
                error = "--parity takes none, odd or even, not \"" + value + "\"";
                return false;
            }
            o.parity = number;
        } else if (name == "--flow") {
            if (!Choose(value, {{"DTR", 0}, {"DTR/DSR", 0}, {"XON", 1}, {"XON/XOFF", 1}}, number)) {
                error = "--flow takes dtr or xon, not \"" + value + "\"";
                return false;
            }
            o.flow = number;
        } else if (name == "--wait-time") {
            static const int waits[] = {3, 5, 10, 15, 20, 30, 45, 60};
            if (!ParseNumber(value, 10, number) ||
                std::find(std::begin(waits), std::end(waits), number) == std::end(waits)) {
                error = "--wait-time takes 3, 5, 10, 15, 20, 30, 45 or 60, not \"" + value + "\"";
                return false;
            }
            o.waitTime = number;
        } else if (name == "--model") {
            o.model = value;
        } else {
            error = "unknown option \"" + name + "\"";
            return false;
        }
    }
    if (o.port && o.lpt) {
        error = "--port and --lpt exclude each other";
        return false;
    }
    if (o.from > o.to) {
        error = "--from must not be above --to";
        return false;
    }
    if ((fromGiven || toGiven) && o.command != "read") {
        error = "--from and --to belong to read";
        return false;
    }
    return true;
}

std::string ModelName(const Program& p) {
    return ParseModelRecord(p.ModelTable[static_cast<size_t>(p.CurrentModel)]).Name;
}

bool UseFont(Program& p, Host& host, int font, std::string& error) {
    if (font == 1 && !p.HasFontB) {
        error = "the model \"" + ModelName(p) + "\" has no Font-B";
        return false;
    }
    if (p.CurrentFont != font) {
        p.CurrentFont = font;
        ApplyModel(p, host);
        if (p.CancelFlag) {
            error = "the model \"" + ModelName(p) + "\" cannot be applied";
            return false;
        }
    }
    return true;
}

bool PrepareProgram(Program& p, Host& host, const std::string& programFolder,
                    const PrinterOptions& o, std::string& error) {
    p.ProgramFolder = programFolder;
    p.DataFolder = ChooseDataFolder(
        programFolder, [](const char* name) -> const char* { return std::getenv(name); });
    InitDefaults(p);
    LoadSettings(p);
    ReadModelTable(p, host);

    if (o.port) {
        p.Interface = kInterfaceSerial;
        p.COMPort = 1;
        p.COMDevice[0] = *o.port;
    }
    if (o.lpt) {
        p.Interface = kInterfaceParallel;
        p.LPTPort = *o.lpt;
    }
    if (o.lptDevice)
        p.LPTDevice[0] = *o.lptDevice;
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

    p.CurrentModel = 1;
    if (o.model) {
        const std::string wanted = ToUpperAscii(TrimBlanks(*o.model));
        int found = 0;
        for (int i = 1; i <= p.ModelCount && found == 0; ++i)
            if (ToUpperAscii(ParseModelRecord(p.ModelTable[static_cast<size_t>(i)]).Name) == wanted)
                found = i;
        if (found == 0) {
            error = "model \"" + *o.model + "\" is not in " +
                    JoinPath(p.FilesFolder(), kModelTableFile);
            return false;
        }
        p.CurrentModel = found;
    }
    ApplyInterfaceConfig(p, host);
    ApplyModel(p, host);
    if (p.CancelFlag) {
        error = "the model \"" +
                ParseModelRecord(p.ModelTable[static_cast<size_t>(p.CurrentModel)]).Name +
                "\" cannot be applied";
        return false;
    }
    return true;
}

} // namespace quillet::cli
