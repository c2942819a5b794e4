// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DeviceAccess.h"

#include "base/Tr.h"

#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace quillet::cli {

std::string AccessGroup(gid_t gid, DeviceKind kind) {
    if (gid != 0) {
        group entry{};
        group* found = nullptr;
        std::vector<char> buffer(4096);
        if (getgrgid_r(gid, &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
            found->gr_name && *found->gr_name)
            return found->gr_name;
    }
    return kind == DeviceKind::Device ? "lp" : "dialout";
}

std::string AccessAdvice(const std::string& device) {
    if (device.empty() || device.front() != '/')
        return {};
    if (::access(device.c_str(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    struct stat st {};
    if (::stat(device.c_str(), &st) != 0)
        return {};
    // TRANSLATORS: follows a message saying a device cannot be opened; %1 is a
    // group of the system such as dialout or lp
    return "; " + Fmt(Tr("membership of the %1 group gives access to it"),
                      AccessGroup(st.st_gid, KindOfDevice(device)));
}

} // namespace quillet::cli
