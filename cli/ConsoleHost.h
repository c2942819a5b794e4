// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host of the command-line program: messages and questions on standard
// error, real time, Ctrl+C as the STOP button.
#include "base/Host.h"

#include <functional>
#include <iosfwd>

namespace quillet::cli {

// The clock a console host keeps. Real for the program; the other two for
// tests: a virtual clock moves only when the program waits, and by 1 ms each
// time it lets events run (nothing outside the process can fall behind it);
// real time with the pauses skipped keeps every wait time in real time for
// a printer in another process, while the program's fixed pauses pass at once.
enum class Clock { Real, Virtual, PausesSkipped };

class ConsoleHost : public Host {
public:
    // `yes` answers every question Yes; otherwise a question is answered No,
    // which ends a transfer as the window program's No does.
    ConsoleHost(std::ostream& err, bool yes, Clock clock = Clock::Real);

    MsgAnswer MessageBox(const MessageBoxRequest& request) override;
    FileDialogResult OpenFileDialog(const FileDialogRequest&) override { return {}; }
    FileDialogResult SaveFileDialog(const FileDialogRequest&) override { return {}; }
    // Ctrl+C arrives here: the interrupt callback stands for the STOP button.
    void DoEvents() override;
    int64_t NowMs() override;
    void WaitUntil(int64_t deadlineMs) override;
    LocalDateTime LocalTime() override;
    void SetHourglass(bool) override {}
    // Runs the dialog's timers in real time until it closes; `onModalIdle`
    // acts for the user, as a window's buttons would.
    void RunModal(ModalDialog& dialog) override;

    std::function<void()> onInterrupt;
    // Sees each message or question before it is answered.
    std::function<void(const MessageBoxRequest&)> onMessage;
    std::function<bool(ModalDialog&)> onModalIdle;

    // The last question or message shown, for the closing report.
    const MessageBoxRequest& LastMessage() const { return last_; }
    bool Interrupted() const;

    // Makes Ctrl+C (SIGINT) and SIGTERM request a stop instead of killing the
    // process, so that a transfer ends as stopped and the port is closed.
    static void CatchInterrupts();

private:
    std::ostream& err_;
    bool yes_;
    MessageBoxRequest last_;
    bool reported_ = false;
    Clock clock_;
    int64_t virtualNow_ = 1'000'000;
    PauseSkippingClock skipping_;
};

// Progress on standard error: a bar redrawn in place on a terminal, a plain
// line at each tenth otherwise.
class ProgressReport {
public:
    ProgressReport(std::ostream& err, bool terminal) : err_(err), terminal_(terminal) {}
    void Show(const std::string& what, int done, int total);
    void Finish();

private:
    std::ostream& err_;
    bool terminal_;
    int lastTenth_ = -1;
    bool open_ = false;
};

} // namespace quillet::cli
