// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ConsoleHost.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <ostream>
#include <thread>

namespace quillet::cli {

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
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

ConsoleHost::ConsoleHost(std::ostream& err, bool yes, Clock clock)
    : err_(err), yes_(yes), clock_(clock) {
    interrupted = 0;
}

void ConsoleHost::CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool ConsoleHost::Interrupted() const {
    return interrupted != 0;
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
    err_ << (yes_ ? " Yes (--yes)\n" : " No (answer with --yes to go on)\n");
    return yes_ ? MsgAnswer::Yes : MsgAnswer::No;
}

void ConsoleHost::DoEvents() {
    if (clock_ == Clock::Virtual)
        ++virtualNow_;
    if (interrupted && !reported_) {
        reported_ = true;
        err_ << "Interrupted: stopping\n";
    }
    if (interrupted && onInterrupt)
        onInterrupt();
}

int64_t ConsoleHost::NowMs() {
    if (clock_ == Clock::Virtual)
        return virtualNow_;
    if (clock_ == Clock::PausesSkipped)
        return skipping_.NowMs();
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void ConsoleHost::WaitUntil(int64_t deadlineMs) {
    if (clock_ == Clock::Virtual) {
        virtualNow_ = std::max(virtualNow_, deadlineMs);
        return;
    }
    if (clock_ == Clock::PausesSkipped) {
        skipping_.SkipTo(deadlineMs);
        return;
    }
    const int64_t left = deadlineMs - NowMs();
    if (left > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
}

LocalDateTime ConsoleHost::LocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
            parts.tm_hour,        parts.tm_min,     parts.tm_sec};
}

void ConsoleHost::RunModal(ModalDialog& dialog) {
    dialog.ResetClose();
    dialog.Load(*this);
    while (!dialog.CloseRequested()) {
        DoEvents();
        if (onModalIdle && onModalIdle(dialog))
            continue;
        Timer* next = nullptr;
        for (Timer* t : dialog.Timers())
            if (t->enabled && (!next || t->dueMs < next->dueMs))
                next = t;
        if (!next)
            return; // nobody left to close it
        WaitUntil(next->dueMs);
        next->dueMs = NowMs() + next->intervalMs;
        dialog.OnTimer(*this, *next);
    }
}

void ProgressReport::Show(const std::string& what, int done, int total) {
    if (total <= 0)
        return;
    const int percent = done * 100 / total;
    if (terminal_) {
        constexpr int kWidth = 40;
        const int filled = done * kWidth / total;
        err_ << "\r" << what << " [" << std::string(static_cast<size_t>(filled), '#')
             << std::string(static_cast<size_t>(kWidth - filled), '.') << "] " << percent << "%"
             << std::flush;
        open_ = true;
        return;
    }
    const int tenth = done * 10 / total;
    if (tenth != lastTenth_) {
        lastTenth_ = tenth;
        err_ << what << " " << percent << "%\n";
    }
}

void ProgressReport::Finish() {
    if (open_)
        err_ << "\n";
    open_ = false;
    lastTenth_ = -1;
}

} // namespace quillet::cli
