// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& content);

// Writes the content to a temporary file in the same folder and renames it
// over `path`, so a failed or interrupted write never destroys the old file.
bool WriteFileAtomically(const std::string& path, std::string_view content);

// Splits text into lines ended by CR LF or a bare LF. A final line without a
// line break still counts; the empty piece after a final line break does not.
std::vector<std::string> SplitLines(std::string_view content);

// folder + separator + name
std::string JoinPath(std::string_view folder, std::string_view name);

// What follows the last path separator ("/" here; "\" of drive paths too).
std::string FileNameOf(std::string_view path);

} // namespace quillet
