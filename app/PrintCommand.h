// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Print font: the proof sheet of the font set through the system's
// print dialog, laid out as quillet-cli export --pdf lays it out.
#include "base/Host.h"
#include "fontio/CodeMap.h"

namespace quillet {

struct Program;

// `codes`: the characters of the code map beside the open file, if any.
void MnuFilePrint_Click(Program& program, Host& host, const fontio::UnicodeCodes& codes);

} // namespace quillet
