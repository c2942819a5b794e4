// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parallel port link: status lines, the strobe/busy/acknowledge byte
// handshake and the nibble-mode reverse channel, driven register by register.
// A port library failure surfaces as PortLibraryError from any of these.
#include "base/Host.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

struct Program;

// Control register values.
inline constexpr int kCtlIdle = 0xCC;      // compatibility mode, idle
inline constexpr int kCtlStrobe = 0xCD;    // strobe pulse
inline constexpr int kCtlHostReady = 0xC6; // 1284 active, host ready
inline constexpr int kCtlRequest = 0xC7;   // 1284 request strobe
inline constexpr int kCtlHostBusy = 0xC4;  // 1284 active, host busy

// The longest answer the reverse channel takes in one read.
inline constexpr size_t kMaxNibbleAnswer = 65537;

void LptReadStatus(Program& program);
bool LptIsBusy(Program& program);
bool LptIsAckLow(Program& program);
void LptSendByte(Program& program, Clock& clock, uint8_t byte);
void LptSendHex(Program& program, Host& host, std::string_view hex);
bool LptNegotiateNibble(Program& program);
std::string LptReadNibbleData(Program& program);
void LptTerminateNibble(Program& program, Clock& clock);
std::string LptReverseRead(Program& program, Clock& clock);

// A transfer holds the port from its first byte to its end, so that no other
// user of the port (the kernel's printer driver) writes between its texts.
// Begin raises a port that cannot be used; End never fails and may repeat.
void LptBeginTransfer(Program& program);
void LptEndTransfer(Program& program);

} // namespace quillet
