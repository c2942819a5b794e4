// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Puts the interface configuration into effect and moves bytes over the
// serial link. A serial port that cannot be opened raises SerialPortError.
#include "base/Host.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace quillet {

struct Program;
class SerialService;

// The serial line's bit rates, in hundreds as COMBaud holds them.
inline constexpr std::array<int, 5> kComBauds{24, 48, 96, 192, 384};

// Puts the interface settings into effect on the link: the serial line's
// settings, the printer signals to watch, the parallel port's address.
void ConfigureLink(Program& program);
void ComSendHex(Program& program, Host& host, std::string_view hex);
void ComSendByte(Program& program, Clock& clock, uint8_t byte);
void ComBeginTransfer(Program& program);
void ComEndTransfer(Program& program);

// The program's serial service (made on first use), bound to its device table.
SerialService& Comm(Program& program);

} // namespace quillet
