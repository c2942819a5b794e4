// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where a copy of the program keeps the files it writes.
#include <functional>
#include <string>

namespace quillet {

// An install places this file beside the program: such a copy is shared by
// every user of the machine and never writes into its own folder.
inline constexpr const char* kInstalledMarker = "quillet.installed";

// Reads an environment variable; null when it is not set.
using GetEnv = std::function<const char*(const char*)>;

// The user's folder of the program: $XDG_CONFIG_HOME/quillet, else
// $HOME/.config/quillet; empty when neither variable is set.
std::string UserDataFolder(const GetEnv& getEnv);

// "" (the program folder itself) for a copy whose folder is writable and not
// installed; otherwise the user's folder, created when missing, with the
// model table copied from the program folder on the first start. When the
// user's folder cannot be made, the program folder is kept.
std::string ChooseDataFolder(const std::string& programFolder, const GetEnv& getEnv);

} // namespace quillet
