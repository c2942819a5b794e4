// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A printer link that cannot be used at all (no port library, no port access,
// a serial port that cannot be opened). Raised to the operation that touched
// the port; the transfer dialogs and the signal monitor decide what follows.
#include <stdexcept>
#include <string>

namespace quillet {

class LinkFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The port library cannot be loaded, lacks an export, or the process may not
// touch the port registers.
class PortLibraryError : public LinkFailure {
public:
    using LinkFailure::LinkFailure;
};

// The serial port does not exist, is held by another program, or refuses an
// operation.
class SerialPortError : public LinkFailure {
public:
    using LinkFailure::LinkFailure;
};

} // namespace quillet
