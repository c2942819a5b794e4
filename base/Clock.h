// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time as the program's waits see it: a monotonic clock, a blocking wait, and
// a chance for pending events to run (the windows', Ctrl+C). Links and
// transfers need nothing more; the services a person sees are the Host's.
#include <cstdint>

namespace quillet {

class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic milliseconds.
    virtual int64_t NowMs() = 0;
    // Blocks until NowMs() >= deadline without processing events.
    virtual void WaitUntil(int64_t deadlineMs) = 0;
    // Lets pending events run once (and the windows repaint).
    virtual void DoEvents() = 0;
};

// The machine's monotonic clock; a wait sleeps, and no events are its own.
class SteadyClock : public Clock {
public:
    int64_t NowMs() override { return Ms(); }
    void WaitUntil(int64_t deadlineMs) override { SleepUntil(deadlineMs); }
    void DoEvents() override {}

    static int64_t Ms();
    static void SleepUntil(int64_t deadlineMs);
};

} // namespace quillet
