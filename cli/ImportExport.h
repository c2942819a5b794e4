// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The import and export commands: glyph sets from any font file, and glyph
// sets as a PNG sheet or a BDF font.
#include "base/Host.h"
#include "fontio/Characters.h"
#include "fontio/Export.h"

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::cli {

// args[0] is the command name. Usage and file errors end in kExitUsage with a
// message on `err`; nothing is written unless the command succeeds.
int RunImport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err);
// The same, with standard input for --text -.
int RunImportFrom(const std::vector<std::string>& args, const std::string& programFolder,
                  Host& host, std::istream* input, std::ostream& out, std::ostream& err);
int RunExport(const std::vector<std::string>& args, const std::string& programFolder, Host& host,
              std::ostream& out, std::ostream& err);
// encode --map A.map [FILE|-] -o OUT: a UTF-8 text into the printer's bytes.
int RunEncode(const std::vector<std::string>& args, std::istream* input, std::ostream& out,
              std::ostream& err);

// The character lists are read as the window program reads them.
using fontio::DecodeUtf8;
using fontio::EncodeUtf8;
using fontio::ParseCodepoints;

using fontio::MapPathFor;

} // namespace quillet::cli
