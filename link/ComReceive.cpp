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
// A short answer is over once the line has been quiet this long.
constexpr int kQuietMs = 100;

// Takes waiting bytes until the answer holds `limit` of them.
void Take(SerialService& comm, std::string& answer, size_t& taken, size_t limit) {
    while (taken < limit && comm.InBufferCount() != 0) {
        const int byte = comm.Input();
        if (byte < 0)
            return;
        const uint8_t b = static_cast<uint8_t>(byte);
        answer += HexText(&b, 1);
        ++taken;
    }
}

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

std::string ComReceiveAnswer(Program& p, Clock& clock, size_t frameBytes, AnswerPace pace) {
    SerialService& comm = Comm(p);
    const size_t limit = frameBytes + 1;
    std::string answer;
    size_t taken = 0;
    if (pace == AnswerPace::Documented) {
        WaitMs(clock, 400);
        Take(comm, answer, taken, limit);
        if (taken == limit)
            comm.SetInBufferCount(0);
        WaitMs(clock, 100);
        return answer;
    }
    const int64_t deadline = clock.NowMs() + int64_t{p.WaitTime} * 1000;
    int64_t quietFrom = 0;
    for (;;) {
        const size_t before = taken;
        Take(comm, answer, taken, limit);
        const int64_t now = clock.NowMs();
        if (taken != before)
            quietFrom = now;
        if (taken >= frameBytes || p.StopRequested)
            break;
        const int64_t end = taken == 0 ? deadline : std::min(deadline, quietFrom + kQuietMs);
        if (now >= end)
            break;
        comm.WaitInput(static_cast<int>(std::min<int64_t>(end - now, kSlice)));
        clock.DoEvents();
    }
    // A frame complete but with more behind it: one byte more says so.
    if (taken == frameBytes && comm.InBufferCount() != 0)
        Take(comm, answer, taken, limit);
    if (taken == limit)
        comm.SetInBufferCount(0);
    return answer;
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
