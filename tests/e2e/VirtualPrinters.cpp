// SPDX-License-Identifier: GPL-3.0-or-later
#include "VirtualPrinters.h"

#include "fontcore/GlyphImage.h"
#include "link/PortIo.h"
#include "support/TempDir.h"
#include "support/TestHost.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdexcept>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quillet::test {

// Drives an emulated printer for the tests in two ways: as a library loaded into the test process,
// and as a child process spoken to over two pipes. Calls to the library look up an exported C
// function by name and call it at once, so nothing is cached between them. Calls to the child send
// one text line and read one line back, and surplus text waits in a buffer for the next read.
// Memory images travel to and from the child through a temporary file named in the command.
// Trouble is reported by exceptions, and real-time waits are bounded so that a silent printer
// cannot hang a test.
ParallelPrinter::ParallelPrinter() {
    handle_ = dlopen(VPRINTER_PORT_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    if (!handle_)
        throw std::runtime_error(std::string("cannot load the emulated port: ") + dlerror());
    Fn<void (*)()>("vprinter_reset")();
}

ParallelPrinter::~ParallelPrinter() {
    if (handle_)
        dlclose(handle_);
}

// The cast is unchecked: F has to match the exported function's C signature exactly, down to the
// int32_t widths, or the call passes garbage. A missing name throws here instead of crashing at a
// null call.
template <typename F> F ParallelPrinter::Fn(const char* name) const {
    void* f = dlsym(handle_, name);
    if (!f)
        throw std::runtime_error(std::string("emulated port lacks ") + name);
    return reinterpret_cast<F>(f);
}

// Uses the same library path as the constructor. The dynamic loader keeps one copy of a library
// per process, so what the program sends and what the control functions report concern the same
// printer.
void ParallelPrinter::Attach(Program& program) const {
    program.PortLibrary = BindPortLibrary(VPRINTER_PORT_LIBRARY,
                                          [](unsigned long, unsigned long, bool) { return 0; });
}

void ParallelPrinter::SetBase(int base) const {
    Fn<void (*)(int32_t)>("vprinter_set_base")(base);
}
void ParallelPrinter::SetFaults(int faults) const {
    Fn<void (*)(int32_t)>("vprinter_set_faults")(faults);
}
void ParallelPrinter::SetDelays(int busyReads, int ackReads, int reverseReads) const {
    Fn<void (*)(int32_t, int32_t, int32_t)>("vprinter_set_delays")(busyReads, ackReads,
                                                                   reverseReads);
}
void ParallelPrinter::SetXFlag(bool high) const {
    Fn<void (*)(int32_t)>("vprinter_set_xflag")(high ? 1 : 0);
}
// The library answers 0 when it refuses the block, and that becomes an exception, so a test cannot
// go on with the previous block still in force.
void ParallelPrinter::SetClearBlock(const std::vector<uint8_t>& block) const {
    if (!Fn<int32_t (*)(const uint8_t*, int32_t)>("vprinter_set_clear_block")(
            block.data(), static_cast<int32_t>(block.size())))
        throw std::runtime_error("the emulated port takes a clear block of 20 bytes");
}
// The buffer starts at the length asked for and is cut to the count the library returns: asking
// for 16 bytes and getting 4 yields a vector of 4, without padding.
std::vector<uint8_t> ParallelPrinter::Nv(uint32_t address, size_t length) const {
    std::vector<uint8_t> out(length);
    const int32_t n = Fn<int32_t (*)(uint32_t, uint8_t*, int32_t)>("vprinter_nv_read")(
        address, out.data(), static_cast<int32_t>(length));
    out.resize(static_cast<size_t>(n));
    return out;
}
void ParallelPrinter::LoadNv(uint32_t address, const std::vector<uint8_t>& bytes) const {
    Fn<int32_t (*)(uint32_t, const uint8_t*, int32_t)>("vprinter_nv_write")(
        address, bytes.data(), static_cast<int32_t>(bytes.size()));
}
void ParallelPrinter::QueueAnswer(const std::vector<uint8_t>& bytes) const {
    Fn<void (*)(const uint8_t*, int32_t)>("vprinter_queue_answer")(
        bytes.data(), static_cast<int32_t>(bytes.size()));
}
int64_t ParallelPrinter::BytesReceived() const {
    return Fn<int64_t (*)()>("vprinter_bytes_received")();
}
int64_t ParallelPrinter::PortCalls() const {
    return Fn<int64_t (*)()>("vprinter_port_calls")();
}
// The library fills the array by position, so its order has to stay that of PrinterCounts: n[0] is
// received, n[7] is droppedAnswerBytes. A new counter needs the array size, the 8 passed along and
// the initializer changed together.
PrinterCounts ParallelPrinter::Counts() const {
    int64_t n[8] = {};
    Fn<void (*)(int64_t*, int32_t)>("vprinter_counts")(n, 8);
    return {n[0], n[1], n[2], n[3], n[4], n[5], n[6], n[7]};
}
// The enum's numeric value crosses the library boundary, so the values 0, 1 and 2 are part of the
// interface and cannot be reordered freely.
void ParallelPrinter::SetAnswering(Answering how) const {
    Fn<void (*)(int32_t)>("vprinter_set_answering")(static_cast<int32_t>(how));
}
void ParallelPrinter::SetAnswerTiming(int delayMs, int pauseAfter, int pauseMs) const {
    Fn<void (*)(int32_t, int32_t, int32_t)>("vprinter_set_answer_timing")(delayMs, pauseAfter,
                                                                          pauseMs);
}
int64_t ParallelPrinter::StatusReads() const {
    return Fn<int64_t (*)()>("vprinter_status_reads")();
}
int64_t ParallelPrinter::RefusedStrobes() const {
    return Fn<int64_t (*)()>("vprinter_refused_strobes")();
}
int64_t ParallelPrinter::StrayCalls() const {
    return Fn<int64_t (*)()>("vprinter_stray_calls")();
}
int ParallelPrinter::Control() const {
    return Fn<int32_t (*)()>("vprinter_control")();
}
ParallelPrinter::InpBFn ParallelPrinter::RegisterIn() const {
    return Fn<InpBFn>("InpB");
}
ParallelPrinter::OutBFn ParallelPrinter::RegisterOut() const {
    return Fn<OutBFn>("OutB");
}
bool ParallelPrinter::InCompatMode() const {
    return Fn<int32_t (*)()>("vprinter_in_compat_mode")() != 0;
}

// Starts the program with its standard input and output on pipes and returns only after it has
// announced its device, so a constructed object can be opened and commanded at once.
SerialPrinter::SerialPrinter(const std::vector<std::string>& args) {
    if (!kTalksToPeers)
        throw std::logic_error("the printer's process keeps real time: start it only from a test "
                               "program marked PEERS");
    int in[2], out[2];
    // Close-on-exec keeps these ends out of other programs started later. A second printer holding
    // a copy of this one's input pipe would keep it open, and closing our end would no longer end
    // this printer.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
        // The copies made by dup2 do not carry the close-on-exec flag, so after exec the child
        // keeps just descriptors 0 and 1 of the two pipes.
        dup2(in[0], 0);
        dup2(out[1], 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(VPRINTER_PROGRAM));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        execv(VPRINTER_PROGRAM, argv.data());
        // Reached only if exec failed. _exit skips the exit handlers and stdio buffers inherited
        // from the test program, which would otherwise run or be written twice.
        _exit(127);
    }
    // The parent gives up the child's ends. While it held the writing end of the output pipe, the
    // child's death would never show as end of file in ReadLine.
    close(in[0]);
    close(out[1]);
    toChild_ = in[1];
    fromChild_ = out[0];
    // The program's first line names its device. If exec failed, the pipe closes instead and this
    // throws.
    device_ = ReadLine();
    if (device_.rfind("/dev/", 0) != 0 && device_.rfind("tcp:", 0) != 0)
        throw std::runtime_error("virtual printer gave no device: " + device_);
}

