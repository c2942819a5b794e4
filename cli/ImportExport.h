// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The import and export commands: glyph sets from any font file, and glyph
// sets as a PNG sheet or a BDF font.
#include "base/Host.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::cli {

// args[0] is the command name. Usage and file errors end in kExitUsage with a
// message on `err`; nothing is written unless the command succeeds.
int RunImport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err);
int RunExport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err);

// Strict UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& codepoints);
std::string EncodeUtf8(char32_t codepoint);

// "U+20AC,U+00A3,U+0041-U+005A": code points and ranges, in the order given.
// Fails with a message on a malformed item, or once more than `limit` are given.
bool ParseCodepoints(std::string_view text, size_t limit, std::vector<char32_t>& codepoints,
                     std::string& error);

// The mapping file that goes beside an imported OUT.cgh: OUT.map.
std::string MapPathFor(const std::string& fontFilePath);

} // namespace quillet::cli
