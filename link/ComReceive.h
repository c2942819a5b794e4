// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Receiving a printer's answers to read commands over the serial link, for
// both programs: no flow control while answers come (11h and 13h are glyph
// bytes) and the line emptied before each question. Where an answer ends is
// decided above the link, by its frame and the wait time.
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

// Drops whatever is waiting on the line, so that a late answer to one
// command is never taken for the answer to the next.
void ComDiscardInput(Program& program);

// Appends every byte waiting on the line to `hex`, as hex text; reads no
// more than `limit` bytes in one go, so that a line that never stops cannot
// hold the program here.
void ComTakeInput(Program& program, std::string& hex, size_t limit);

// Waits until the device has sent every byte given to it, at most the wait
// time; returns whether it has.
bool ComDrain(Program& program, Clock& clock);

} // namespace quillet