// Shuts down in order: end of input first, then a wait of up to 500 rounds of 10 ms, about five
// seconds, then SIGKILL. The output pipe stays open until last, so a printer still writing as it
// ends has a reader. After AwaitExit has collected the process, pid_ is -1 and the wait is
// skipped.
SerialPrinter::~SerialPrinter() {
    if (toChild_ >= 0)
        close(toChild_); // end of input ends the printer
    if (pid_ > 0) {
        int status = 0;
        for (int i = 0; i < 500 && waitpid(pid_, &status, WNOHANG) == 0; ++i) {
            pollfd none{};
            poll(&none, 0, 10);
            if (i == 499) {
                kill(pid_, SIGKILL);
                // A killed process still has to be collected, or it would remain as a zombie while
                // the test program runs.
                waitpid(pid_, &status, 0);
            }
        }
    }
    if (fromChild_ >= 0)
        close(fromChild_);
}

void SerialPrinter::Signal(int sig) {
    if (pid_ > 0)
        kill(pid_, sig);
}

// Polls every 5 ms without blocking in waitpid, so the limit can be kept. After a timeout the
// process is still owned and AwaitExit may be called again; if it was collected earlier, the call
// returns at once with about 0.
int64_t SerialPrinter::AwaitExit(int limitMs) {
    const auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - t0)
            .count();
    };
    while (pid_ > 0) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // The system may reuse the number once the process is collected. Forgetting it keeps
            // Signal and the destructor from hitting a stranger.
            pid_ = -1;
            return elapsed();
        }
        if (elapsed() >= limitMs)
            return -1;
        pollfd none{};
        poll(&none, 0, 5);
    }
    return elapsed();
}

