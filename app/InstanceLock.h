// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tells whether other copies of the program started from the same folder are
// running. Every copy holds a shared lock on one file in the folder for its
// whole run; an exclusive lock can be had only when no other copy holds one.
#include <string>

namespace quillet {

inline constexpr const char* kInstanceLockFile = "Quillet.lock";

class InstanceLock {
public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Joins the copies running from `folder`; true when another copy was
    // already running. A folder that cannot hold the lock file counts as none.
    bool Acquire(const std::string& folder);
    // True while another copy from the same folder is running.
    bool OthersRunning();
    void Release();

private:
    int fd_ = -1;
};

} // namespace quillet
