// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ConsoleHost.h"

#include "base/Tr.h"

#include <atomic>
#include <csignal>
#include <ctime>
#include <ostream>

namespace quillet::cli {

namespace {

// Read by every printer's thread; a lock-free atomic may be set from a signal handler.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnInterrupt(int) {
    interrupted.store(true);
}

// Message texts break their lines with CR LF; a console wants LF.
std::string ConsoleText(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != '\r')
            out += c;
    return out;
}

} // namespace

ConsoleHost::ConsoleHost(std::ostream& err, bool yes, const MakeClock& clock)
    : err_(err), yes_(yes), clock_(clock ? clock() : std::make_unique<SteadyClock>()) {}

void ConsoleHost::ResetInterrupt() {
    interrupted.store(false);
}

void ConsoleHost::CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool ConsoleHost::Interrupted() {
    return interrupted.load();
}

MsgAnswer ConsoleHost::MessageBox(const MessageBoxRequest& request) {
    last_ = request;
    if (onMessage)
        onMessage(request);
    err_ << request.title << " " << ConsoleText(request.text);
    if (request.buttons == MsgButtons::Ok) {
        err_ << "\n";
        return MsgAnswer::Ok;
    }
    // TRANSLATORS: the answer the program gives a printer's question; keep --yes
    err_ << " " << (yes_ ? Tr("Yes (--yes)") : Tr("No (answer with --yes to go on)")) << "\n";
    return yes_ ? MsgAnswer::Yes : MsgAnswer::No;
}

void ConsoleHost::DoEvents() {
    clock_->DoEvents();
    if (interrupted && !reported_) {
        reported_ = true;
        err_ << Tr("Interrupted: stopping") << "\n";
    }
    if (interrupted && onInterrupt)
        onInterrupt();
}

int64_t ConsoleHost::NowMs() {
    return clock_->NowMs();
}

void ConsoleHost::WaitUntil(int64_t deadlineMs) {
    clock_->WaitUntil(deadlineMs);
}

LocalDateTime ConsoleHost::LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void ConsoleHost::RunModal(ModalDialog& dialog) {
    // Nobody clicks here: the dialog runs on its timers, Ctrl+C standing for STOP.
    RunModalLoop(*this, dialog, [this](ModalDialog&) {
        DoEvents();
        return false;
    });
}

void ProgressReport::Show(const std::string& what, int done, int total) {
    if (total <= 0)
        return;
    const int percent = done * 100 / total;
    if (terminal_) {
        constexpr int kWidth = 40;
        const int filled = done * kWidth / total;
        err_ << "\r" << what << " [" << std::string(static_cast<size_t>(filled), '#')
             << std::string(static_cast<size_t>(kWidth - filled), '.')
             << "] "
             // TRANSLATORS: a percentage such as 42%
             << Fmt(TrC("progress", "%1%%"), Num(percent)) << std::flush;
        open_ = true;
        return;
    }
    const int tenth = done * 10 / total;
    if (tenth != lastTenth_) {
        lastTenth_ = tenth;
        // TRANSLATORS: %1 is what is done (Writing, Reading Font-A), %2 the percentage
        err_ << Fmt(TrC("progress", "%1 %2%%"), what, Num(percent)) << "\n";
    }
}

void ProgressReport::Finish() {
    if (open_)
        err_ << "\n";
    open_ = false;
    lastTenth_ = -1;
}

} // namespace quillet::cli
