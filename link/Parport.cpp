// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Parport.h"

#include "base/Program.h"
#include "base/Tr.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

namespace {

// In the order LPT1, LPT2, LPT3: LptBaseOf indexes it by port number, and the labels in the
// interface dialog name the same addresses.
constexpr int kBases[] = {0x378, 0x278, 0x3BC};

std::string HexAddress(int base) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", static_cast<unsigned>(base));
    return text;
}

// The group that may open the device; lp where the device does not tell.
std::string GroupOf(const std::string& device) {
    struct stat st {};
    // The group may have no entry, and group 0 is passed over because joining root's group is no
    // sensible advice; both lead to the fallback.
    if (stat(device.c_str(), &st) == 0)
        if (const group* g = getgrgid(st.st_gid); g && g->gr_name && g->gr_gid != 0)
            return g->gr_name;
    return "lp";
}

// Plain system calls behind the ParportDriver interface, used wherever a caller supplies no driver
// of its own.
class KernelDriver final : public ParportDriver {
public:
    int Open(const char* path, int flags) override { return ::open(path, flags); }
    int Ioctl(int fd, unsigned long request, void* arg) override {
        return ::ioctl(fd, request, arg);
    }
    int Close(int fd) override { return ::close(fd); }
};

// The registers through the driver's device.
class DevicePorts final : public PortIo {
public:
    DevicePorts(std::string device, std::shared_ptr<ParportDriver> driver)
        : device_(std::move(device)), driver_(std::move(driver)) {}

    // A claim still in force is given back while the descriptor is open. Errors are ignored, as a
    // destructor has nobody to report them to.
    ~DevicePorts() override {
        if (claimed_)
            driver_->Ioctl(fd_, PPRELEASE, nullptr);
        if (fd_ >= 0)
            driver_->Close(fd_);
    }

    void Prepare(int base) override {
        // The status and control registers lie at base + 1 and base + 2, so the highest base
        // allowed is 0xFFFD, with control at 0xFFFF.
        if (base < 0 || base > 0xFFFF - 2)
            throw PortLibraryError(Tr("port base out of range"));
        base_ = base;
        // Opening here reports a missing or forbidden device at preparation, before the first
        // register access.
        Open();
    }

    void Claim() override {
        // Claims nest and are counted; the kernel is asked once, by the first of them.
        ++depth_;
        try {
            Claimed();
        } catch (...) {
            // A caller whose Claim threw will not call Release, so the count is taken back here.
            --depth_;
            throw;
        }
    }

    void Release() override {
        // A surplus Release cannot push the count below zero, which would keep Settle from giving
        // the port back.
        if (depth_ > 0)
            --depth_;
        Settle();
    }

    void Hold(bool on) override {
        // Unlike Claim, this is a flag and not a count: repeated calls have no further effect, and
        // a single Hold(false) ends the hold. It is set after the claim succeeds, so a refused
        // port does not count as held.
        if (on && !held_) {
            Claimed();
            held_ = true;
        } else if (!on) {
            held_ = false;
            Settle();
        }
    }

    int InpB(int port) override {
        // Checked before the claim, so that a wrong port number raises an error without touching
        // the kernel's device.
        const int offset = Offset(port);
        const Scope scope(*this);
        unsigned char value = 0;
        switch (offset) {
        case 0:
            Call(PPRDATA, &value, TrNoop("reading the data lines"));
            return value;
        case 1:
            Call(PPRSTATUS, &value, TrNoop("reading the status lines"));
            return value;
        default:
            // The driver keeps the direction bit apart from the lines.
            Call(PPRCONTROL, &value, TrNoop("reading the control lines"));
            // Bit 5 is put back from the remembered direction, so a caller reads the register as
            // it wrote it.
            return value | (reverse_ ? 0x20 : 0);
        }
    }

