// SPDX-License-Identifier: GPL-3.0-or-later
// Emulated PC parallel port with the printer on its far side. The printer
// answers host events after delays counted in status reads, so the host's
// polling loops see the same line sequences as on a real port, only faster.
// Compatibility mode: a byte is taken on the strobe's leading edge while the
// printer is selected (nSelectIn low) and not busy; BUSY then stays active for
// a while and nAck pulses once. Nibble mode answers the request with XFlag
// (SELECT) low as IEEE 1284 has it, or high like some older printers.
#include "PrinterModel.h"
#include "VirtualPrinterPort.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <iterator>

namespace {

enum class Mode { Compat, Ignored, Negotiating, ReverseIdle, LowNibble, LowAcked, HighNibble };

// A printer is busy while it takes a byte and pulses nAck afterwards.
constexpr int kDefaultBusyReads = 2;
constexpr int kDefaultAckReads = 1;

struct Transient {
    int status;
    int reads;
};

struct Emulator {
    vprinter::PrinterModel model;
    int base = 0x378;
    int faults = 0;
    int busyReads = kDefaultBusyReads, ackReads = kDefaultAckReads, reverseReads = 0;
    bool xflagHigh = false;
    int64_t refusedStrobes = 0;
    int data = 0;
    int control = 0xCC;
    Mode mode = Mode::Compat;
    std::deque<Transient> transients;
    int64_t portCalls = 0, strayCalls = 0, statusReads = 0;
    // A printer answers a read command after `answerDelayMs` of real time,
    // and an answer may stop for the model's pause after its first bytes:
    // only the first `released` bytes of the answer queue are on offer.
    long answerDelayMs = 0;
    struct Due {
        std::chrono::steady_clock::time_point at;
        size_t count;
    };
    mutable std::deque<Due> due;
    mutable size_t released = 0;

    bool Has(int fault) const { return (faults & fault) != 0; }

    // Compatibility-mode lines with the injected faults laid over them; an
    // off-line printer takes nothing, so it shows busy too. As IEEE 1284 has
    // it, paper end and off line are errors that pull nFault low as well.
    int CompatStatus(bool busy, bool ackLow) const {
        busy = busy || Has(VPRINTER_BUSY) || Has(VPRINTER_OFF_LINE);
        ackLow = ackLow || Has(VPRINTER_ACK_STUCK);
        const bool fault = Has(VPRINTER_FAULT) || Has(VPRINTER_PAPER_END) || Has(VPRINTER_OFF_LINE);
        return (busy ? 0 : 0x80) | (ackLow ? 0 : 0x40) | (Has(VPRINTER_PAPER_END) ? 0x20 : 0) |
               (Has(VPRINTER_OFF_LINE) ? 0 : 0x10) | (fault ? 0 : 0x08) | 0x07;
    }

    bool DataAvailable() const {
        const auto now = std::chrono::steady_clock::now();
        while (!due.empty() && due.front().at <= now) {
            released += due.front().count;
            due.pop_front();
        }
        return released > 0 && !model.Answer().empty();
    }

    // Answer bytes the model queued just now, offered in their time.
    void Schedule(size_t before) {
        const size_t count = model.Answer().size() - before;
        if (count == 0)
            return;
        const auto now = std::chrono::steady_clock::now();
        const auto at = now + std::chrono::milliseconds(answerDelayMs);
        const size_t pauseAt = model.answerPauseAfter;
        const size_t first = pauseAt > 0 && pauseAt < count ? pauseAt : count;
        due.push_back({at, first});
        if (first < count)
            due.push_back({at + std::chrono::milliseconds(model.answerPauseMs), count - first});
    }

    // A nibble on BUSY (inverted in the register), PE, SELECT, nFault; nAck low.
    static int NibbleStatus(int nibble) {
        return ((nibble & 8) ? 0 : 0x80) | ((nibble & 7) << 3) | 0x07;
    }

