// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PseudoTerminal.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quillet::test {

// Opens both ends of a pseudo-terminal and lets a test act as the remote side of a serial line.
// Type writes to the master, and the bytes arrive at the device side, where PendingInput counts
// them unread and Settings and SetSettings work on the line. The device descriptor stays open for
// the object's life, and a failing system call throws.
PseudoTerminal::PseudoTerminal() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
        throw std::runtime_error("no pseudo-terminal");
    const char* name = ptsname(master_);
    if (!name)
        throw std::runtime_error("no pseudo-terminal name");
    device_ = name;
    // O_NOCTTY keeps the line from becoming the test's controlling terminal, and O_NONBLOCK keeps
    // the open from waiting.
    device_fd_ = open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (device_fd_ < 0)
        throw std::runtime_error("cannot open " + device_);
}

PseudoTerminal::~PseudoTerminal() {
    if (device_fd_ >= 0)
        close(device_fd_);
    if (master_ >= 0)
        close(master_);
}

termios PseudoTerminal::Settings() const {
    termios t{};
    if (tcgetattr(device_fd_, &t) != 0)
        throw std::runtime_error("tcgetattr failed");
    return t;
}

void PseudoTerminal::SetSettings(const termios& settings) const {
    // TCSANOW applies the settings at once, without waiting for output to drain or discarding
    // unread input.
    if (tcsetattr(device_fd_, TCSANOW, &settings) != 0)
        throw std::runtime_error("tcsetattr failed");
}

int PseudoTerminal::PendingInput() const {
    int n = 0;
    if (ioctl(device_fd_, FIONREAD, &n) != 0)
        throw std::runtime_error("FIONREAD failed");
    return n;
}

void PseudoTerminal::Type(const std::string& bytes) const {
    // A short write counts as a failure too, so a test does not go on with half its input.
    if (write(master_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("write to the pseudo-terminal failed");
    // The line discipline takes the bytes over asynchronously.
    pollfd pfd{device_fd_, POLLIN, 0};
    poll(&pfd, 1, 10000); // returns once they are there; generous for a busy machine
}

bool SameLine(const termios& a, const termios& b) {
    // The fields are compared one by one because other bytes of the struct, such as padding, may
    // differ without meaning.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b) && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

} // namespace quillet::test