    void OutB(int port, int value) override {
        const int offset = Offset(port);
        const Scope scope(*this);
        unsigned char byte = static_cast<unsigned char>(value);
        if (offset == 0) {
            Call(PPWDATA, &byte, TrNoop("writing the data lines"));
        } else if (offset == 2) {
            // Bit 5 turns the data lines around; the driver takes it apart.
            const bool reverse = (value & 0x20) != 0;
            // The driver is told only when the direction changes, and the new direction is
            // remembered after the call succeeded, so a failed turn is tried again by the next
            // write.
            if (reverse != reverse_) {
                int mode = reverse ? 1 : 0;
                Call(PPDATADIR, &mode, TrNoop("turning the data lines"));
                reverse_ = reverse;
            }
            // The driver gets just the four control lines: 0xCC goes out as 0x0C and 0xC6 as 0x06.
            byte = static_cast<unsigned char>(value & 0x0F);
            Call(PPWCONTROL, &byte, TrNoop("writing the control lines"));
        }
        // The status register takes no writes, as on the port itself.
    }

private:
    // Claims for one register access when nothing holds the port already.
    struct Scope {
        // Inside an operation that already claimed the port, the count goes from 1 to 2 and back
        // and no claim or release reaches the kernel.
        explicit Scope(DevicePorts& ports) : p(ports) { p.Claim(); }
        ~Scope() { p.Release(); }
        DevicePorts& p;
    };

    int Offset(int port) const {
        // With base 0x378, port 0x37A gives 2, the control register, and 0x37B is refused. An
        // object not yet prepared has base -1 and refuses everything.
        const int offset = port - base_;
        if (base_ < 0 || offset < 0 || offset > 2)
            throw PortLibraryError(Fmt(Tr("no access to port %1"), Num(port)));
        return offset;
    }

    void Open() {
        // The descriptor stays open until the object goes; later calls find it and return.
        if (fd_ >= 0)
            return;
        const int fd = driver_->Open(device_.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0) {
            // Kept at once, because the calls that build the message may change errno.
            const int e = errno;
            // TRANSLATORS: %1 is a device such as /dev/parport0, %2 the system's reason.
            std::string why = Fmt(Tr("cannot open %1: %2"), device_, std::strerror(e));
            // The system's reason chooses the hint: missing rights name the group to join, a
            // missing device names the driver that provides it. Other errors get no hint.
            if (e == EACCES || e == EPERM)
                why += "; " +
                       Fmt(
                           // TRANSLATORS: %1 is a system group such as lp.
                           Tr("membership of the %1 group gives access to it"), GroupOf(device_));
            else if (e == ENOENT || e == ENODEV || e == ENXIO)
                why += std::string("; ") +
                       Tr("the kernel's ppdev driver provides the parallel port devices");
            throw PortLibraryError(why);
        }
        fd_ = fd;
    }

    // The port is the program's from here until Settle gives it back.
    void Claimed() {
        Open();
        // A claim already in force serves nested claims and a hold alike; the kernel must not be
        // asked for it twice.
        if (claimed_)
            return;
        if (driver_->Ioctl(fd_, PPCLAIM, nullptr) != 0) {
            const int e = errno;
            // TRANSLATORS: %1 is a device such as /dev/parport0, %2 the system's reason.
            std::string why = Fmt(Tr("cannot claim %1: %2"), device_, std::strerror(e));
            if (e == ENXIO || e == EBUSY)
                why += std::string("; ") + Tr("another program holds the port for itself");
            throw PortLibraryError(why);
        }
        claimed_ = true;
    }

    void Settle() {
        // The port goes back when neither a claim nor a hold needs it. Between LptBeginTransfer
        // and LptEndTransfer the count may drop to 0 after each text, but the hold keeps the port
        // until the end.
        if (claimed_ && depth_ == 0 && !held_) {
            claimed_ = false;
            driver_->Ioctl(fd_, PPRELEASE, nullptr);
        }
    }

    void Call(unsigned long request, void* arg, const char* what) {
        // A failing request becomes an error naming the device, the step and the system's reason,
        // so register accesses need no result check.
        if (driver_->Ioctl(fd_, request, arg) != 0)
            throw PortLibraryError(device_ + ": " + Tr(what) + ": " + std::strerror(errno));
    }