    int Steady() const {
        switch (mode) {
        case Mode::Compat:
        case Mode::Ignored:
            return CompatStatus(false, false);
        case Mode::Negotiating:
            return 0x80 | 0x38 | 0x07; // nAck low, PE, SELECT, nFault high
        case Mode::ReverseIdle: {
            const bool more = DataAvailable();
            // After event 6: XFlag on SELECT, data available as PE and nFault low.
            return 0x80 | 0x40 | (more ? 0 : 0x20) | (xflagHigh ? 0x10 : 0) | (more ? 0 : 0x08) |
                   0x07;
        }
        case Mode::LowNibble:
            return NibbleStatus(model.Answer().front() & 15);
        case Mode::LowAcked:
            return NibbleStatus(model.Answer().front() & 15) | 0x40;
        case Mode::HighNibble:
            return NibbleStatus(model.Answer().front() >> 4);
        }
        return 0xFF;
    }

    // The lines as the next status read will show them.
    int Current() const { return transients.empty() ? Steady() : transients.front().status; }

    int ReadStatus() {
        if (transients.empty())
            return Steady();
        Transient& t = transients.front();
        const int s = t.status;
        if (--t.reads <= 0)
            transients.pop_front();
        return s;
    }

    void Hold(int status, int reads) {
        if (reads > 0)
            transients.push_back({status, reads});
    }

    // Switches mode; the lines of the old mode stay visible for `delay` reads.
    void Enter(Mode next, int delay) {
        const int before = transients.empty() ? Steady() : transients.back().status;
        mode = next;
        Hold(before, delay);
    }

    void WriteControl(int c) {
        const int prev = control;
        control = c & 0xFF;
        const bool selectInLow = (c & 8) != 0;
        const bool strobeLow = (c & 1) != 0, wasStrobeLow = (prev & 1) != 0;
        const bool autoFdLow = (c & 2) != 0, wasAutoFdLow = (prev & 2) != 0;

        if (selectInLow) {
            if (mode != Mode::Compat) {
                mode = Mode::Compat;
                transients.clear();
            }
            if (!wasStrobeLow && strobeLow)
                Strobe();
            return;
        }
        switch (mode) {
        case Mode::Compat:
            if (autoFdLow) { // event 1: a 1284 request
                if (data == 0x00 && !Has(VPRINTER_SILENT))
                    Enter(Mode::Negotiating, reverseReads);
                else
                    mode = Mode::Ignored;
            }
            break;
        case Mode::Ignored:
            break;
        case Mode::Negotiating:
            if (wasStrobeLow && !strobeLow && !autoFdLow) // event 4
                Enter(Mode::ReverseIdle, reverseReads);
            break;
        case Mode::ReverseIdle:
            // Event 7 or the next host-ready: the nibble follows nAck high
            // seen at least once.
            if (!wasAutoFdLow && autoFdLow && DataAvailable())
                Enter(Mode::LowNibble, std::max(1, reverseReads));
            break;
        case Mode::LowNibble:
            if (wasAutoFdLow && !autoFdLow)
                Enter(Mode::LowAcked, reverseReads);
            break;
        case Mode::LowAcked:
            if (!wasAutoFdLow && autoFdLow)
                Enter(Mode::HighNibble, reverseReads);
            break;
        case Mode::HighNibble:
            if (wasAutoFdLow && !autoFdLow) {
                const int before = Steady();
                model.Answer().pop_front();
                if (released > 0)
                    --released;
                mode = Mode::ReverseIdle;
                Hold(before, reverseReads);
            }
            break;
        }
    }

    // A strobe while selected: the byte on the data lines is taken unless the
    // printer is busy, which it then is until the byte is dealt with.
    void Strobe() {
        if ((Current() & 0x80) == 0) {
            ++refusedStrobes;
            return;
        }
        const size_t before = model.Answer().size();
        model.Feed(static_cast<uint8_t>(data));
        Schedule(before);
        Hold(CompatStatus(true, false), busyReads);
        Hold(CompatStatus(false, true), ackReads);
    }

    void Reset() {
        model.Reset();
        base = 0x378;
        faults = 0;
        busyReads = kDefaultBusyReads;
        ackReads = kDefaultAckReads;
        reverseReads = 0;
        xflagHigh = false;
        refusedStrobes = 0;
        data = 0;
        control = 0xCC;
        mode = Mode::Compat;
        transients.clear();
        portCalls = strayCalls = statusReads = 0;
        answerDelayMs = 0;
        due.clear();
        released = 0;
    }
};

Emulator& Port() {
    static Emulator emulator;
    return emulator;
}

} // namespace

