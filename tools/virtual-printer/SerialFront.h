// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer's serial front: a pseudo-terminal in raw mode whose device the
// program under test opens as its serial port.
#include <string>

namespace vprinter {

class SerialFront {
public:
    SerialFront() = default;
    ~SerialFront();
    SerialFront(const SerialFront&) = delete;
    SerialFront& operator=(const SerialFront&) = delete;

    // Creates the pseudo-terminal; false with the reason on stderr.
    bool Open();
    // The printer's end of the line (non-blocking) and the device path of the far end.
    int Line() const { return master_; }
    const std::string& Device() const { return device_; }

private:
    int master_ = -1;
    int slave_ = -1;
    std::string device_;
};

} // namespace vprinter
