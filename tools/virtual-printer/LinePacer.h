// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer's end of the line. Without a bit rate bytes are taken and
// answers sent as fast as they come; with one each byte takes ten bit times
// (8N1) each way, as on a UART, on an absolute schedule so that late wake-ups
// do not slow the line down. Answers to read commands start no sooner than the
// answer delay after the command's last byte. Nothing here blocks: the caller
// asks when it is next due.
#include "PrinterModel.h"

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace vprinter {

class LinePacer {
public:
    // `line` is a non-blocking descriptor; reading stops early once `stop`
    // is set.
    LinePacer(int line, long baud, long answerDelayMs, PrinterModel& model,
              const volatile std::sig_atomic_t& stop);

    // Takes what has arrived by `now` (monotonic nanoseconds).
    void Receive(int64_t now);
    // Puts on the line what is due by `now` and what the far end takes.
    void Send(int64_t now);

    // When the line next needs attention without an event of its own; -1:
    // only on an event.
    int64_t NextDueNs() const;
    bool WantsInput() const { return !inFlight_; }
    bool WaitsForRoom() const { return released_ > 0 && blocked_; }

    // Forgets that the line was found empty: bytes may have been put on it since.
    void Unsettle() { drained_ = false; }
    // Every byte put on the line before the last Unsettle has been taken.
    bool Drained() const { return drained_ && !inFlight_; }
    // No answer is waiting for its time, and none the far end would take.
    bool AnswersOut() const { return pending_.empty() && (released_ == 0 || blocked_); }
    uint64_t AnswerBytesSent() const { return answerBytesSent_; }

private:
    void Feed(uint8_t byte, int64_t at);

    struct Due {
        int64_t at;
        size_t count;
    };

    int line_;
    int64_t byteNs_;
    int64_t delayNs_;
    PrinterModel& model_;
    const volatile std::sig_atomic_t& stop_;
    // Receiving.
    bool lineIdle_ = true, drained_ = false, inFlight_ = false;
    uint8_t inByte_ = 0;
    int64_t arriveAt_ = 0;
    // Answering: answers not yet due, then `released_` bytes at the front
    // of the model's queue that may go.
    std::deque<Due> pending_;
    size_t released_ = 0;
    bool blocked_ = false;
    int64_t txNextAt_ = 0;
    uint64_t answerBytesSent_ = 0;
};

} // namespace vprinter