// Bounded: a printer that stops talking fails the test instead of hanging it.
std::string SerialPrinter::ReadLine() {
    // Looks in the buffer before reading, because one read may bring several lines or part of one.
    // With "ok\nok 5\n" buffered, this call returns "ok" and the next returns "ok 5" without
    // touching the pipe.
    for (;;) {
        const size_t eol = buffered_.find('\n');
        if (eol != std::string::npos) {
            std::string line = buffered_.substr(0, eol);
            buffered_.erase(0, eol + 1);
            return line;
        }
        pollfd p{fromChild_, POLLIN, 0};
        // The ten seconds apply to each wait for more bytes, not to the whole line.
        if (poll(&p, 1, 10000) <= 0)
            throw std::runtime_error("virtual printer does not answer");
        char buf[256];
        const ssize_t n = read(fromChild_, buf, sizeof buf);
        if (n <= 0)
            throw std::runtime_error("virtual printer has gone");
        buffered_.append(buf, static_cast<size_t>(n));
    }
}

// Answers carry no tag, so they are matched to commands by order alone. A command has to be
// answered by exactly one line, or the following calls would read the wrong answers.
std::string SerialPrinter::Command(const std::string& line) {
    const std::string text = line + "\n";
    if (write(toChild_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot command the virtual printer");
    return ReadLine();
}

// Shared by the tests and the benchmarks, so it reports by throwing; a test
// fails on the exception like on an assertion.
void SerialPrinter::Expect(const std::string& line) {
    // The match is exact: "ok 5" throws too, so commands that return a value go through Command
    // and parse it themselves.
    const std::string answer = Command(line);
    if (answer != "ok")
        throw std::runtime_error("virtual printer answered \"" + answer + "\" to " + line);
}

void SerialPrinter::Sync() {
    Expect("sync");
}

// Returns the same way whether the bytes came or the time ran out; the caller has to check the
// buffer itself.
void AwaitInput(SerialService& comm, int64_t count) {
    // Shorter than most waits: some answers are thrown away unread, and a
    // test then waits for bytes that never come.
    AwaitReal([&] { return comm.InBufferCount() >= count; }, 5000);
}

// The condition is tested before the clock, so one that already holds returns true without
// sleeping, even with a limit of 0, and it gets one more look after the last sleep.
bool AwaitReal(const std::function<bool()>& done, int limitMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= until)
            return false;
        pollfd none{};
        poll(&none, 0, 1);
    }
    return true;
}

