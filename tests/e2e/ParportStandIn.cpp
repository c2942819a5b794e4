// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParportStandIn.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace quillet::test {

namespace {

// The control lines the driver lets a user write: nStrobe, nAutoFd, nInit,
// nSelectIn. Bit 4 (interrupts) and bit 5 (direction) stay the driver's.
constexpr int kLines = 0x0F;
constexpr int kReverse = 0x20;

int Fail(int e) {
    errno = e;
    return -1;
}

} // namespace

// Every path reaches the same two printer callbacks; only the base added to each offset tells the
// devices apart.
ParportStandIn::ParportStandIn(const ParallelPrinter& printer, std::map<std::string, int> devices)
    : in_(printer.RegisterIn()), out_(printer.RegisterOut()) {
    for (const auto& [path, base] : devices)
        devices_[path].base = base;
}

bool ParportStandIn::AnyClaimed() const {
    for (const auto& [path, d] : devices_)
        if (d.claimed)
            return true;
    return false;
}

int ParportStandIn::In(const Device& d, int offset) {
    const int v = in_(d.base + offset) & 0xFF;
    if (tracing)
        trace.push_back({'i', offset, v});
    return v;
}

// The printer gets the value as passed, while the trace keeps its low byte, and atClaim marks a
// restore so a test can tell it from a requested write.
void ParportStandIn::Out(const Device& d, int offset, int value, bool atClaim) {
    out_(d.base + offset, value);
    if (tracing)
        trace.push_back({'o', offset, value & 0xFF, atClaim});
}

// All control writes pass through here, so d.ctr stays equal to the last byte put out; PPRCONTROL
// answers from it and a release saves it.
void ParportStandIn::WriteCtr(Device& d, int ctr, bool atClaim) {
    d.ctr = ctr & 0xFF;
    Out(d, 2, d.ctr, atClaim);
}

int ParportStandIn::Open(const char* path, int flags) {
    // A set openErrno wins over the path and flag checks, and no failed open counts in opens.
    if (openErrno)
        return Fail(openErrno);
    if (!devices_.count(path))
        return Fail(ENOENT);
    if ((flags & O_ACCMODE) != O_RDWR)
        return Fail(EINVAL); // the program writes the lines: it needs both ways
    ++opens;
    // The descriptor maps to a path, not to a state of its own: two opens of one path share the
    // claim and the control byte.
    fds_[nextFd_] = path;
    return nextFd_++;
}

int ParportStandIn::Close(int fd) {
    const auto it = fds_.find(fd);
    if (it == fds_.end())
        return Fail(EBADF);
    Device& d = devices_[it->second];
    if (d.claimed) { // closing gives a claimed port back
        d.saved = d.ctr;
        d.claimed = false;
        ++releases;
    }
    fds_.erase(it);
    ++closes;
    return 0;
}

int ParportStandIn::Ioctl(int fd, unsigned long request, void* arg) {
    // Counted before any check, so refused requests count too.
    ++ioctls;
    const auto it = fds_.find(fd);
    if (it == fds_.end())
        return Fail(EBADF);
    Device& d = devices_[it->second];
    // The register requests pass one unsigned char through arg; PPDATADIR below passes an int
    // instead.
    auto byte = [arg] { return static_cast<int>(*static_cast<unsigned char*>(arg)); };
    auto answer = [arg](int v) {
        *static_cast<unsigned char*>(arg) = static_cast<unsigned char>(v);
    };

    if (request == PPCLAIM) {
        if (d.claimed)
            return Fail(EINVAL);
        if (claimErrno)
            return Fail(claimErrno);
        d.claimed = true;
        ++claims;
        // The control byte saved at the last release or claimed close goes out again, so the lines
        // return to where that user left them.
        WriteCtr(d, d.saved, true);
        return 0;
    }
    if (request == PPRELEASE) {
        if (!d.claimed)
            return Fail(EINVAL);
        d.saved = d.ctr;
        d.claimed = false;
        ++releases;
        return 0;
    }
    if (!d.claimed)
        return Fail(EINVAL); // the driver's "claim the port first"

    switch (request) {
    case PPRSTATUS:
        answer(In(d, 1));
        return 0;
    case PPRDATA:
        answer(In(d, 0));
        return 0;
    case PPWDATA:
        Out(d, 0, byte());
        return 0;
    case PPRCONTROL:
        // From the driver's copy, the four lines only.
        answer(d.ctr & kLines);
        return 0;
    case PPWCONTROL: {
        const int v = byte();
        // With d.ctr 0x0C and v 0xE4 this writes 0x2C, then 0x24 below. A clear bit 5 in v does
        // not turn the direction back; only PPDATADIR with zero does.
        if (v & kReverse) // the driver turns the data lines for an old caller
            WriteCtr(d, d.ctr | kReverse);
        WriteCtr(d, (d.ctr & ~kLines) | (v & kLines));
        return 0;
    }
    case PPDATADIR:
        // Only bit 5 changes and the lines hold: from 0x24, a zero argument writes 0x04.
        WriteCtr(d, *static_cast<int*>(arg) ? d.ctr | kReverse : d.ctr & ~kReverse);
        return 0;
    default:
        return Fail(ENOTTY);
    }
}

std::shared_ptr<PortIo> WithoutDirectAccess(std::shared_ptr<ParportDriver> driver,
                                            const std::string& infoRoot, PortGrant grant) {
    ParallelAccess access;
    access.libraryPath = VPRINTER_PORT_LIBRARY;
    // An empty grant becomes one that refuses with EPERM.
    access.grant = grant ? std::move(grant) : [](unsigned long, unsigned long, bool) {
        errno = EPERM;
        return -1;
    };
    access.driver = std::move(driver);
    access.infoRoot = infoRoot;
    return BindParallelPorts(std::move(access));
}

} // namespace quillet::test
