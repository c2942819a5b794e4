// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Common.h"

#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/GlyphImage.h"
#include "link/LinkFailure.h"
#include "link/PortKinds.h"
#include "link/SerialService.h"

#include <algorithm>

namespace quillet {

namespace {

// A fixed-width field of a word list, blanks trimmed; out of range gives "".
std::string Field(std::string_view words, int width, int index) {
    if (index < 0 || static_cast<size_t>(index) * width >= words.size())
        return {};
    std::string_view f = words.substr(static_cast<size_t>(index) * width, width);
    while (!f.empty() && f.back() == ' ')
        f.remove_suffix(1);
    while (!f.empty() && f.front() == ' ')
        f.remove_prefix(1);
    return std::string(f);
}

std::string HexDigit(int n) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    if (n < 0) {
        out = HexDigit(-n);
        out.insert(out.begin(), '-');
        return out;
    }
    do {
        out.insert(out.begin(), kDigits[n % 16]);
        n /= 16;
    } while (n);
    return out;
}

constexpr const char* kNoLineSettings = "No line settings";

// A link that fails under a byte (a printer that closed the connection)
// leaves it unsent: the transfer must not end as if it had gone out.
template <typename Send> void FailureSetsSendError(Program& program, Send&& send) {
    try {
        send();
    } catch (const LinkFailure&) {
        program.SendError = true;
        throw;
    }
}

void SendByte(Program& program, Clock& clock, uint8_t byte);
void SendHex(Program& program, Host& host, std::string_view hex);

// A wait for the printer sleeps on the device, a short slice at a time so that
// STOP and the window stay alive, instead of spinning on the counts.
void Doze(SerialService& comm, Clock& clock, int64_t deadline) {
    const int64_t left = deadline - clock.NowMs();
    if (left > 0)
        comm.WaitOutput(static_cast<int>(std::min<int64_t>(left, 20)));
}

} // namespace

SerialService& Comm(Program& program) {
    if (!program.MSComm)
        program.MSComm = MakeSerialService();
    program.MSComm->UseDevices(&program.COMDevice);
    // A network printer gets as long to answer the connection as a byte gets.
    program.MSComm->SetOpenTimeout(std::max(program.WaitTime, 1) * 1000);
    return *program.MSComm;
}

void ConfigureLink(Program& program) {
    if (program.Interface != kInterfaceParallel) {
        program.SigDtrBusy = program.DTRSignal;
        SerialService& comm = Comm(program);
        comm.SetCommPort(program.COMPort);
        const std::string parity = Field("noe", 1, program.COMParity);
        comm.SetSettings(std::to_string(program.COMBaud) + "00," + parity + ",8,1");
        comm.SetHandshaking(program.COMComm);
        comm.SetOutBufferCount(0);
        comm.SetInBufferCount(0);
    } else {
        program.SigBusy = program.BUSYSignal;
        program.SigPE = program.PESignal;
        program.SigFault = program.FAULTSignal;
        program.SigNotSelect = program.SELECTSignal;
        static constexpr int kBases[] = {0x378, 0x278, 0x3BC};
        if (program.LPTPort >= 1 && program.LPTPort <= 3)
            program.LptBase = kBases[program.LPTPort - 1];
    }
}

void ShowInterfaceConfig(Program& program, Host& host) {
    MainView& main = program.Main;
    std::string detail;
    if (program.Interface != kInterfaceParallel) {
        main.LblInterface.text = "Serial I/F";
        const std::string device = SerialDeviceFor(&program.COMDevice, program.COMPort);
        if (!HasLineSettings(KindOfDevice(device))) {
            // Where the bytes really go; a line's settings do not apply there.
            detail = "COM" + HexDigit(program.COMPort) + ": " + device + kCrLf + kNoLineSettings;
        } else {
            detail = "COM" + HexDigit(program.COMPort) + ":   " + std::to_string(program.COMBaud) +
                     "00bps" + kCrLf;
            detail += Field("Non Odd Even", 4, program.COMParity) + "-parity   8bits" + kCrLf;
            detail += "1Stopbit  " + Field("DTR/DSR Xon/Xoff", 8, program.COMComm);
        }
        main.LblSigBusy.visible = false;
        main.LblSigPE.visible = false;
        main.LblSigFault.visible = false;
        main.LblSigSelect.visible = false;
        main.LblSigDTR.visible = program.SigDtrBusy;
    } else {
        main.LblInterface.text = "Parallel I/F";
        detail = std::string(kCrLf) + "LPT" + HexDigit(program.LPTPort) + ":";
        if (program.LPTBidirection)
            detail += "  (Nibble)";
        main.LblSigBusy.visible = program.SigBusy;
        main.LblSigPE.visible = program.SigPE;
        main.LblSigFault.visible = program.SigFault;
        main.LblSigSelect.visible = program.SigNotSelect;
        main.LblSigDTR.visible = false;
    }
    main.LblInterfaceDetail.text = detail;
    ShowStatus(program, host, "Interface was set.");
}

