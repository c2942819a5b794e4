// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Host.h"

#include <chrono>
#include <cstdio>

namespace quillet {

std::string DateText(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    return buf;
}

std::string TimeText(const LocalDateTime& t) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour % 100, t.minute % 100, t.second % 100);
    return buf;
}

int64_t PauseSkippingClock::RealMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void PauseSkippingClock::SkipTo(int64_t deadlineMs) {
    const int64_t now = NowMs();
    if (deadlineMs > now)
        skippedMs_ += deadlineMs - now;
}

void Timer::Start(Host& host, int interval) {
    intervalMs = interval;
    enabled = true;
    dueMs = host.NowMs() + interval;
}

} // namespace quillet
