// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/PortIo.h"

#include "base/Program.h"
#include "link/Parport.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <dlfcn.h>
#include <sys/io.h>

namespace quillet {

namespace {

using InpBFn = int32_t (*)(int32_t);
using OutBFn = int32_t (*)(int32_t, int32_t);

int KernelGrant(unsigned long from, unsigned long count, bool on) {
    return ioperm(from, count, on ? 1 : 0);
}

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
        if (base < 0 || base > 0xFFFF - 2)
            throw PortLibraryError("port base out of range");
        if (grant_(static_cast<unsigned long>(base), 3, true) != 0) {
            std::string why = "no access to ports at ";
            why += std::to_string(base);
            why += ": ";
            why += std::strerror(errno);
            throw PortLibraryError(why);
        }
        if (granted_ >= 0)
            grant_(static_cast<unsigned long>(granted_), 3, false);
        granted_ = base;
    }

    int InpB(int port) override {
        Check(port);
        if (!inpb_)
            inpb_ = reinterpret_cast<InpBFn>(Resolve("InpB"));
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
        if (granted_ < 0 || static_cast<unsigned>(port - granted_) > 2u)
            throw PortLibraryError(std::string("no access to port ") += std::to_string(port));
    }

    void* Resolve(const char* name) {
        if (!handle_) {
            if (path_.empty() || path_.front() != '/')
                throw PortLibraryError("port library has no absolute path");
            handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (!handle_) {
                const char* why = dlerror();
                throw PortLibraryError("cannot load " + path_ + ": " + (why ? why : ""));
            }
        }
        dlerror();
        void* fn = dlsym(handle_, name);
        if (!fn)
            throw PortLibraryError(path_ + " has no " + name);
        return fn;
    }

    std::string path_;
    PortGrant grant_;
    int granted_ = -1;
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
