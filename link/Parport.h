// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parallel port through the kernel's parport driver: /dev/parport<n>
// gives its user the same three registers through ioctls, so a member of the
// device's group (lp) drives the printer without direct port access.
#include "link/PortIo.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace quillet {

struct Program;

// The kernel's own list of its parallel ports: one folder per port, named
// after it, whose file base-addr holds the base address in decimal.
inline constexpr const char* kParportInfoRoot = "/proc/sys/dev/parport";

struct KernelParport {
    std::string name; // "parport0"
    int base = 0;     // I/O base address
    bool operator==(const KernelParport&) const = default;
};

// The ports under `root`, by name; folders without a readable base (the
// driver's "default" settings) are not ports.
std::vector<KernelParport> KernelParports(const std::string& root = kParportInfoRoot);

// "/dev/<name>" of the port at `base`; empty when the kernel knows none there.
std::string ParportDeviceForBase(int base, const std::string& root = kParportInfoRoot);

// The base address of parallel port n (1 to 3); 0 for any other n.
int LptBaseOf(int port);

// The device the settings name for the port at `base`; empty when none does.
std::string LptDeviceSetting(const Program& program, int base);

// The system calls the driver is reached by, so that a test can stand in for
// the driver. Each answers as its system call does: -1 with errno on failure.
class ParportDriver {
public:
    virtual ~ParportDriver() = default;
    virtual int Open(const char* path, int flags) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* arg) = 0;
    virtual int Close(int fd) = 0;
};

// open, ioctl and close of the kernel.
std::shared_ptr<ParportDriver> KernelParportDriver();

// The registers through `device`. The device is opened at the first use and
// claimed around every operation (or for as long as it is held); a device that
// cannot be opened or claimed is a PortLibraryError naming it and the reason.
std::shared_ptr<PortIo> BindParportDevice(std::string device,
                                          std::shared_ptr<ParportDriver> driver = {});

// How the program reaches the parallel port.
struct ParallelAccess {
    std::string libraryPath;               // the port library, for direct access
    PortGrant grant;                       // empty: the kernel's ioperm
    std::shared_ptr<ParportDriver> driver; // empty: the kernel's driver
    std::string infoRoot = kParportInfoRoot;
};

// Direct access through the port library, or the kernel's device: always the
// one the settings name (UseDevice), else the one at the port's base when the
// kernel refuses direct access.
std::shared_ptr<PortIo> BindParallelPorts(ParallelAccess access);

} // namespace quillet
