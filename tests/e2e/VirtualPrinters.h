// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The virtual printer's two fronts, driven from a test.
#include "base/Program.h"
#include "link/SerialService.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillet::test {

// What a printer has counted since it started.
struct PrinterCounts {
    int64_t received = 0, writes = 0, reads = 0, clears = 0, refusedClears = 0, oldCommands = 0,
            lostBytes = 0, droppedAnswerBytes = 0;
};

// How a printer answers read commands (PrinterModel::Answering).
enum class Answering { Full = 0, Empty = 1, Unended = 2 };

// The emulated parallel port library, loaded once more by the test to reach
// its control functions. Resets the printer on construction.
class ParallelPrinter {
public:
    ParallelPrinter();
    ~ParallelPrinter();
    ParallelPrinter(const ParallelPrinter&) = delete;
    ParallelPrinter& operator=(const ParallelPrinter&) = delete;

    // Binds the program's port access to the emulated port.
    void Attach(Program& program) const;

    void SetBase(int base) const;
    void SetFaults(int faults) const;
    void SetDelays(int busyReads, int ackReads, int reverseReads) const;
    // SELECT in answer to the nibble-mode request: low as IEEE 1284 has it
    // (the default), high as some older printers answer.
    void SetXFlag(bool high) const;
    void SetClearBlock(const std::vector<uint8_t>& block) const;
    std::vector<uint8_t> Nv(uint32_t address, size_t length) const;
    void LoadNv(uint32_t address, const std::vector<uint8_t>& bytes) const;
    void QueueAnswer(const std::vector<uint8_t>& bytes) const;
    int64_t BytesReceived() const;
    int64_t PortCalls() const;
    int64_t StatusReads() const;
    PrinterCounts Counts() const;
    void SetAnswering(Answering how) const;
    // Answers come `delayMs` of real time after their command; with
    // `pauseAfter` > 0 each stops for `pauseMs` after that many bytes.
    void SetAnswerTiming(int delayMs, int pauseAfter, int pauseMs) const;
    int64_t RefusedStrobes() const;
    int64_t StrayCalls() const;
    int Control() const;
    bool InCompatMode() const;

    // The emulated registers themselves, as a driver in the kernel reaches them.
    using InpBFn = int32_t (*)(int32_t);
    using OutBFn = int32_t (*)(int32_t, int32_t);
    InpBFn RegisterIn() const;
    OutBFn RegisterOut() const;

private:
    template <typename F> F Fn(const char* name) const;
    void* handle_ = nullptr;
};

// The printer as a child process: on a pseudo-terminal, or with "--tcp 0"
// among its arguments on a loopback network port (Device() is then
// "tcp:127.0.0.1:PORT").
class SerialPrinter {
public:
    explicit SerialPrinter(const std::vector<std::string>& args = {});
    ~SerialPrinter();
    SerialPrinter(const SerialPrinter&) = delete;
    SerialPrinter& operator=(const SerialPrinter&) = delete;

    const std::string& Device() const { return device_; }
    // One command line; returns the answer line.
    std::string Command(const std::string& line);
    // Waits until the printer has taken every byte written so far.
    void Sync();
    // Bytes of answers put on the line so far, once every byte sent so far
    // is taken.
    int64_t AnswerBytesSent();
    std::vector<uint8_t> Nv(uint32_t address, size_t length);
    void LoadNv(uint32_t address, const std::vector<uint8_t>& bytes);
    PrinterCounts Counts();
    void SetAnswering(Answering how);
    // Sends the process a signal (SIGTERM: the system's request to end).
    void Signal(int sig);
    // Waits, at most `limitMs` of real time, for the process to end: the
    // milliseconds it took, or -1 while it still runs.
    int64_t AwaitExit(int limitMs);

private:
    // Sends a command that must answer "ok".
    void Expect(const std::string& line);
    std::string ReadLine();
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffered_;
    std::string device_;
};

// The system service with the printer's ready line under the test's control:
// a pseudo-terminal has no modem lines of its own (it holds DSR).
class DsrScript final : public SerialService {
public:
    explicit DsrScript(std::shared_ptr<SerialService> inner) : inner_(std::move(inner)) {}
    std::function<bool()> dsr = [] { return true; };
    int dsrReads = 0;
    int innerNotHeld = 0; // times the pseudo-terminal itself said DSR was off
    int64_t outputBytes = 0;

    void SetCommPort(int port) override { inner_->SetCommPort(port); }
    int CommPort() const override { return inner_->CommPort(); }
    void SetSettings(const std::string& s) override { inner_->SetSettings(s); }
    std::string Settings() const override { return inner_->Settings(); }
    void SetHandshaking(int mode) override { inner_->SetHandshaking(mode); }
    int Handshaking() const override { return inner_->Handshaking(); }
    bool PortOpen() const override { return inner_->PortOpen(); }
    void SetPortOpen(bool open) override { inner_->SetPortOpen(open); }
    int InBufferCount() override { return inner_->InBufferCount(); }
    void SetInBufferCount(int n) override { inner_->SetInBufferCount(n); }
    int OutBufferCount() override { return inner_->OutBufferCount(); }
    void SetOutBufferCount(int n) override { inner_->SetOutBufferCount(n); }
    void Output(std::span<const uint8_t> bytes) override {
        outputBytes += static_cast<int64_t>(bytes.size());
        inner_->Output(bytes);
    }
    int Input() override { return inner_->Input(); }
    bool DSRHolding() override {
        ++dsrReads;
        if (!inner_->DSRHolding())
            ++innerNotHeld;
        return dsr();
    }
    void UseDevices(const std::array<std::string, 4>* d) override { inner_->UseDevices(d); }
    void SetOpenTimeout(int ms) override { inner_->SetOpenTimeout(ms); }
    bool WaitInput(int ms) override { return inner_->WaitInput(ms); }
    void WaitOutput(int ms) override { inner_->WaitOutput(ms); }
    // False: the device never reports its bytes sent (a printer that stalls
    // with the last of them still in the adapter).
    bool drains = true;
    bool Drain(int ms) override { return inner_->Drain(ms) && drains; }

private:
    std::shared_ptr<SerialService> inner_;
};

// The printer's answer crosses the kernel on its own time: waits, bounded,
// until the receive buffer holds `count` bytes.
void AwaitInput(SerialService& comm, int64_t count);
// Waits until `done` holds or `limitMs` of real time have passed (generous
// by default: another process may not be scheduled for a while on a busy
// machine); whether it held.
bool AwaitReal(const std::function<bool()>& done, int limitMs = 20000);

// Bytes as upper-case hex text.
std::string Hex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Bytes(const std::string& hex);
// A number as the virtual printer's commands take it: "6000h".
std::string HexNumber(uint64_t n);
// The NV write command (FS g 3) for `length` bytes at `address`, as hex text.
std::string WriteCommand(uint32_t address, int length);
// A loopback port nothing listens on: a network printer that refuses.
int FreePort();

} // namespace quillet::test
