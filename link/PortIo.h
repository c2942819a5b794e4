// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Register access to the parallel port through the port library. The library
// is bound by name at the first register access; tests bind the virtual
// printer's library instead.
#include "link/LinkFailure.h"

#include <functional>
#include <memory>
#include <string>

namespace quillet {

struct Program;

class PortIo {
public:
    virtual ~PortIo() = default;
    // Makes the three registers from `base` usable; called before any access
    // to them. Throws PortLibraryError when the process may not use them.
    virtual void Prepare(int base) = 0;
    // Throw PortLibraryError instead of touching a register they cannot reach.
    virtual int InpB(int port) = 0;
    virtual void OutB(int port, int value) = 0;

    // The kernel's device the settings name for the port prepared next
    // ("/dev/parport0"); empty: the port's registers directly, or the
    // kernel's device at the same base when direct access is refused.
    virtual void UseDevice(const std::string& device) { (void)device; }
    // Keeps the port from its other users (the kernel's own printer driver)
    // until the matching Release; claims nest. Direct access has no other
    // users to keep out.
    virtual void Claim() {}
    virtual void Release() {}
    // Holds the port from now until Hold(false), across operations: a whole
    // transfer. Either call may be repeated.
    virtual void Hold(bool on) { (void)on; }
};

// Asks the kernel for (or gives back) access to `count` ports from `from`;
// returns 0 on success like ioperm.
using PortGrant = std::function<int(unsigned long from, unsigned long count, bool on)>;

// A binding of InpB/OutB of the library at `libraryPath`, resolved at the
// first call. Without `grant` the kernel's ioperm is used. A path that is not
// absolute is refused, so the library is never looked up in the current
// directory or along a search path.
std::shared_ptr<PortIo> BindPortLibrary(std::string libraryPath, PortGrant grant = {});

// The port library of a normal run: libvelport.so in the program folder.
// Empty when the folder is not an absolute path.
std::string PortLibraryPath(const std::string& programFolder);

// The program's port binding (made on first use), prepared for LptBase and
// the device the settings name for it.
PortIo& LptPorts(Program& program);

} // namespace quillet
