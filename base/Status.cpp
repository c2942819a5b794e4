// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Status.h"

#include "base/Program.h"

#include <cstdint>

namespace quillet {

// Updates the status line and provides a short blocking wait.
void ShowStatus(Program& program, Clock& clock, std::string_view text) {
    program.Main.LblMessage.text = " " + std::string(text);
    clock.DoEvents();
}

void WaitMs(Clock& clock, int ms) {
    // Wraps to signed 16 bits: 40000 becomes -25536, putting the deadline before now.
    const auto count = static_cast<int16_t>(static_cast<uint16_t>(ms));
    clock.DoEvents();
    const int64_t deadline = clock.NowMs() + count;
    clock.WaitUntil(deadline);
}

} // namespace quillet
