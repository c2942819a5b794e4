// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Real windows on a virtual clock: the program's fixed pauses pass at once.
#include "base/ui/QtHost.h"

#include <algorithm>

namespace quillet::ui {

class VirtualClockHost : public QtHost {
public:
    int64_t now = 1'000'000;
    int64_t NowMs() override { return now; }
    void WaitUntil(int64_t deadlineMs) override { now = std::max(now, deadlineMs); }
};

} // namespace quillet::ui
