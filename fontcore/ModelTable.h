// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/Host.h"

#include <string>
#include <vector>

namespace quillet {

struct Program;

inline constexpr const char* kModelTableFile = "Models.Dat";
inline constexpr const char* kModelTableHeader = "QL    Model data for Quillet   ";

// Fills ModelTable and ModelCount from Models.Dat in ProgramFolder; progress
// goes to the title box's message line.
bool ReadModelTable(Program& program, Host& host);

// Writes entries 2..n of the working list (entry 1 is Standard) and adopts
// the list on success; reports the result in a message box.
bool WriteModelTable(Program& program, Host& host, const std::vector<std::string>& workingList);

// Header line for the given time: "QL    Model data for Quillet   mm-dd-yyyy   hh:mm:ss".
std::string ModelTableHeader(const LocalDateTime& when);

} // namespace quillet
