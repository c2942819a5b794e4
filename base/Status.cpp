// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/Status.h"

#include "base/Program.h"

#include <cstdint>

namespace quillet {

void ShowStatus(Program& program, Host& host, std::string_view text) {
    program.Main.LblMessage.text = " " + std::string(text);
    host.DoEvents();
}

void WaitMs(Host& host, int ms) {
    const auto count = static_cast<int16_t>(static_cast<uint16_t>(ms));
    host.DoEvents();
    const int64_t deadline = host.NowMs() + count;
    host.WaitUntil(deadline);
}

} // namespace quillet
