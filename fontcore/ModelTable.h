// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/Host.h"

#include <string>
#include <string_view>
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

// Model names are the same when they match with blanks trimmed and without
// regard to letter case.
bool SameModelName(std::string_view a, std::string_view b);

// The first model of that name in the model table, 1 to ModelCount; 0 when none.
int ModelIndexNamed(const Program& program, std::string_view name);

// The name of the model in force.
std::string ModelName(const Program& program);

// Header line for the given time: "QL    Model data for Quillet   mm-dd-yyyy   hh:mm:ss".
std::string ModelTableHeader(const LocalDateTime& when);

} // namespace quillet
