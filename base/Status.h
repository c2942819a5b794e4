// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/Host.h"

#include <string_view>

namespace quillet {

struct Program;

// The status line shows one blank before the text; the window repaints once.
void ShowStatus(Program& program, Clock& clock, std::string_view text);

// ms is a signed 16-bit count: lets events run once, then blocks until the
// deadline without processing further events.
void WaitMs(Clock& clock, int ms);

} // namespace quillet