int64_t SerialPrinter::AnswerBytesSent() {
    const std::string answer = Command("answered");
    long long n = 0;
    if (std::sscanf(answer.c_str(), "ok %lld", &n) != 1)
        throw std::runtime_error("virtual printer answered \"" + answer + "\" to answered");
    return n;
}

std::vector<uint8_t> SerialPrinter::Nv(uint32_t address, size_t length) {
    TempDir dir;
    const std::string file = dir.path() + "/nv.bin";
    Expect("dump " + file + " " + HexNumber(address) + " " + HexNumber(length));
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
}

void SerialPrinter::LoadNv(uint32_t address, const std::vector<uint8_t>& bytes) {
    TempDir dir;
    const std::string file = dir.path() + "/nv.bin";
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the printer is told to load the file.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    Expect("load " + file + " " + HexNumber(address));
}

PrinterCounts SerialPrinter::Counts() {
    const std::string answer = Command("counts");
    PrinterCounts c;
    // The labels are matched as well as the numbers. A renamed or reordered label stops the scan
    // early, fewer than 8 values are converted, and the call throws instead of returning mixed-up
    // counts.
    if (std::sscanf(answer.c_str(),
                    "ok received %ld writes %ld reads %ld clears %ld refused-clears %ld "
                    "old-commands %ld lost-bytes %ld dropped-answer-bytes %ld",
                    &c.received, &c.writes, &c.reads, &c.clears, &c.refusedClears, &c.oldCommands,
                    &c.lostBytes, &c.droppedAnswerBytes) != 8)
        throw std::runtime_error("virtual printer answered \"" + answer + "\" to counts");
    return c;
}

void SerialPrinter::SetAnswering(Answering how) {
    // Indexed by the enum's value, so the words follow its order: Unended is 2 and sends "answer
    // unended".
    static const char* const kWords[] = {"full", "empty", "unended"};
    Expect(std::string("answer ") + kWords[static_cast<int>(how)]);
}

std::string HexNumber(uint64_t n) {
    char text[24];
    std::snprintf(text, sizeof text, "%llXh", static_cast<unsigned long long>(n));
    return text;
}

std::string Hex(const std::vector<uint8_t>& bytes) {
    return HexText(bytes.data(), bytes.size());
}

// Address and length are split low byte first: 590 bytes (24Eh) at 6000h give "1C673300"
// "00600000" "4E02". The data bytes are not included; the caller appends them.
std::string WriteCommand(uint32_t address, int length) {
    return Hex({0x1C, 0x67, 0x33, 0x00, static_cast<uint8_t>(address),
                static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address >> 16),
                static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(length),
                static_cast<uint8_t>(length >> 8)});
}

// Port 0 in the zeroed address lets the system choose, and getsockname reads the choice back. The
// socket never listens and is closed before the return, so a connection to the port is refused as
// long as nobody else takes it.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    const bool bound = bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
                       getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0;
    close(fd);
    if (!bound)
        throw std::runtime_error("no loopback port");
    return ntohs(addr.sin_port);
}

std::vector<uint8_t> Bytes(const std::string& hex) {
    std::vector<uint8_t> out;
    // Takes whole pairs only: a last single digit is dropped, so "ABC" gives one byte, AB.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(HexByteAt(hex, i / 2));
    return out;
}

} // namespace quillet::test
