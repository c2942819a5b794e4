// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The question both links ask when the printer signals trouble during a send.
#include "base/Host.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct Program;

// Shows "SIGNALS  <error>" and "Continue the print?<tail>" with Yes and No;
// the signals keep the printer's names for them, the error is in the user's
// words.
// No ends the send: SendError is set and the signals are kept in
// TroubleSignals for whoever reports the failure. Returns true for Yes.
bool AskToContinue(Program& program, Host& host, std::vector<std::string> signalNames,
                   std::string_view error, std::string_view tail = {});

} // namespace quillet
