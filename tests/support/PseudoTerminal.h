// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A pseudo-terminal whose device side the test keeps open, as a console's
// login program keeps its serial line open.
#include <string>
#include <termios.h>

namespace quillet::test {

class PseudoTerminal {
public:
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const std::string& Device() const { return device_; }
    // The line settings of the device side as they stand.
    termios Settings() const;
    void SetSettings(const termios& settings) const;
    // Bytes the device side has received and nobody has read yet.
    int PendingInput() const;
    // Sends bytes towards the device side.
    void Type(const std::string& bytes) const;

private:
    int master_ = -1;
    int device_fd_ = -1;
    std::string device_;
};

// Settings are equal in every field a line discipline or driver looks at.
bool SameLine(const termios& a, const termios& b);

} // namespace quillet::test
