// SPDX-License-Identifier: GPL-3.0-or-later
// The include check of the source tree: prints each include that reaches into
// a folder above its own and fails when there is one.
#include "LayerCheck.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: check_layers ROOT \"LAYER LAYER ...\"\n";
        return 2;
    }
    const auto violations = quillet::layers::CheckIncludes(argv[1], argv[2]);
    for (const auto& v : violations)
        std::cerr << v.file << ":" << v.line << ": includes \"" << v.included << "\": " << v.why
                  << "\n";
    if (violations.empty())
        std::cout << "Every include points down the layers: " << argv[2] << "\n";
    return violations.empty() ? 0 : 1;
}
