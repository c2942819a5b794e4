// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The kernel's parport driver (ppdev) as a process meets it, in front of the
// emulated port: the ioctls on /dev/parport<n> reach the registers the way
// the driver does it for a PC-style port. The driver keeps its own copy of
// the control register and writes only the four lines and the direction bit;
// it reads the status register raw; claiming restores the control lines the
// device left behind at its last release; register ioctls on an unclaimed
// port are refused.
#include "VirtualPrinters.h"
#include "link/Parport.h"

#include <map>
#include <string>
#include <vector>

namespace quillet::test {

class ParportStandIn final : public ParportDriver {
public:
    // `devices`: device path -> base address of the emulated port behind it.
    ParportStandIn(const ParallelPrinter& printer, std::map<std::string, int> devices);

    // A register access the driver made on the port itself.
    struct Access {
        char op;    // 'i' or 'o'
        int offset; // from the base
        int value;
        bool atClaim = false; // the driver's own restore of the control lines
        bool operator==(const Access&) const = default;
    };
    std::vector<Access> trace;
    bool tracing = false;

    // Failures to give: open(2) and PPCLAIM fail with these when not 0.
    int openErrno = 0;
    int claimErrno = 0;

    int opens = 0, closes = 0, claims = 0, releases = 0;
    int64_t ioctls = 0;
    bool AnyClaimed() const;
    int OpenFds() const { return static_cast<int>(fds_.size()); }

    int Open(const char* path, int flags) override;
    int Ioctl(int fd, unsigned long request, void* arg) override;
    int Close(int fd) override;

private:
    struct Device {
        int base = 0;
        int ctr = 0x0C;   // the driver's copy of the control register
        int saved = 0x0C; // the lines this device's claim restores
        bool claimed = false;
    };
    int In(const Device& d, int offset);
    void Out(const Device& d, int offset, int value, bool atClaim = false);
    void WriteCtr(Device& d, int ctr, bool atClaim = false);

    ParallelPrinter::InpBFn in_;
    ParallelPrinter::OutBFn out_;
    std::map<std::string, Device> devices_;
    std::map<int, std::string> fds_;
    int nextFd_ = 100;
};

// The program's parallel port access as a user without direct access has it
// (ioperm refused unless `grant` says otherwise): the emulated port's library
// for direct access, `driver` for the kernel's devices, the kernel's list of
// its ports in `infoRoot`.
std::shared_ptr<PortIo> WithoutDirectAccess(std::shared_ptr<ParportDriver> driver,
                                            const std::string& infoRoot, PortGrant grant = {});

} // namespace quillet::test
