// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Host.h"

#include "base/Tr.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace quillet {

// Supplies the parts of a host that need no window: date and time text, the steady clock, a print
// default that reports failure, and dialog timers. RunModalLoop ties the timers together, taking
// the earliest from NextTimer, waiting for it and firing it.
std::string DateText(const LocalDateTime& t) {
    char buf[16];
    // The remainders bound each field, so the text fits the buffer whatever the numbers are.
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    return buf;
}

std::string TimeText(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    return buf;
}

int64_t SteadyClock::Ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::SleepUntil(int64_t deadlineMs) {
    for (int64_t now = Ms(); now < deadlineMs; now = Ms())
        std::this_thread::sleep_for(std::chrono::milliseconds(deadlineMs - now));
}

PrintOutcome Host::Print(const PrintJob&) {
    PrintOutcome outcome;
    outcome.result = PrintResult::Failed;
    outcome.message = Tr("There is no printing here.");
    return outcome;
}

void Timer::Start(Clock& clock, int interval) {
    intervalMs = interval;
    enabled = true;
    dueMs = clock.NowMs() + interval;
}

Timer* NextTimer(ModalDialog& dialog) {
    Timer* next = nullptr;
    // Of timers due at the same moment, the first in the list wins.
    for (Timer* t : dialog.Timers())
        if (t->enabled && (!next || t->dueMs < next->dueMs))
            next = t;
    return next;
}

void FireTimer(Host& host, ModalDialog& dialog, Timer& timer) {
    // Re-arming comes first so that OnTimer can still stop or restart the timer. Missed ticks are
    // not made up: at an interval of 100, a tick run at 1350 is next due at 1450.
    timer.dueMs = host.NowMs() + timer.intervalMs;
    dialog.OnTimer(host, timer);
}

void FireDueTimers(Host& host, ModalDialog& dialog) {
    // Checked afresh for each timer, since an earlier tick may have closed the dialog or stopped
    // this one.
    for (Timer* t : dialog.Timers())
        if (!dialog.CloseRequested() && t->enabled && host.NowMs() >= t->dueMs)
            FireTimer(host, dialog, *t);
}

bool RunModalLoop(Host& host, ModalDialog& dialog, const ModalUser& user) {
    // Reset before Load, so that a close requested by Load itself counts.
    dialog.ResetClose();
    dialog.Load(host);
    while (!dialog.CloseRequested()) {
        if (user && user(dialog))
            continue;
        Timer* next = NextTimer(dialog);
        if (!next)
            return false;
        host.WaitUntil(next->dueMs);
        FireTimer(host, dialog, *next);
    }
    return true;
}

} // namespace quillet
