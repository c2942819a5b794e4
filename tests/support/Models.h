// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Model fixtures shared by the suites.
#include "base/Host.h"
#include "base/Program.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::test {

// The Standard record with some columns (1-based) replaced.
std::string PatchedStandard(std::initializer_list<std::pair<int, std::string>> patches);

// Defaults, a table holding Standard alone, Standard applied, a new font set.
void StartOnStandard(Program& program, Host& host);

// Puts the record in table entry 2 and applies it.
void ApplyRecord(Program& program, Host& host, const std::string& record);

// The glyph lines ("HD ...") of a hex font file's text, without line breaks.
std::vector<std::string> GlyphLines(std::string_view content);

} // namespace quillet::test
