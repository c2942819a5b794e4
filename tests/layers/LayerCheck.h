// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finds #include lines that reach from a folder into one above it.
#include <filesystem>
#include <string>
#include <vector>

namespace quillet::layers {

struct Violation {
    std::string file; // relative to the tree's root
    int line = 0;
    std::string included;
    std::string why;
};

// `order` is the layer list, lowest first, folders of one layer joined by "|"
// ("base fontcore link nvmem|editors app"). Every source file under the
// layer folders, and under tests/<folder>/, is checked.
std::vector<Violation> CheckIncludes(const std::filesystem::path& root, const std::string& order);

} // namespace quillet::layers
