// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialFront.h"

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace vprinter {

SerialFront::~SerialFront() {
    if (slave_ >= 0)
        close(slave_);
    if (master_ >= 0)
        close(master_);
}

bool SerialFront::Open() {
    master_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
        std::perror("virtual-printer: pseudo-terminal");
        return false;
    }
    device_ = ptsname(master_);
    // Holding the far end open keeps the line up between the program's opens;
    // raw mode keeps the line from echoing answers back as commands.
    slave_ = open(device_.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave_ < 0 || tcgetattr(slave_, &t) != 0) {
        std::perror("virtual-printer: line");
        return false;
    }
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    return true;
}

} // namespace vprinter