void ApplyInterfaceConfig(Program& program, Host& host) {
    ConfigureLink(program);
    ShowInterfaceConfig(program, host);
}

void ComSendByte(Program& program, Clock& clock, uint8_t byte) {
    FailureSetsSendError(program, [&] { SendByte(program, clock, byte); });
}

void ComSendHex(Program& program, Host& host, std::string_view hex) {
    FailureSetsSendError(program, [&] { SendHex(program, host, hex); });
}

namespace {

void SendByte(Program& program, Clock& clock, uint8_t byte) {
    SerialService& comm = Comm(program);
    comm.Output(std::span<const uint8_t>(&byte, 1));
    clock.DoEvents();
    const int64_t deadline = clock.NowMs() + int64_t{program.WaitTime} * 1000;
    bool pending = true;
    while (pending && clock.NowMs() < deadline && !program.StopRequested) {
        if (program.DTRSignal)
            program.SigDtrBusy = !comm.DSRHolding();
        const int queued = comm.OutBufferCount();
        clock.DoEvents();
        if (queued == 0 && !program.SigDtrBusy)
            pending = false;
        else
            Doze(comm, clock, deadline);
    }
    program.SendError = pending;
}

void SendHex(Program& program, Host& host, std::string_view hex) {
    SerialService& comm = Comm(program);
    const size_t n = hex.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        if (program.SendError && program.TimeoutEndsText)
            break;
        const int64_t deadline = host.NowMs() + int64_t{program.WaitTime} * 1000;
        if (program.DTRSignal)
            program.SigDtrBusy = !comm.DSRHolding();
        // The queue count read last by the wait is the one the check uses.
        int queued = -1;
        for (;;) {
            if (host.NowMs() >= deadline)
                break;
            queued = comm.OutBufferCount();
            if ((queued == 0 && !program.SigDtrBusy) || program.StopRequested)
                break;
            if (program.DTRSignal)
                program.SigDtrBusy = !comm.DSRHolding();
            host.DoEvents();
            Doze(comm, host, deadline);
            queued = -1;
        }
        if (queued < 0)
            queued = comm.OutBufferCount();
        const bool stuck = queued != 0;
        if ((stuck || program.SendError || program.SigDtrBusy) && !program.StopRequested) {
            std::vector<std::string> signalNames;
            if (program.SigDtrBusy)
                signalNames.push_back("Busy(DTR)");
            if (program.SendError)
                signalNames.push_back("Offline");
            if (stuck)
                signalNames.push_back("(Send)");
            std::string text;
            for (const std::string& signal : signalNames)
                text += signal + " ";
            text += " Error!!";
            text += kCrLf;
            text += "Continue the print?";
            program.SendError = false;
            MessageBoxRequest ask{text, "Terminal Error!", MsgIcon::Information, MsgButtons::YesNo,
                                  MsgAnswer::Yes};
            if (host.MessageBox(ask) != MsgAnswer::Yes) {
                program.SendError = true;
                program.TroubleSignals = std::move(signalNames);
                break;
            }
        }
        if (!program.SendError && !program.StopRequested)
            SendByte(program, host, HexByteAt(hex, i));
        if (program.StopRequested)
            break;
    }
}

} // namespace

void ComBeginTransfer(Program& program) {
    SerialService& comm = Comm(program);
    // A line that is not watched never counts as busy, whatever an earlier
    // failed look at it left behind.
    if (!program.DTRSignal)
        program.SigDtrBusy = false;
    program.SendError = true;
    if (!comm.PortOpen())
        comm.SetPortOpen(true);
    program.SendError = false;
    comm.SetInBufferCount(0);
    comm.SetOutBufferCount(0);
}

void ComEndTransfer(Program& program) {
    SerialService& comm = Comm(program);
    if (comm.PortOpen())
        comm.SetPortOpen(false);
}

} // namespace quillet
