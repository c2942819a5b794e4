// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "base/Host.h"

#include <string>

namespace quillet {

struct Program;

// The fonts by index: 0 Font-A, 1 Font-B.
inline constexpr const char* kFontNames[2] = {"Font-A", "Font-B"};

inline constexpr const char* kEmptyDotRow = "000000000000000000000000";

void InitDefaults(Program& program);
void NewFontSet(Program& program, Host& host);
void SelectFont(Program& program, Host& host, int index);
// Applies ModelTable[CurrentModel]; CancelFlag false when applied.
void ApplyModel(Program& program, Host& host);

// The character code of a slot as the windows and files name it: "A5h".
std::string CodeLabel(int slot);

// "Font-A  (12x24)" for the current font and geometry.
std::string FontNameLabel(const Program& program);

} // namespace quillet
