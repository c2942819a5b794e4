// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortIo.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "link/Parport.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/io.h>

namespace quillet {

namespace {

// Port addresses as the PC world writes them: 378h.
std::string HexAddress(int port) {
    // Sixteen bytes are ample: the largest unsigned value gives eight digits, the h and the end
    // mark.
    char text[16];
    std::snprintf(text, sizeof text, "%Xh", static_cast<unsigned>(port));
    return text;
}

using InpBFn = int32_t (*)(int32_t);
using OutBFn = int32_t (*)(int32_t, int32_t);

// Stands in when no grant is passed. It leaves ioperm's errno in place, which Prepare turns into
// the reason in its message.
int KernelGrant(unsigned long from, unsigned long count, bool on) {
    return ioperm(from, count, on ? 1 : 0);
}

// Works on one window of three ports at a time: Prepare moves the window, and InpB and OutB refuse
// any port outside it before they load the library.
class LibraryPorts final : public PortIo {
public:
    LibraryPorts(std::string path, PortGrant grant)
        : path_(std::move(path)), grant_(grant ? std::move(grant) : PortGrant(KernelGrant)) {}

    ~LibraryPorts() override {
        if (granted_ >= 0)
            grant_(static_cast<unsigned long>(granted_), 3, false);
        if (handle_)
            dlclose(handle_);
    }

    void Prepare(int base) override {
        if (base == granted_)
            return;
        // The last register is base + 2, so FFFDh is the highest base whose window still ends
        // within FFFFh.
        if (base < 0 || base > 0xFFFF - 2)
            throw PortLibraryError(Tr("port base out of range"));
        // A refusal throws before granted_ changes, so the window prepared earlier stays in use.
        if (grant_(static_cast<unsigned long>(base), 3, true) != 0) {
            // TRANSLATORS: %1-%2 are port addresses such as 378h-37Ah, %3 the system's reason.
            throw PortLibraryError(Fmt(Tr("no access to ports %1-%2: %3"), HexAddress(base),
                                       HexAddress(base + 2), std::strerror(errno)));
        }
        if (granted_ >= 0)
            grant_(static_cast<unsigned long>(granted_), 3, false);
        granted_ = base;
    }

    int InpB(int port) override {
        Check(port);
        if (!inpb_)
            inpb_ = reinterpret_cast<InpBFn>(Resolve("InpB"));
        // The library answers with 32 bits, of which the low eight are the register: -1 becomes
        // 255.
        return inpb_(port) & 0xFF;
    }

    void OutB(int port, int value) override {
        Check(port);
        if (!outb_)
            outb_ = reinterpret_cast<OutBFn>(Resolve("OutB"));
        outb_(port, value & 0xFF);
    }

private:
    // An in/out on a port the kernel has not opened to us would kill the
    // process; refuse it instead.
    void Check(int port) const {
        // The unsigned comparison covers both ends: with base 378h, 37Ah gives 2 and passes, 37Bh
        // gives 3 and fails, and 377h wraps to a huge value and fails. The test for -1 must come
        // first, or ports 0 and 1 would pass with nothing granted.
        if (granted_ < 0 || static_cast<unsigned>(port - granted_) > 2u)
            throw PortLibraryError(Fmt(Tr("no access to port %1"), HexAddress(port)));
    }

    // A failed load leaves handle_ null, so the next register access tries again.
    void* Resolve(const char* name) {
        if (!handle_) {
            if (path_.empty() || path_.front() != '/')
                throw PortLibraryError(Tr("port library has no absolute path"));
            // RTLD_NOW makes a library with unresolved functions fail here rather than in the
            // middle of a transfer.
            handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle_) {
                const char* why = dlerror();
                // TRANSLATORS: %1 is a library file, %2 the system's reason.
                const char* failed = Tr("cannot load %1: %2");
                throw PortLibraryError(Fmt(failed, path_, std::string_view(why ? why : "")));
            }
        }
        dlerror();
        void* fn = dlsym(handle_, name);
        if (!fn)
            // TRANSLATORS: %1 is a library file, %2 a function it lacks.
            throw PortLibraryError(Fmt(Tr("%1 has no %2"), path_, std::string_view(name)));
        return fn;
    }

    std::string path_;
    PortGrant grant_;
    // -1 while no window is granted; otherwise its first port.
    int granted_ = -1;
    // The two function pointers below point into this library and are valid only while it stays
    // loaded.
    void* handle_ = nullptr;
    InpBFn inpb_ = nullptr;
    OutBFn outb_ = nullptr;
};

} // namespace

std::shared_ptr<PortIo> BindPortLibrary(std::string libraryPath, PortGrant grant) {
    return std::make_shared<LibraryPorts>(std::move(libraryPath), std::move(grant));
}

std::string PortLibraryPath(const std::string& programFolder) {
    if (programFolder.empty() || programFolder.front() != '/')
        return {};
    std::string path = programFolder;
    if (path.back() != '/')
        path += '/';
    return path + "libvelport.so";
}

// The device is named before Prepare because it applies to the port prepared next. Both run on
// every call, so a changed LptBase or device setting takes effect at the next use; the library
// path is read only when the binding is made.
PortIo& LptPorts(Program& program) {
    if (!program.PortLibrary) {
        ParallelAccess access;
        access.libraryPath = PortLibraryPath(program.ProgramFolder);
        program.PortLibrary = BindParallelPorts(std::move(access));
    }
    program.PortLibrary->UseDevice(LptDeviceSetting(program, program.LptBase));
    program.PortLibrary->Prepare(program.LptBase);
    return *program.PortLibrary;
}

} // namespace quillet
