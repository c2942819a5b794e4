// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer-signal display of the main window: its switch and rate, the
// per-byte wait time, and the timer tick that samples the printer's lines
// and shows those in trouble as red labels.
#include "base/Host.h"

#include <array>

namespace quillet {

struct Program;

// Values of the menu items MnuSetWaitTime(0..7), in seconds.
inline constexpr std::array<int, 8> kWaitTimes{3, 5, 10, 15, 20, 30, 45, 60};
// Values of the menu items MnuViewInterval(0..4), in milliseconds.
inline constexpr std::array<int, 5> kSignalIntervals{200, 300, 500, 700, 1000};
inline constexpr int kDefaultSignalInterval = 300;

void MnuSetWaitTime_Click(Program& program, Host& host, int index);
void MnuViewInterval_Click(Program& program, Host& host, int index);
void MnuViewIFSignal_Click(Program& program, Host& host);

// One sample of the lines of the interface in force. Never fails: a port
// that cannot be reached shows as "DTR" until a later tick reaches it.
void TmrIFSignal_Timer(Program& program, Host& host);

// Switches the timer on again after a dialog or a transfer, when the display
// is ticked in the View menu.
void ResumeSignalMonitor(Program& program, Host& host);

} // namespace quillet
