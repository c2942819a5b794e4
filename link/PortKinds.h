// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a serial port number's device really is. Besides serial lines, a port
// may stand for a device that is not a terminal (a USB printer-class device,
// a FIFO, a Unix socket) or for a network printer written "tcp:HOST[:PORT]".
// Neither of those has line settings or modem lines.
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

enum class DeviceKind {
    Terminal,   // a serial line or a pseudo-terminal: line settings and modem lines
    Device,     // a character device that is not a terminal
    Fifo,       // a named pipe: written only
    UnixSocket, // a socket in the file system: connected to
    Network,    // "tcp:HOST[:PORT]"
    Missing,    // nothing there (yet)
    NotADevice, // a regular file, a directory, a block device: never opened as a port
};

struct NetworkAddress {
    std::string host; // a name or an address; IPv6 written without its brackets
    int port = 9100;
};

inline constexpr int kRawPrintPort = 9100;

// Whether the text is written as a network printer ("tcp:..." in any letter
// case), whether or not the rest is a valid address.
bool HasNetworkPrefix(std::string_view device);

// "tcp:HOST", "tcp:HOST:PORT", "tcp:[IPv6]" or "tcp:[IPv6]:PORT" (the prefix
// in any letter case); nothing for any other text or a port outside 1..65535.
std::optional<NetworkAddress> ParseNetworkDevice(std::string_view device);

// Tells the kind from the device itself (its file type and, for a character
// device, the kernel's subsystem of it), never by its name, and without
// opening it. A character device the kernel does not list (a pseudo-terminal)
// is taken for a terminal.
DeviceKind KindOfDevice(const std::string& device);

// False only for a device known to have no modem lines: the signal monitor
// counts DSR as held for those without touching them (it must not open a
// network printer's single connection or claim a printer another program is
// printing to). Anything else, a device that is missing included, is taken
// for a serial line.
bool HasModemLines(const std::string& device);

// For the non-terminal kinds: line settings do not apply to them.
inline bool HasLineSettings(DeviceKind kind) {
    return kind == DeviceKind::Terminal || kind == DeviceKind::Missing ||
           kind == DeviceKind::NotADevice;
}

} // namespace quillet
