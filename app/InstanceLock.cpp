// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/InstanceLock.h"

#include "base/Files.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace quillet {

namespace {

bool LockNow(int fd, int operation) {
    for (;;) {
        if (::flock(fd, operation | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

// Another copy may be converting its own lock for an instant.
bool LockShared(int fd) {
    for (int attempt = 0; attempt < 200; ++attempt) {
        if (LockNow(fd, LOCK_SH))
            return true;
        ::usleep(1000);
    }
    return false;
}

} // namespace

InstanceLock::~InstanceLock() {
    Release();
}

bool InstanceLock::Acquire(const std::string& folder) {
    Release();
    const std::string path = JoinPath(folder, kInstanceLockFile);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0)
        return false;
    if (LockNow(fd_, LOCK_EX)) {
        // Alone: keep a shared lock so that later copies see this one.
        LockShared(fd_);
        return false;
    }
    LockShared(fd_);
    return true;
}

bool InstanceLock::OthersRunning() {
    if (fd_ < 0)
        return false;
    // A refused upgrade may drop the lock held so far: take it again.
    const bool alone = LockNow(fd_, LOCK_EX);
    LockShared(fd_);
    return !alone;
}

void InstanceLock::Release() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

} // namespace quillet
