// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Quillet.INI in ProgramFolder: the values that outlive a run.
#include "base/Host.h"

#include <string>
#include <string_view>

namespace quillet {

struct Program;

inline constexpr const char* kSettingsFile = "Quillet.INI";

// Reads the settings file over the defaults already in place; a missing or
// unreadable file and every malformed line are skipped without a message.
void LoadSettings(Program& program);

// Applies the text of a settings file (CR LF or LF lines); what LoadSettings
// does once the file is read.
void ApplySettingsText(Program& program, std::string_view content);

// The file's text for the current settings and date.
std::string SettingsText(const Program& program, const LocalDateTime& date);

// Replaces the settings file as a whole; false when it could not be written.
bool SaveSettings(Program& program, Host& host);

// A career path that may be stored: absolute ("/..." or a drive "X:\..."),
// ending in ".cgh" in any case, free of control characters.
bool IsStorableCareerPath(std::string_view path);

// Serial port n (1-4) stands for a device, "/dev/ttyS<n-1>" unless the user
// points it elsewhere with "COMDevice<n> = path": a USB adapter, a
// pseudo-terminal, a USB printer (/dev/usb/lp0), or a network printer
// written "tcp:HOST[:PORT]".
// Parallel port n (1-3) is driven through its registers, or through the
// kernel's device of it with "LPTDevice<n> = /dev/parport0" (no root needed).
std::string DefaultComDevice(int port);
bool IsStorableDevicePath(std::string_view path);

} // namespace quillet
