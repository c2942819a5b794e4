// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The system's fonts, as fontconfig finds them.
#include <string>

namespace quillet::fontio {

// The file of the font fontconfig gives for a name such as "monospace" or
// "DejaVu Sans:bold"; "" when there is none.
std::string SystemFontFile(const char* name);

} // namespace quillet::fontio
