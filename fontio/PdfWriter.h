// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages as a PDF file, through Cairo: the command line makes its proof
// sheets without a window system.
#include "base/PageDrawing.h"

#include <string>

namespace quillet::fontio {

// The document's pages as a PDF file's bytes; false with Cairo's reason.
bool WritePdf(const Document& document, const std::string& title, std::string& pdf,
              std::string& error);

} // namespace quillet::fontio
