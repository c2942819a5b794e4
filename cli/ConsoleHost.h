// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The host of the command-line program: messages and questions on standard
// error, real time, Ctrl+C as the STOP button.
#include "base/Host.h"

#include <functional>
#include <iosfwd>
#include <memory>

namespace quillet::cli {

// Makes the clock a console host keeps; none makes the machine's steady clock.
using MakeClock = std::function<std::unique_ptr<Clock>()>;

class ConsoleHost : public Host {
public:
    // `yes` answers every question Yes; otherwise a question is answered No,
    // which ends a transfer as the window program's No does.
    ConsoleHost(std::ostream& err, bool yes, const MakeClock& clock = {});

    MsgAnswer MessageBox(const MessageBoxRequest& request) override;
    FileDialogResult OpenFileDialog(const FileDialogRequest&) override { return {}; }
    FileDialogResult SaveFileDialog(const FileDialogRequest&) override { return {}; }
    // Ctrl+C arrives here: the interrupt callback stands for the STOP button.
    void DoEvents() override;
    int64_t NowMs() override;
    void WaitUntil(int64_t deadlineMs) override;
    LocalDateTime LocalTime() override;
    void SetHourglass(bool) override {}
    // Runs the dialog's timers until it closes.
    void RunModal(ModalDialog& dialog) override;

    std::function<void()> onInterrupt;
    // Sees each message or question before it is answered.
    std::function<void(const MessageBoxRequest&)> onMessage;

    // The last question or message shown, for the closing report.
    const MessageBoxRequest& LastMessage() const { return last_; }
    // Whether Ctrl+C or SIGTERM has asked the run to stop (all its printers).
    static bool Interrupted();
    // Forgets an earlier request: a new run starts.
    static void ResetInterrupt();

    // Makes Ctrl+C (SIGINT) and SIGTERM request a stop instead of killing the
    // process, so that a transfer ends as stopped and the port is closed.
    static void CatchInterrupts();

private:
    std::ostream& err_;
    bool yes_;
    MessageBoxRequest last_;
    bool reported_ = false;
    std::unique_ptr<Clock> clock_;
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