extern "C" {

int32_t InpB(int32_t port) {
    Emulator& e = Port();
    ++e.portCalls;
    switch ((port & 0xFFFF) - e.base) {
    case 0:
        return e.data;
    case 1:
        ++e.statusReads;
        return e.ReadStatus();
    case 2:
        return e.control;
    default:
        ++e.strayCalls;
        return 0xFF;
    }
}

int32_t OutB(int32_t port, int32_t value) {
    Emulator& e = Port();
    ++e.portCalls;
    const int v = value & 0xFF;
    switch ((port & 0xFFFF) - e.base) {
    case 0:
        e.data = v;
        break;
    case 2:
        e.WriteControl(v);
        break;
    case 1:
        break; // read only
    default:
        ++e.strayCalls;
        break;
    }
    return v;
}

void vprinter_reset(void) {
    Port().Reset();
}
void vprinter_set_base(int32_t base) {
    Port().base = base;
}
void vprinter_set_faults(int32_t faults) {
    Port().faults = faults;
    Port().model.silent = (faults & VPRINTER_SILENT) != 0;
}
void vprinter_set_delays(int32_t busyReads, int32_t ackReads, int32_t reverseReads) {
    Port().busyReads = busyReads;
    Port().ackReads = ackReads;
    Port().reverseReads = reverseReads;
}
int32_t vprinter_nv_read(uint32_t address, uint8_t* out, int32_t len) {
    return len <= 0 ? 0 : static_cast<int32_t>(Port().model.ReadNv(address, out, len));
}
int32_t vprinter_nv_write(uint32_t address, const uint8_t* in, int32_t len) {
    return len <= 0 ? 0 : static_cast<int32_t>(Port().model.WriteNv(address, in, len));
}
int32_t vprinter_queue_answer(const uint8_t* bytes, int32_t len) {
    if (len <= 0)
        return 0;
    const size_t queued = Port().model.QueueAnswer(bytes, static_cast<size_t>(len));
    Port().released += queued;
    return static_cast<int32_t>(queued);
}
void vprinter_set_answer_timing(int32_t delayMs, int32_t pauseAfter, int32_t pauseMs) {
    Emulator& e = Port();
    e.answerDelayMs = delayMs < 0 ? 0 : delayMs;
    e.model.answerPauseAfter = pauseAfter < 0 ? 0 : static_cast<size_t>(pauseAfter);
    e.model.answerPauseMs = pauseMs < 0 ? 0 : pauseMs;
}
void vprinter_set_xflag(int32_t high) {
    Port().xflagHigh = high != 0;
}
int32_t vprinter_set_clear_block(const uint8_t* block, int32_t len) {
    auto& target = Port().model.clearBlock;
    if (len != static_cast<int32_t>(target.size()))
        return 0;
    std::copy(block, block + len, target.begin());
    return 1;
}
int64_t vprinter_refused_strobes(void) {
    return Port().refusedStrobes;
}
void vprinter_set_answering(int32_t mode) {
    using A = vprinter::PrinterModel::Answering;
    Port().model.answering = mode == 1 ? A::Empty : mode == 2 ? A::Unended : A::Full;
}
void vprinter_counts(int64_t* out, int32_t count) {
    const vprinter::PrinterModel& m = Port().model;
    const uint64_t all[] = {m.bytesReceived, m.writeCommands, m.readCommands, m.clearCommands,
                            m.refusedClears, m.oldCommands,   m.lostBytes,    m.droppedAnswerBytes};
    for (int32_t i = 0; i < count && i < static_cast<int32_t>(std::size(all)); ++i)
        out[i] = static_cast<int64_t>(all[i]);
}

int32_t vprinter_answer_left(void) {
    return static_cast<int32_t>(Port().model.Answer().size());
}
int64_t vprinter_bytes_received(void) {
    return static_cast<int64_t>(Port().model.bytesReceived);
}
int64_t vprinter_port_calls(void) {
    return Port().portCalls;
}
int64_t vprinter_status_reads(void) {
    return Port().statusReads;
}
int64_t vprinter_stray_calls(void) {
    return Port().strayCalls;
}
int32_t vprinter_control(void) {
    return Port().control;
}
int32_t vprinter_in_compat_mode(void) {
    return Port().mode == Mode::Compat;
}

} // extern "C"
