// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Settings.h"

#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/PictureImport.h"
#include "link/Common.h"
#include "link/PortKinds.h"
#include "link/SignalMonitor.h"
#include "nvmem/NvCommands.h"

#include <algorithm>
#include <cstdio>

namespace quillet {

namespace {

// Settings are kept as "Key = value" lines. ApplyLine checks each line and stores it in the
// program, and SettingsText writes the lines back, mostly just for values that differ from the
// defaults. A missing line therefore means the default, and loading expects a program that still
// has its defaults. Most values that fail a check are dropped without a message. These limits
// count characters, and both directions use the same checks for device and picture paths.
constexpr size_t kMaxValueLength = 60;
constexpr size_t kMaxSampleLength = 200;
// Paths are longer than the other values on this platform; a recent file must
// not drop off the list just because its folder is deep.
constexpr size_t kMaxCareerLength = 4096;
constexpr int kMaxCareerEntries = 5;

bool EndsWith(std::string_view text, std::string_view tail) {
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

// Compares with upper case only, since ApplyLine raises the value first. A word that is neither
// true nor false fails both tests, and keys that test just one of them then keep their setting.
bool IsTrue(const std::string& v) {
    return v == "1" || v == "TRUE";
}
bool IsFalse(const std::string& v) {
    return v == "0" || v == "FALSE";
}

// An absolute path on this platform, of a length and characters a line of the
// file holds.
bool IsStorableLocalPath(std::string_view path) {
    if (path.empty() || path[0] != '/' || Utf8Length(path) > kMaxCareerLength)
        return false;
    // The cast matters: where char is signed, the bytes of a UTF-8 letter are negative and would
    // be refused as control characters.
    for (char ch : path)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            return false;
    return true;
}

bool ParsePictureCells(std::string_view text, int& across, int& down) {
    int a = 0, d = 0;
    // The outputs are written only on success, so a refused text leaves the caller's numbers
    // alone. A grid with more cells than there are glyphs is refused.
    if (!fontio::ParseCells(text, a, d) || a * d > kGlyphCount)
        return false;
    across = a;
    down = d;
    return true;
}

// Import from picture's choices; a value it would not take leaves the default.
bool ApplyPictureLine(Program::PictureChoices& c, const std::string& key, const std::string& value,
                      const std::string& asWritten) {
    // A known key returns true even when its value is refused, so ApplyLine does not go on to try
    // it as another setting.
    if (key == "PICTUREFOLDER") {
        if (IsStorableLocalPath(asWritten))
            c.folder = asWritten;
    } else if (key == "PICTUREFILE") {
        if (IsStorableLocalPath(asWritten))
            c.picture = asWritten;
    } else if (key == "PICTURECELLS") {
        ParsePictureCells(value, c.across, c.down);
    } else if (key == "PICTUREDITHER") {
        c.dither = IsTrue(value);
    } else if (key == "PICTURETHRESHOLD") {
        // At most three digits and nothing else, checked before std::stoi so that it cannot throw.
        // "100" is taken, "101" and "-5" leave the default.
        if (!value.empty() && value.size() <= 3 &&
            value.find_first_not_of("0123456789") == std::string::npos && std::stoi(value) <= 100)
            c.thresholdPercent = std::stoi(value);
    } else if (key == "PICTUREINVERT") {
        c.invert = IsTrue(value);
    } else {
        return false;
    }
    return true;
}

void ApplyBaud(Program& p, std::string value) {
    // "9600 BPS" becomes "9600"; the blank left before the unit is trimmed too.
    if (EndsWith(value, "BPS"))
        value = TrimBlanks(value.substr(0, value.size() - 3));
    // "9600", "9,600" or "96"
    for (const int code : kComBauds) {
        // A code is the rate in hundreds: 96 gives "9600" and, grouped, "9,600". A rate that
        // matches no code leaves COMBaud as it was.
        const std::string rate = std::to_string(code * 100);
        const std::string grouped =
            rate.substr(0, rate.size() - 3) + "," + rate.substr(rate.size() - 3);
        if (value == rate || value == grouped || value == std::to_string(code)) {
            p.COMBaud = code;
            return;
        }
    }
}

void ApplyLine(Program& p, std::string_view line) {
    // Keys and most values are compared in upper case, while paths and typed text are cut from
    // `line` itself. The position `eq` is used on both, so the two must keep the same length.
    const std::string upper = ToUpperAscii(line);
    if (upper.empty() || upper[0] == ';')
        return;
    const size_t eq = upper.find('=');
    // At least two characters must stand before the equals sign.
    if (eq == std::string::npos || eq < 2)
        return;
    const std::string key = TrimBlanks(std::string_view(upper).substr(0, eq));
    const std::string value = TrimBlanks(std::string_view(upper).substr(eq + 1));
    // "Key =" with nothing after it changes nothing, so a setting cannot be cleared this way.
    if (value.empty())
        return;

    if (key == "CAREER") {
        // The path keeps the case it was written with: it is opened again later.
        const std::string path = TrimBlanks(line.substr(eq + 1));
        // Entries keep the order of the file, and once the list is full further ones are ignored.
        if (Utf8Length(path) <= kMaxCareerLength && IsStorableCareerPath(path) &&
            p.CareerCount < kMaxCareerEntries)
            p.CareerList[static_cast<size_t>(p.CareerCount++)] = path;
        return;
    }
    // "COMDEVICE2" has ten characters, and its last digit gives index 1. A digit outside 1 to 4
    // falls through and matches no key below.
    if (key.size() == 10 && key.compare(0, 9, "COMDEVICE") == 0 && key[9] >= '1' && key[9] <= '4') {
        // The device a serial port number stands for; a path, so its case is kept.
        const std::string path = TrimBlanks(line.substr(eq + 1));
        if (IsStorableDevicePath(path))
            p.COMDevice[static_cast<size_t>(key[9] - '1')] = path;
        return;
    }
    if (key.size() == 10 && key.compare(0, 9, "LPTDEVICE") == 0 && key[9] >= '1' && key[9] <= '3') {
        // The kernel's device of a parallel port: a path, never a network printer.
        const std::string path = TrimBlanks(line.substr(eq + 1));
        // IsStorableDevicePath also accepts network devices, so they are ruled out separately for
        // parallel ports.
        if (IsStorableDevicePath(path) && !HasNetworkPrefix(path))
            p.LPTDevice[static_cast<size_t>(key[9] - '1')] = path;
        return;
    }
    if (key == "SAMPLETEXT") {
        // Typed text, kept as written.
        const std::string text = TrimBlanks(line.substr(eq + 1));
        if (Utf8Length(text) <= kMaxSampleLength)
            p.SampleText = text;
        return;
    }
    // Must come before the general length limit, which would drop picture paths longer than 60
    // characters.
    if (ApplyPictureLine(p.PictureImport, key, value, TrimBlanks(line.substr(eq + 1))))
        return;
    if (Utf8Length(value) > kMaxValueLength)
        return;

    // Worked out for every remaining key, numeric or not; the branches that use it check or limit
    // it themselves.
    const int number = LenientDecimal(value);
    if (key == "INTERFACE") {
        // Only the change away from the default is handled, here and for several keys below. A
        // line that states the default has no effect, so it does not undo an earlier line.
        if (value[0] == 'P')
            p.Interface = kInterfaceParallel;
    } else if (key == "COMPORT") {
        // The length check refuses "12" or "1A", whatever number the lenient reading makes of
        // them.
        if (value.size() == 1 && number >= 1 && number <= 4)
            p.COMPort = number;
    } else if (key == "LPTPORT") {
        if (value.size() == 1 && number >= 1 && number <= 3)
            p.LPTPort = number;
    } else if (key == "LPTBIDIRECTION" || key == "BIDIRECT") {
        if (IsTrue(value))
            p.LPTBidirection = true;
    } else if (key == "COMBAUD") {
        ApplyBaud(p, value);
    } else if (key == "COMPARITY") {
        if (value == "NON" || value == "NONE" || value == "0")
            p.COMParity = 0;
        else if (value == "ODD" || value == "1")
            p.COMParity = 1;
        else if (value == "EVEN" || value == "2")
            p.COMParity = 2;
    } else if (key == "COMCOMM") {
        if (value == "XON/XOFF" || value == "1")
            p.COMComm = 1;
    } else if (key == "DTRSIGNAL") {
        if (IsFalse(value))
            p.DTRSignal = false;
    } else if (key == "BUSYSIGNAL") {
        if (IsFalse(value))
            p.BUSYSignal = false;
    } else if (key == "PESIGNAL") {
        if (IsFalse(value))
            p.PESignal = false;
    } else if (key == "FAULTSIGNAL" || key == "FLTSIGNAL") {
        if (IsFalse(value))
            p.FAULTSignal = false;
    } else if (key == "SELECTSIGNAL" || key == "SELSIGNAL") {
        if (IsTrue(value))
            p.SELECTSignal = true;
    } else if (key == "TIMERINTERVAL") {
        // Brought into range instead of refused: 50 becomes 200 and 5000 becomes 1000.
        p.SignalInterval() = std::clamp(number, 200, 1000);
    } else if (key == "WAITTIME") {
        // A time that is not in the list sets 5, even if an earlier line gave a valid one.
        p.WaitTime = std::find(kWaitTimes.begin(), kWaitTimes.end(), number) != kWaitTimes.end()
                         ? number
                         : 5;
    } else if (key == "QUICKREADING") {
        p.QuickReading = IsTrue(value);
    } else if (key == "SAMPLELINE") {
        p.SampleLineOn = IsTrue(value);
    } else if (key == "SAMPLEDOT") {
        if (value.size() == 1 && number >= 1 && number <= kLargestSampleDot)
            p.SampleDotPixels = number;
    } else if (key == "PROOFTRUESIZE") {
        p.ProofTrueSize = IsTrue(value);
    } else if (key == "NVCLEARPARAMETER") {
        // Printers that check another block after ESC Z; anything but 40 hex
        // digits keeps the block in force.
        if (const auto block = ParseClearParameter(value))
            p.NvClearParameter = *block;
    }
}

} // namespace

std::string DefaultComDevice(int port) {
    // Ports count from 1 and the device names from 0, so port 1 is "/dev/ttyS0".
    return "/dev/ttyS" + std::to_string(port - 1);
}

bool IsStorableDevicePath(std::string_view path) {
    // Used both when a line is read and when it is written, so SettingsText leaves out a device
    // that ApplyLine would refuse.
    return ParseNetworkDevice(path) || IsStorableLocalPath(path);
}

bool IsStorableCareerPath(std::string_view path) {
    // The length is not checked here; ApplyLine does that for the lines it reads.
    if (!HasHexFontEnding(path))
        return false;
    for (char ch : path)
        if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F)
            return false;
    const bool absolute = !path.empty() && path[0] == '/';
    // Paths in the form "C:\FONT" are accepted as well; only the second and third characters are
    // looked at.
    const bool drive = path.size() >= 3 && path.substr(1, 2) == ":\\";
    return absolute || drive;
}

void ApplySettingsText(Program& p, std::string_view content) {
    // Lines take effect in order, so a later valid one usually wins. Career lines add up instead,
    // and a second call appends to the list already there.
    for (const std::string& line : SplitLines(content))
        ApplyLine(p, line);
}

void LoadSettings(Program& p) {
    std::string content;
    // A file that cannot be read, such as on a first start, leaves the program's values as they
    // are.
    if (!ReadWholeFile(JoinPath(p.FilesFolder(), kSettingsFile), content))
        return;
    ApplySettingsText(p, content);
}

std::string SettingsText(const Program& p, const LocalDateTime& t) {
    const std::string date = DateText(t);
    std::string out;
    auto line = [&out](const std::string& text) { out += text + kCrLf; };
    line("; Quillet for Orvane Printers (Initial data)");
    line(";" + std::string(24, ' ') + date);
    line("");

    char hex[16];
    if (p.Interface == kInterfaceParallel)
        line("Interface = Parallel");
    if (p.COMPort != 1) {
        // Ports 1 to 4 give a single digit, which is what ApplyLine requires when it reads the
        // line.
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(p.COMPort));
        line(std::string("COMPort = ") + hex);
    }
    if (p.LPTPort != 1) {
        std::snprintf(hex, sizeof hex, "%X", static_cast<unsigned>(p.LPTPort));
        line(std::string("LPTPort = ") + hex);
    }
    if (p.LPTBidirection)
        line("LPTBidirection = TRUE");
    // 192 stands for 19200, the default. Any other code gets "00bps" added, so 96 is written as
    // "9600bps" and ApplyBaud takes the unit off again.
    if (p.COMBaud != 192)
        line("COMBaud = " + std::to_string(p.COMBaud) + "00bps");
    if (p.COMParity != 0)
        line(std::string("COMParity = ") + (p.COMParity == 1 ? "Odd" : "Even"));
    if (p.COMComm == 1)
        line("COMComm = Xon/Xoff");
    if (!p.DTRSignal)
        line("DTRSignal = FALSE");
    if (!p.BUSYSignal)
        line("BUSYSignal = FALSE");
    if (!p.PESignal)
        line("PESignal = FALSE");
    if (!p.FAULTSignal)
        line("FAULTSignal = FALSE");
    if (p.SELECTSignal)
        line("SELECTSignal = TRUE");
    if (p.SignalInterval() != 300)
        line("TIMERINTERVAL =  " + std::to_string(p.SignalInterval()));
    if (p.WaitTime != 5)
        line("WaitTime =  " + std::to_string(p.WaitTime));
    if (p.QuickReading)
        line("QuickReading = TRUE");
    if (p.SampleLineOn)
        line("SampleLine = TRUE");
    // A line break would make lines of its own; blanks at the ends are not kept.
    if (const std::string text = TrimBlanks(p.SampleText);
        !text.empty() && text.find_first_of("\r\n") == std::string::npos &&
        Utf8Length(text) <= kMaxSampleLength)
        line("SampleText = " + text);
    if (p.SampleDotPixels != 3)
        line("SampleDot = " + std::to_string(p.SampleDotPixels));
    if (p.ProofTrueSize)
        line("ProofTrueSize = TRUE");
    if (p.NvClearParameter != kDefaultNvClearParameter)
        line("NVClearParameter = " + ClearParameterText(p.NvClearParameter));

