// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/InterfaceView.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/Model.h"
#include "link/Common.h"
#include "link/PortKinds.h"
#include "link/SerialService.h"

#include <algorithm>

namespace quillet {

namespace {

// Digits are split off from the lowest and put in front, so 26 yields "A" and then "1A". Port
// numbers up to 9 look the same as in decimal.
std::string HexDigit(int n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // The sign is set aside and the magnitude converted by the same routine: -26 gives "-1A".
    if (n < 0) {
        out = HexDigit(-n);
        out.insert(out.begin(), '-');
        return out;
    }
    // The body runs once even for 0, which therefore gives "0" and not an empty text.
    do {
        out.insert(out.begin(), kDigits[n % 16]);
        n /= 16;
    } while (n);
    return out;
}

// The second line of a serial line's detail, by COMParity.
constexpr const char* kParityLines[] = {TrNoop("Non-parity   8bits"), TrNoop("Odd-parity   8bits"),
                                        TrNoop("Even-parity   8bits")};

} // namespace

// Works from the stored settings and signal flags without touching the link. An Interface value
// other than kInterfaceParallel is shown as serial.
void ShowInterfaceConfig(Program& program, Host& host) {
    MainView& main = program.Main;
    std::string detail;
    if (program.Interface != kInterfaceParallel) {
        main.LblInterface.text = TrC("interface", "Serial I/F");
        const std::string device = SerialDeviceFor(&program.COMDevice, program.COMPort);
        if (!HasLineSettings(KindOfDevice(device))) {
            // Where the bytes really go; a line's settings do not apply there.
            detail =
                "COM" + HexDigit(program.COMPort) + ": " + device + kCrLf + Tr("No line settings");
        } else {
            // TRANSLATORS: %1 is a bit rate such as 19200.
            const char* rate = Tr("%1bps");
            // COMBaud holds hundreds, so two zeros are appended as text: 192 becomes "19200bps".
            detail = "COM" + HexDigit(program.COMPort) + ":   " +
                     Fmt(rate, std::to_string(program.COMBaud) + "00") + kCrLf;
            // The clamp keeps the index inside the three texts: a parity of 7 shows the even line
            // and -1 the non-parity line.
            detail += Tr(kParityLines[std::clamp(program.COMParity, 0, 2)]);
            detail += kCrLf;
            // TRANSLATORS: %1 is a handshake, DTR/DSR or Xon/Xoff.
            detail += Fmt(Tr("1Stopbit  %1"), WordOfList("DTR/DSR Xon/Xoff", 8, program.COMComm));
        }
        // Labels belonging to the other interface are hidden, so flags left over from it do not
        // show.
        main.LblSigBusy.visible = false;
        main.LblSigPE.visible = false;
        main.LblSigFault.visible = false;
        main.LblSigSelect.visible = false;
        main.LblSigDTR.visible = program.SigDtrBusy;
    } else {
        main.LblInterface.text = TrC("interface", "Parallel I/F");
        detail = std::string(kCrLf) + "LPT" + HexDigit(program.LPTPort) + ":";
        if (program.LPTBidirection)
            detail += std::string("  ") + TrC("interface", "(Nibble)");
        main.LblSigBusy.visible = program.SigBusy;
        main.LblSigPE.visible = program.SigPE;
        main.LblSigFault.visible = program.SigFault;
        main.LblSigSelect.visible = program.SigNotSelect;
        main.LblSigDTR.visible = false;
    }
    main.LblInterfaceDetail.text = detail;
    ShowStatus(program, host, Tr("Interface was set."));
}

// The link is configured first; if that throws, the labels and the status line keep showing the
// former state.
void ApplyInterfaceConfig(Program& program, Host& host) {
    ConfigureLink(program);
    ShowInterfaceConfig(program, host);
}

} // namespace quillet