    std::string device_;
    std::shared_ptr<ParportDriver> driver_;
    int fd_ = -1;
    // -1 until Prepare has accepted a base; Offset relies on it.
    int base_ = -1;
    int depth_ = 0;
    bool held_ = false;
    bool claimed_ = false;
    bool reverse_ = false;
};

// Chooses, for each base and device setting, between direct access and the
// kernel's device.
class ParallelPorts final : public PortIo {
public:
    // Neither access path is opened here; Prepare creates the one it needs.
    explicit ParallelPorts(ParallelAccess access) : access_(std::move(access)) {
        if (!access_.driver)
            access_.driver = KernelParportDriver();
    }

    void UseDevice(const std::string& device) override {
        // Just noted here: the switch happens in the next Prepare, which sees that wanted_ differs
        // from preparedFor_.
        if (device != wanted_)
            wanted_ = device;
    }

    void Prepare(int base) override {
        // Repeating a request is cheap, so callers may prepare before each access. A new base or
        // device setting gets past this check.
        if (active_ && base == base_ && wanted_ == preparedFor_)
            return;
        PortIo* next = nullptr;
        // A device from the settings is used without trying direct access, and an error from it is
        // not covered by a fallback.
        if (!wanted_.empty()) {
            next = &Device(wanted_);
        } else {
            try {
                Direct().Prepare(base);
                next = direct_.get();
            } catch (const PortLibraryError& refused) {
                // Direct access was refused, so the kernel's port at the same address takes over.
                // If there is none, the error carries both the refusal and what the kernel offers.
                const std::string device = ParportDeviceForBase(base, access_.infoRoot);
                if (device.empty())
                    throw PortLibraryError(refused.what() + NoKernelPort(base));
                next = &Device(device);
            }
        }
        // The members below change after this has succeeded. If it throws, the request is not
        // recorded as prepared and the next call tries again.
        next->Prepare(base);
        // The path being left gives up its hold, or it would keep the port from others; the hold
        // does not move to the new path.
        if (active_ && active_ != next)
            active_->Hold(false);
        active_ = next;
        base_ = base;
        preparedFor_ = wanted_;
    }

    int InpB(int port) override { return Active().InpB(port); }
    void OutB(int port, int value) override { Active().OutB(port, value); }
    void Claim() override { Active().Claim(); }
    void Release() override {
        // Quiet without a prepared port, since guards call this from their destructors, where an
        // exception would end the program.
        if (active_)
            active_->Release();
    }
    // Ending a hold needs no port, but starting one without a prepared port raises the error from
    // Active.
    void Hold(bool on) override {
        if (active_)
            active_->Hold(on);
        else if (on)
            Active();
    }

private:
    PortIo& Active() {
        if (!active_)
            throw PortLibraryError(Tr("the parallel port is not prepared"));
        return *active_;
    }

    PortIo& Direct() {
        // Bound on first use and kept. If binding throws, direct_ stays empty and the next Prepare
        // tries again.
        if (!direct_)
            direct_ = BindPortLibrary(access_.libraryPath, access_.grant);
        return *direct_;
    }

    PortIo& Device(const std::string& device) {
        if (!device_ || deviceName_ != device) {
            // One device object is kept at a time. Replacing it may destroy the one active_ points
            // to, so that pointer is cleared first; Prepare then sets it anew.
            if (active_ == device_.get())
                active_ = nullptr;
            device_ = BindParportDevice(device, access_.driver);
            deviceName_ = device;
        }
        return *device_;
    }