    for (size_t i = 0; i < p.COMDevice.size(); ++i) {
        const int port = static_cast<int>(i) + 1;
        // The default device is left out, so the file names only ports that were pointed
        // elsewhere.
        if (p.COMDevice[i] != DefaultComDevice(port) && IsStorableDevicePath(p.COMDevice[i]))
            line("COMDevice" + std::to_string(port) + " = " + p.COMDevice[i]);
    }
    for (size_t i = 0; i < p.LPTDevice.size(); ++i) {
        const std::string& device = p.LPTDevice[i];
        if (!device.empty() && IsStorableDevicePath(device) && !HasNetworkPrefix(device))
            line("LPTDevice" + std::to_string(i + 1) + " = " + device);
    }

    const Program::PictureChoices& picture = p.PictureImport;
    // An empty path fails this check too, so a folder that was never chosen writes no line.
    if (IsStorableLocalPath(picture.folder))
        line("PictureFolder = " + picture.folder);
    if (IsStorableLocalPath(picture.picture))
        line("PictureFile = " + picture.picture);
    if (picture.across != 1 || picture.down != 1) {
        const std::string cells =
            std::to_string(picture.across) + "x" + std::to_string(picture.down);
        int across = 0, down = 0;
        // The text is read back with the parser that loading uses, so a grid with more cells than
        // glyphs is not written.
        if (ParsePictureCells(cells, across, down))
            line("PictureCells = " + cells);
    }
    if (picture.dither)
        line("PictureDither = TRUE");
    // A value outside 0 to 100, such as -1, writes no line and so comes back as the default.
    if (picture.thresholdPercent >= 0 && picture.thresholdPercent <= 100)
        line("PictureThreshold = " + std::to_string(picture.thresholdPercent));
    if (picture.invert)
        line("PictureInvert = TRUE");

    // The count is limited before it is used as an index, so a wrong count cannot reach past the
    // fifth entry.
    const int count = std::clamp(p.CareerCount, 0, kMaxCareerEntries);
    for (int i = 0; i < count; ++i) {
        const std::string& path = p.CareerList[static_cast<size_t>(i)];
        // A line break inside a path would inject lines of its own.
        if (path.find_first_of("\r\n") == std::string::npos)
            line("Career = " + path);
    }
    return out;
}

bool SaveSettings(Program& p, Host& host) {
    // False when the file could not be written; telling the user is left to the caller.
    return WriteFileAtomically(JoinPath(p.FilesFolder(), kSettingsFile),
                               SettingsText(p, host.LocalTime()));
}

} // namespace quillet
