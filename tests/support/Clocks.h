// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clocks the tests give the program in place of the machine's.
#include "base/Clock.h"

#include <algorithm>
#include <cstdint>

namespace quillet::test {

// Time that moves only when the program waits, and by 1 ms each time it lets
// events run: nothing outside the process can fall behind it.
class EventStepClock : public Clock {
public:
    int64_t NowMs() override { return now; }
    void WaitUntil(int64_t deadlineMs) override { now = std::max(now, deadlineMs); }
    void DoEvents() override { ++now; }

    int64_t now = 1'000'000;
};

// Real time in which the program's fixed pauses pass at once: a wait time
// still runs out only after that much real time, while a pause only moves
// the clock on. For runs that talk to another process, which keeps its own
// time.
class PauseSkippingClock : public Clock {
public:
    int64_t NowMs() override { return RealMs() + skippedMs_; }
    // Moves the clock on to the deadline without waiting.
    void WaitUntil(int64_t deadlineMs) override {
        skippedMs_ += std::max<int64_t>(deadlineMs - NowMs(), 0);
    }
    void DoEvents() override {}
    static int64_t RealMs() { return SteadyClock::Ms(); }

private:
    int64_t skippedMs_ = 0;
};

} // namespace quillet::test
