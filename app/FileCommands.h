// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Open, Save, Save as and the career items: the dialogs, messages and
// career updates around reading and writing hex font files.
#include "base/Host.h"

#include <string>

namespace quillet {

struct Program;

// LoadFontFile's origin for a path chosen in the open dialog; 0..4 name a career item.
inline constexpr int kFromOpenDialog = 99;

// Reads the glyph lines of a hex font file into the current font; on success
// records the file in the career list, on failure shows the file error.
bool LoadFontFile(Program& program, Host& host, const std::string& path, int origin);

enum class SaveResult { Saved, Cancelled, Failed };

// Asks for the comments, then writes the current font to CurrentFilePath.
SaveResult SaveFontFile(Program& program, Host& host);

void MnuFileOpen_Click(Program& program, Host& host);
void MnuFileSave_Click(Program& program, Host& host);
void MnuFileSaveNew_Click(Program& program, Host& host);
void MnuCareer_Click(Program& program, Host& host, int index);

} // namespace quillet
