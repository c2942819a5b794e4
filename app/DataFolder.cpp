// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DataFolder.h"

#include "base/Files.h"
#include "fontcore/ModelTable.h"

#include <filesystem>
#include <system_error>
#include <unistd.h>

namespace quillet {

// Picks the folder for written files from the environment, where XDG_CONFIG_HOME goes before HOME
// and a relative value counts as unset; ChooseDataFolder calls this only when the program folder
// is ruled out.
std::string UserDataFolder(const GetEnv& getEnv) {
    const char* config = getEnv("XDG_CONFIG_HOME");
    // The XDG rules ignore a relative value.
    if (config != nullptr && config[0] == '/')
        return JoinPath(config, "quillet");
    const char* home = getEnv("HOME");
    if (home != nullptr && home[0] == '/')
        return JoinPath(JoinPath(home, ".config"), "quillet");
    return {};
}

std::string ChooseDataFolder(const std::string& programFolder, const GetEnv& getEnv) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error_code overload does not throw; a failed lookup counts as not installed.
    const bool installed = fs::exists(JoinPath(programFolder, kInstalledMarker), error);
    if (!installed && ::access(programFolder.c_str(), W_OK) == 0)
        return {};

    const std::string folder = UserDataFolder(getEnv);
    if (folder.empty())
        return {};
    fs::create_directories(folder, error);
    // Checking the result instead of the creation error also accepts a folder that existed before.
    if (!fs::is_directory(folder, error))
        return {};

    const std::string models = JoinPath(folder, kModelTableFile);
    std::string content;
    // An existing table is never overwritten, so the user's own version survives later starts.
    if (!fs::exists(models, error) &&
        ReadWholeFile(JoinPath(programFolder, kModelTableFile), content))
        WriteFileAtomically(models, content);
    return folder;
}

} // namespace quillet
