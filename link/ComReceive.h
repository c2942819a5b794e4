// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Receiving a printer's answers to read commands over the serial link, for
// both programs: no flow control while answers come (11h and 13h are glyph
// bytes), the line emptied before each question, and at most one frame
// (5Fh, the glyph's bytes, 00h) taken as the answer.
#include "base/Clock.h"

#include <cstddef>
#include <string>

namespace quillet {

struct Program;

// Switches the service's flow control off from Begin until it is destroyed,
// then puts the configured mode back.
class RawReception {
public:
    explicit RawReception(Program& program) : p_(program) {}
    ~RawReception();
    RawReception(const RawReception&) = delete;
    RawReception& operator=(const RawReception&) = delete;
    void Begin();

private:
    Program& p_;
    bool active_ = false;
    int handshaking_ = 0;
};

// How an answer is waited for.
enum class AnswerPace {
    // The window program's documented pace: 400 ms, take what has come, 100 ms.
    Documented,
    // As soon as the frame is complete; a short answer once the line has been
    // quiet for 100 ms; nothing at all after the wait time.
    Quick,
};

// Drops whatever is waiting on the line, so that a late answer to one
// command is never taken for the answer to the next.
void ComDiscardInput(Program& program);

// One answer as hex text, `frameBytes` being 5Fh + the glyph's bytes + 00h.
// An answer longer than the frame comes back one byte longer than the frame
// (the rest is dropped), so that it is refused rather than cut to fit.
// Waiting sleeps on the device; STOP ends it.
std::string ComReceiveAnswer(Program& program, Clock& clock, size_t frameBytes, AnswerPace pace);

// Waits until the device has sent every byte given to it, at most the wait
// time; returns whether it has.
bool ComDrain(Program& program, Clock& clock);

} // namespace quillet
