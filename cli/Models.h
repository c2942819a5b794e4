// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// quillet-cli models: the printer models of the model table in use, so that a
// script or a playbook names one that is there.
#include "cli/Cli.h"

#include <iosfwd>

namespace quillet::cli {

int RunModels(const Invocation& invocation, std::ostream& out, std::ostream& err);

} // namespace quillet::cli
