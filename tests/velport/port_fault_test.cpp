// SPDX-License-Identifier: GPL-3.0-or-later
// The real leaves execute port instructions. This process has no I/O
// permission (it never asks for it), so the first in/out raises a privilege
// fault. Each export is called in a child process whose SIGSEGV handler
// reports the faulting instruction and the DX/accumulator registers.
#include "velport/velport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <sys/wait.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

struct FaultReport {
    int signal;
    uint8_t opcode[2];
    uint64_t rdx;
    uint64_t rax;
};

int g_reportFd = -1;

void ReportFault(int signal, siginfo_t*, void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
    FaultReport r{};
    r.signal = signal;
    std::memcpy(r.opcode, reinterpret_cast<const void*>(uc->uc_mcontext.gregs[REG_RIP]), 2);
    r.rdx = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RDX]);
    r.rax = static_cast<uint64_t>(uc->uc_mcontext.gregs[REG_RAX]);
    [[maybe_unused]] ssize_t written = write(g_reportFd, &r, sizeof r);
    _exit(0);
}

volatile uint32_t g_sink;

struct Case {
    const char* what;
    void (*call)();
    uint8_t opcode[2]; // 0x66 prefix for 16-bit forms, then the dx form of in/out
    uint16_t port;
    uint32_t accMask;
    uint32_t acc; // accumulator at the instruction, under accMask
};

const Case kCases[] = {
    // The byte read clears the whole accumulator first.
    {"InpB", [] { g_sink = InpB(0xABCD037Au); }, {0xEC, 0}, 0x037A, 0xFFFFFFFFu, 0},
    {"InpW", [] { g_sink = InpW(0x00010378u); }, {0x66, 0xED}, 0x0378, 0, 0},
    {"InpD", [] { g_sink = InpD(0x0000FFFEu); }, {0xED, 0}, 0xFFFE, 0, 0},
    // The byte write loads the value into a cleared accumulator.
    {"OutB", [] { g_sink = OutB(0xFFFF037Au, 0x1CCu); }, {0xEE, 0}, 0x037A, 0xFFFFFFFFu, 0xCC},
    {"OutW", [] { g_sink = OutW(0x12340379u, 0xABCD1234u); }, {0x66, 0xEF}, 0x0379, 0xFFFF, 0x1234},
    {"OutD",
     [] { g_sink = OutD(0x0001037Au, 0xDEADBEEFu); },
     {0xEF, 0},
     0x037A,
     0xFFFFFFFFu,
     0xDEADBEEFu},
};

TEST(PortLeaf, EachExportFaultsOnItsPortInstruction) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            close(fds[0]);
            g_reportFd = fds[1];
            struct sigaction sa {};
            sa.sa_sigaction = ReportFault;
            sa.sa_flags = SA_SIGINFO;
            sigemptyset(&sa.sa_mask);
            sigaction(SIGSEGV, &sa, nullptr);
            c.call();
            _exit(3); // the port instruction did not fault
        }
        close(fds[1]);
        FaultReport r{};
        const ssize_t got = read(fds[0], &r, sizeof r);
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 0) << "no fault: the process has port permission?";
        ASSERT_EQ(got, static_cast<ssize_t>(sizeof r));
        EXPECT_EQ(r.signal, SIGSEGV);
        EXPECT_EQ(r.opcode[0], c.opcode[0]);
        if (c.opcode[1] != 0) {
            EXPECT_EQ(r.opcode[1], c.opcode[1]);
        }
        EXPECT_EQ(r.rdx & 0xFFFF, c.port);
        if (c.accMask != 0) {
            EXPECT_EQ(static_cast<uint32_t>(r.rax) & c.accMask, c.acc);
        }
    }
}

// The library installs no handler of its own: the fault ends the process.
TEST(PortLeaf, FaultIsNotCaught) {
    const pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        signal(SIGSEGV, SIG_DFL);
        g_sink = InpB(0x379);
        _exit(3);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
}

} // namespace
