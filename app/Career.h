// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The recently used hex font files at the foot of the File menu.
#include "base/Host.h"

#include <string>

namespace quillet {

struct Program;

// UpdateCareer's index for "CurrentFilePath was just opened through the open
// dialog or saved under a new name".
inline constexpr int kNewCareerPath = 99;

// index 0..4: that career item's file was just opened; kNewCareerPath: a new
// path (CurrentFilePath) comes to the head unless it is already listed.
void UpdateCareer(Program& program, int index);

// Set > Career clear.
void ClearCareer(Program& program, Host& host);

// Start-up: shows the entries as read from the settings file.
void ShowCareerList(Program& program);

// "&1) " + the upper-case entry, or "????????" for a name that is not a hex font file.
std::string CareerCaption(int index, const std::string& entry);

} // namespace quillet
