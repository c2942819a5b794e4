// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Common.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/Model.h"
#include "link/LinkFailure.h"
#include "link/PortKinds.h"
#include "link/SerialService.h"
#include "link/Trouble.h"

#include <algorithm>

namespace quillet {

namespace {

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
        const std::string parity = WordOfList("noe", 1, program.COMParity);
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
            program.SendError = false;
            if (!AskToContinue(program, host, std::move(signalNames),
                               TrC("printer trouble", "Error!!")))
                break;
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
