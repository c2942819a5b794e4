// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Import from font, Import from picture and Export: the window program's side of the
// imports and exports that quillet-cli runs too.
#include "base/Host.h"

#include <string>

namespace quillet {

struct Program;

void MnuFileImport_Click(Program& program, Host& host);
void MnuFileImportPicture_Click(Program& program, Host& host);
void MnuFileExport_Click(Program& program, Host& host);

} // namespace quillet