    // What the kernel has instead, and how to use it.
    std::string NoKernelPort(int base) const {
        const auto ports = KernelParports(access_.infoRoot);
        if (ports.empty())
            // TRANSLATORS: %1 is a port address such as 0x3BC.
            return "; " + Fmt(Tr("the kernel knows no parallel port at %1"), HexAddress(base));
        int n = 1;
        // Finds which LPT number the base belongs to, 0x278 giving 2, so that the message can name
        // the right setting. The search stops at 3.
        while (n < 3 && LptBaseOf(n) != base)
            ++n;
        std::string where;
        for (size_t i = 0; i < ports.size(); ++i) {
            // TRANSLATORS: %1 is a kernel's port such as parport0, %2 its address such as 0x378.
            const char* at = Tr("%1 is at %2");
            where += (i == 0 ? "" : ", ") + Fmt(at, ports[i].name, HexAddress(ports[i].base));
        }
        // For base 0x3BC with parport0 as the kernel's first port, this suggests "LPTDevice3 =
        // /dev/parport0".
        const std::string setting =
            "\"LPTDevice" + std::to_string(n) + " = /dev/" + ports.front().name + "\"";
        const char* none =
            // TRANSLATORS: %1 is a port address such as 0x3BC, %2 lists where the kernel's ports
            // are, %3 a line of the settings file such as "LPTDevice1 = /dev/parport0".
            Tr("the kernel knows no parallel port at %1 (%2; %3 in Quillet.INI uses it)");
        return "; " + Fmt(none, HexAddress(base), where, setting);
    }

    ParallelAccess access_;
    std::shared_ptr<PortIo> direct_;
    std::shared_ptr<PortIo> device_;
    std::string deviceName_;
    // Points into direct_ or device_ without owning; null means no port is prepared.
    PortIo* active_ = nullptr;
    std::string wanted_;
    std::string preparedFor_;
    int base_ = -1;
};

} // namespace

std::vector<KernelParport> KernelParports(const std::string& root) {
    std::vector<KernelParport> ports;
    DIR* dir = opendir(root.c_str());
    // A directory that cannot be opened gives an empty list, the same as a kernel without parallel
    // ports.
    if (!dir)
        return ports;
    while (const dirent* entry = readdir(dir)) {
        const std::string name = entry->d_name;
        if (name.empty() || name[0] == '.')
            continue;
        // "888\t1912": the base, then the upper base of an ECP port.
        std::ifstream in(root + "/" + name + "/base-addr");
        long base = -1;
        // The number is read as decimal: 888 is 0x378. An entry without a readable address, or
        // with address 0, is left out.
        if (in >> base && base > 0 && base <= 0xFFFF)
            ports.push_back({name, static_cast<int>(base)});
    }
    closedir(dir);
    // Directory order is not fixed; sorting by name keeps the choice of the first port the same
    // from call to call.
    std::sort(ports.begin(), ports.end(),
              [](const KernelParport& a, const KernelParport& b) { return a.name < b.name; });
    return ports;
}

std::string ParportDeviceForBase(int base, const std::string& root) {
    for (const KernelParport& port : KernelParports(root))
        if (port.base == base)
            return "/dev/" + port.name;
    return {};
}

int LptBaseOf(int port) {
    // A number outside 1 to 3 gives 0, which is not the base of an LPT port, and never reaches the
    // array.
    return port >= 1 && port <= 3 ? kBases[port - 1] : 0;
}

std::string LptDeviceSetting(const Program& program, int base) {
    // Goes back from the base to the port number to pick the setting: 0x278 is port 2 and takes
    // LPTDevice[1]. Empty means either a blank setting or an unknown base.
    for (int port = 1; port <= 3; ++port)
        if (LptBaseOf(port) == base)
            return program.LPTDevice[static_cast<size_t>(port - 1)];
    return {};
}

std::shared_ptr<ParportDriver> KernelParportDriver() {
    return std::make_shared<KernelDriver>();
}

std::shared_ptr<PortIo> BindParportDevice(std::string device,
                                          std::shared_ptr<ParportDriver> driver) {
    return std::make_shared<DevicePorts>(std::move(device),
                                         driver ? std::move(driver) : KernelParportDriver());
}

std::shared_ptr<PortIo> BindParallelPorts(ParallelAccess access) {
    return std::make_shared<ParallelPorts>(std::move(access));
}

} // namespace quillet
