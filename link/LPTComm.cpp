// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LPTComm.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/GlyphImage.h"
#include "link/PortIo.h"
#include "link/Trouble.h"

#include <vector>

namespace quillet {

namespace {

// The settling pauses are counted, never slept.
void CountDown(int passes) {
    // Volatile makes the compiler carry out each decrement; otherwise it could drop the loop and
    // the pause with it.
    volatile int n = passes;
    while (n > 0)
        n = n - 1;
}

int Data(const Program& p) {
    return p.LptBase;
}
int Status(const Program& p) {
    return p.LptBase + 1;
}
int Control(const Program& p) {
    return p.LptBase + 2;
}

int ReadStatus(Program& p) {
    return LptPorts(p).InpB(Status(p));
}
void WriteControl(Program& p, int value) {
    LptPorts(p).OutB(Control(p), value);
}

// Nibble bits 3..0 come in on BUSY (inverted by the register), PE, SELECT, nFault.
int NibbleOf(int status) {
    // BUSY supplies bit 3 and status bits 5 to 3 move down to 2 to 0. Status 0x68 has 0x80 clear,
    // giving 8, and 0x68 >> 3 & 7 is 5, so the nibble is 0xD.
    return ((status & 0x80) ? 0 : 8) | ((status >> 3) & 7);
}

bool AckHigh(Program& p) {
    return (ReadStatus(p) & 0x40) != 0;
}

// Polls at most `count` times until the acknowledge line is `high`.
bool PollAck(Program& p, bool high, int count) {
    // The limit is a number of register reads, not a time, so how long it lasts depends on the
    // speed of port access.
    for (int i = 0; i < count; ++i)
        if (AckHigh(p) == high)
            return true;
    return false;
}

// The port stays the program's for a whole operation, not only for a single
// register access.
class Claimed {
public:
    // If Claim throws, the constructor has not finished and the destructor does not run, so a
    // failed claim must not count as one.
    explicit Claimed(Program& p) : port_(LptPorts(p)) { port_.Claim(); }
    ~Claimed() { port_.Release(); }
    Claimed(const Claimed&) = delete;
    Claimed& operator=(const Claimed&) = delete;

private:
    PortIo& port_;
};

// The mask 0x78 compares acknowledge, PE, SELECT and nFault together and leaves BUSY out.
bool PollPattern(Program& p, int pattern, int count) {
    for (int i = 0; i < count; ++i)
        if ((ReadStatus(p) & 0x78) == pattern)
            return true;
    return false;
}

} // namespace

void LptReadStatus(Program& program) {
    // One read supplies the four flags, so they describe the same moment. BUSY, nFault and SELECT
    // report their condition when low, PE when high: 0xD8 means ready, with no flag raised. The
    // flag of an unwatched signal is left untouched.
    const int s = ReadStatus(program);
    if (program.BUSYSignal)
        program.SigBusy = (s & 0x80) == 0;
    if (program.PESignal)
        program.SigPE = (s & 0x20) != 0;
    if (program.FAULTSignal)
        program.SigFault = (s & 0x08) == 0;
    if (program.SELECTSignal)
        program.SigNotSelect = (s & 0x10) == 0;
}

bool LptIsBusy(Program& program) {
    return (ReadStatus(program) & 0x80) == 0;
}

bool LptIsAckLow(Program& program) {
    return (ReadStatus(program) & 0x40) == 0;
}

void LptSendByte(Program& program, Clock& clock, uint8_t byte) {
    const Claimed claimed(program);
    PortIo& port = LptPorts(program);
    // The data must stand on the lines before the strobe begins and the strobe must end again;
    // idle and strobe values differ in bit 0 alone.
    port.OutB(Control(program), kCtlIdle);
    port.OutB(Data(program), byte);
    port.OutB(Control(program), kCtlStrobe);
    CountDown(10);
    port.OutB(Control(program), kCtlIdle);
    clock.DoEvents();

    // Both waits below share this one deadline. Widening to 64 bits before multiplying keeps a
    // large WaitTime from overflowing an int.
    const int64_t deadline = clock.NowMs() + int64_t{program.WaitTime} * 1000;
    if (program.BUSYSignal)
        while (clock.NowMs() < deadline && LptIsBusy(program) && !program.StopRequested)
            clock.DoEvents();
    while (clock.NowMs() < deadline && LptIsAckLow(program) && !program.StopRequested)
        clock.DoEvents();
    // Judged by the clock alone: a stop request ends the waits early without marking a send error.
    if (clock.NowMs() >= deadline)
        program.SendError = true;
}

void LptSendHex(Program& program, Host& host, std::string_view hex) {
    // Two digits make a byte, so an odd last digit is not sent: "1B401" gives two bytes.
    const size_t n = hex.size() / 2;
    if (n == 0 || program.SendError)
        return;
    // Held over the whole text; the claims made by LptSendByte nest inside this one.
    const Claimed claimed(program);
    for (size_t i = 0; i < n && !program.SendError; ++i) {
        LptReadStatus(program);
        if (program.SigBusy || program.SigPE || program.SigFault || program.SigNotSelect) {
            std::vector<std::string> signalNames;
            if (program.SigBusy)
                signalNames.push_back("Busy");
            if (program.SigPE)
                signalNames.push_back("PE");
            if (program.SigFault)
                signalNames.push_back("Fault");
            if (program.SigNotSelect)
                signalNames.push_back("Select");
            // Declining ends the text before byte i goes out; agreeing sends that byte next. The
            // number shown counts from 0, so it equals the bytes already sent from this text.
            if (!AskToContinue(program, host, std::move(signalNames),
                               TrC("printer trouble", "Signal Error!!"), "   " + std::to_string(i)))
                break;
        }
        LptSendByte(program, host, HexByteAt(hex, i));
        if (program.StopRequested)
            break;
    }
}

bool LptNegotiateNibble(Program& program) {
    const Claimed claimed(program);
    PortIo& port = LptPorts(program);
    port.OutB(Control(program), kCtlIdle);
    // The value on the data lines during negotiation names the wanted mode; 00h asks for nibble
    // mode.
    port.OutB(Data(program), 0x00);
    CountDown(100);
    port.OutB(Control(program), kCtlHostReady); // event 1
    // 0x38 is acknowledge low with PE, SELECT and nFault high, the sign of a printer that knows
    // IEEE 1284. Without it there is no reverse channel to read.
    if (!PollPattern(program, 0x38, 100000))    // event 2
        return false;
    CountDown(2000);
    port.OutB(Control(program), kCtlRequest);  // event 3
    port.OutB(Control(program), kCtlHostBusy); // event 4
    if (PollPattern(program, 0x50, 100000)) {  // events 5 and 6
        port.OutB(Control(program), kCtlHostBusy);
        CountDown(100);
        port.OutB(Control(program), kCtlHostReady); // event 7
    }
    // A missing second pattern is not a failure by itself; the result depends on acknowledge being
    // high in the end.
    return PollAck(program, true, 30000);
}

std::string LptReadNibbleData(Program& program) {
    const Claimed claimed(program);
    std::string hex;
    // No answer is longer than 5Fh, 65 535 bytes and 00h; a printer that
    // keeps offering more is cut off there instead of holding the program.
    while (hex.size() < 2 * kMaxNibbleAnswer) {
        // A byte takes two rounds, low nibble first. In each, host ready asks for the nibble,
        // acknowledge low says it is on the lines, and host busy confirms it. A timeout before the
        // second nibble drops the half byte.
        WriteControl(program, kCtlHostReady);
        if (!PollAck(program, false, 30000))
            break;
        const int low = NibbleOf(ReadStatus(program));
        WriteControl(program, kCtlHostBusy);
        if (!PollAck(program, true, 30000))
            break;
        WriteControl(program, kCtlHostReady);
        if (!PollAck(program, false, 30000))
            break;
        const int high = NibbleOf(ReadStatus(program));
        WriteControl(program, kCtlHostBusy);
        PollAck(program, true, 30000);
        const int status = ReadStatus(program);
        // Nibbles 0xB and then 0x1 give 0x1B, appended as two hex digits.
        const uint8_t byte = static_cast<uint8_t>(high << 4 | low);
        hex += HexText(&byte, 1);
        // Another byte follows only if acknowledge is high and PE low. An acknowledge that stayed
        // low after the last poll therefore ends the read too.
        if ((status & 0x60) != 0x40)
            break;
    }
    return hex;
}

void LptTerminateNibble(Program& program, Clock& clock) {
    const Claimed claimed(program);
    WaitMs(clock, 100);
    WriteControl(program, kCtlHostBusy);
    WaitMs(clock, 50);
    // Acknowledge low here is answered with one more host-ready step before the lines return to
    // idle.
    if (LptIsAckLow(program))
        WriteControl(program, kCtlHostReady);
    WriteControl(program, kCtlHostBusy);
    WriteControl(program, kCtlIdle);
    WaitMs(clock, 100);
}

std::string LptReverseRead(Program& program, Clock& clock) {
    // This outer claim spans the three steps, so the port is not given back between negotiation,
    // data and termination.
    const Claimed claimed(program);
    std::string hex;
    if (LptNegotiateNibble(program))
        hex = LptReadNibbleData(program);
    // Termination also follows a failed negotiation, since the control lines have left idle by
    // then.
    LptTerminateNibble(program, clock);
    return hex;
}

void LptBeginTransfer(Program& program) {
    LptPorts(program).Hold(true);
}

void LptEndTransfer(Program& program) {
    // Goes to the port object directly, because LptPorts could raise an error; with no object
    // there is nothing to let go.
    if (program.PortLibrary)
        program.PortLibrary->Hold(false);
}

} // namespace quillet
