// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A host for the benchmarks: the real clock, every question answered Yes,
// and the program's fixed pauses passed at once yet counted on the clock,
// so that a figure can tell the link's own time from the pauses.
#include "base/Host.h"
#include "support/Clocks.h"

#include <functional>

namespace quillet::bench {

class BenchHost final : public Host {
public:
    MsgAnswer MessageBox(const MessageBoxRequest&) override {
        ++questions;
        return MsgAnswer::Yes;
    }
    FileDialogResult OpenFileDialog(const FileDialogRequest&) override { return {}; }
    FileDialogResult SaveFileDialog(const FileDialogRequest&) override { return {}; }
    void DoEvents() override {}
    int64_t NowMs() override { return clock_.NowMs(); }
    // Passes the pause at once; a printer that answers within it is given
    // the time it needs (`settle`), which the pause covers and settleMs counts.
    void WaitUntil(int64_t deadlineMs) override {
        const int64_t now = NowMs();
        if (settle) {
            const int64_t before = RealMs();
            settle();
            settleMs += RealMs() - before;
        }
        if (deadlineMs > now) {
            pausedMs += deadlineMs - now;
            clock_.WaitUntil(NowMs() + (deadlineMs - now));
        }
    }
    LocalDateTime LocalTime() override { return {}; }
    void SetHourglass(bool) override {}
    // Loads the dialog and lets `user` act on it.
    void RunModal(ModalDialog& dialog) override {
        dialog.Load(*this);
        if (user)
            user(dialog);
    }

    static int64_t RealMs() { return test::PauseSkippingClock::RealMs(); }

    int questions = 0;
    int64_t pausedMs = 0;
    int64_t settleMs = 0;
    std::function<void()> settle;
    std::function<void(ModalDialog&)> user;

private:
    test::PauseSkippingClock clock_;
};

} // namespace quillet::bench
