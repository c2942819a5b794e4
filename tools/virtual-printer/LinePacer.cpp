// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinePacer.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace vprinter {

// Carries bytes between a line and a PrinterModel at the pace of a serial line. Receive hands
// incoming bytes to Feed, which queues when the answer they caused is due; Send writes what is
// due, and NextDueNs tells when there is timed work again. A byte counts as 10 bits, so 9600 baud
// gives 1041666 ns; a baud of 0 or less turns pacing off.
LinePacer::LinePacer(int line, long baud, long answerDelayMs, PrinterModel& model,
                     const volatile std::sig_atomic_t& stop)
    : line_(line), byteNs_(baud > 0 ? 10'000'000'000LL / baud : 0),
      delayNs_(answerDelayMs * 1'000'000), model_(model), stop_(stop) {}

void LinePacer::Receive(int64_t now) {
    uint8_t buf[4096];
    for (int rounds = 0; rounds < 64 && !stop_; ++rounds) {
        if (inFlight_) {
            if (now < arriveAt_)
                return;
            inFlight_ = false;
            // The arrival time goes in, not `now`, so a late call does not push back the answer.
            Feed(inByte_, arriveAt_);
        }
        // A paced line hands over one byte per byte time, as a UART's
        // receiver does; the sender's next byte waits in its own queue.
        const ssize_t n = read(line_, buf, byteNs_ > 0 ? 1 : sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            lineIdle_ = true;
            drained_ = true;
            return;
        }
        if (byteNs_ > 0) {
            // On a busy line the next byte is timed from the last arrival, so late calls do not
            // slow the line down.
            const int64_t start = lineIdle_ ? now : arriveAt_;
            arriveAt_ = start + byteNs_;
            lineIdle_ = false;
            inByte_ = buf[0];
            inFlight_ = true;
        } else {
            for (ssize_t i = 0; i < n; ++i)
                Feed(buf[i], now);
        }
    }
}

void LinePacer::Send(int64_t now) {
    // Only the front is looked at: a part held by a pause also holds back what is queued behind
    // it, which keeps the answer in order.
    while (!pending_.empty() && pending_.front().at <= now) {
        // An idle line starts the answer when it is due, a busy one
        // after the byte it is sending.
        if (released_ == 0)
            txNextAt_ = std::max(txNextAt_, pending_.front().at + byteNs_);
        released_ += pending_.front().count;
        pending_.pop_front();
    }
    auto& a = model_.Answer();
    while (released_ > 0) {
        size_t n = std::min(released_, size_t{512});
        if (byteNs_ > 0) {
            if (now < txNextAt_)
                return;
            // With a byte time of 1000, txNextAt_ at 5000 and now at 7500, the bytes for 5000,
            // 6000 and 7000 are due: 2 + 1 = 3.
            n = std::min<size_t>(n, static_cast<size_t>((now - txNextAt_) / byteNs_ + 1));
        }
        uint8_t buf[512];
        std::copy_n(a.begin(), n, buf);
        const ssize_t put = write(line_, buf, n);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            blocked_ = true;
            if (byteNs_ > 0)
                txNextAt_ = now + byteNs_;
            return;
        }
        blocked_ = false;
        a.erase(a.begin(), a.begin() + put);
        released_ -= static_cast<size_t>(put);
        answerBytesSent_ += static_cast<uint64_t>(put);
        txNextAt_ += put * byteNs_;
    }
}

int64_t LinePacer::NextDueNs() const {
    int64_t due = -1;
    auto consider = [&](int64_t at) { due = due < 0 ? at : std::min(due, at); };
    if (inFlight_)
        consider(arriveAt_);
    if (!pending_.empty())
        consider(pending_.front().at);
    // After a write that took nothing, these bytes set no time; the next call of Send tries them
    // again.
    if (released_ > 0 && !blocked_ && byteNs_ > 0)
        consider(txNextAt_);
    return due;
}

void LinePacer::Feed(uint8_t byte, int64_t at) {
    const size_t before = model_.Answer().size();
    model_.Feed(byte);
    const size_t after = model_.Answer().size();
    // Counts on the model only adding to its answer here. A pause after 10 splits 24 new bytes
    // into 10 and 14; a pause of 0, or of 24 and more, leaves them whole.
    const size_t count = after - before, pauseAt = model_.answerPauseAfter;
    const size_t first = pauseAt > 0 && pauseAt < count ? pauseAt : count;
    if (count > 0)
        pending_.push_back({at + delayNs_, first});
    if (first < count)
        pending_.push_back({at + delayNs_ + model_.answerPauseMs * 1'000'000, count - first});
}

} // namespace vprinter
