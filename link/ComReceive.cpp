// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ComReceive.h"

#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/GlyphImage.h"
#include "link/Common.h"
#include "link/SerialService.h"

#include <algorithm>

namespace quillet {

namespace {

// How long one sleep on the device may last: STOP and the window's events
// are looked at in between.
constexpr int kSlice = 10;

} // namespace

RawReception::~RawReception() {
    if (!active_)
        return;
    try {
        Comm(p_).SetHandshaking(handshaking_);
    } catch (...) {
        // Taken up again by the next interface configuration.
    }
}

// An upload only sends ten-byte commands, which no printer needs to hold off.
void RawReception::Begin() {
    SerialService& comm = Comm(p_);
    handshaking_ = comm.Handshaking();
    active_ = true;
    comm.SetHandshaking(0);
}

void ComDiscardInput(Program& program) {
    Comm(program).SetInBufferCount(0);
}

void ComTakeInput(Program& p, std::string& hex, size_t limit) {
    SerialService& comm = Comm(p);
    for (size_t taken = 0; taken < limit && comm.InBufferCount() != 0; ++taken) {
        const int byte = comm.Input();
        if (byte < 0)
            return;
        const uint8_t b = static_cast<uint8_t>(byte);
        hex += HexText(&b, 1);
    }
}

bool ComDrain(Program& p, Clock& clock) {
    SerialService& comm = Comm(p);
    const int64_t deadline = clock.NowMs() + int64_t{p.WaitTime} * 1000;
    for (;;) {
        const int64_t now = clock.NowMs();
        const int left = static_cast<int>(std::max<int64_t>(deadline - now, 0));
        if (comm.Drain(std::min(left, kSlice)))
            return true;
        if (now >= deadline || p.StopRequested)
            return false;
        clock.DoEvents();
    }
}

} // namespace quillet
