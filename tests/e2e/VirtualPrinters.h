#pragma once
// The virtual printer's two fronts, driven from a test.
#include "base/Program.h"

#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quillet::test {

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
    std::vector<uint8_t> Nv(uint32_t address, size_t length) const;
    void LoadNv(uint32_t address, const std::vector<uint8_t>& bytes) const;
    void QueueAnswer(const std::vector<uint8_t>& bytes) const;
    int64_t BytesReceived() const;
    int64_t PortCalls() const;
    int64_t StrayCalls() const;
    int Control() const;
    bool InCompatMode() const;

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
    std::vector<uint8_t> Nv(uint32_t address, size_t length);
    void LoadNv(uint32_t address, const std::vector<uint8_t>& bytes);

private:
    // Sends a command that must answer "ok".
    void Expect(const std::string& line);
    std::string ReadLine();
    pid_t pid_ = -1;
    int toChild_ = -1, fromChild_ = -1;
    std::string buffered_;
    std::string device_;
};

// Bytes as upper-case hex text.
std::string Hex(const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Bytes(const std::string& hex);
// The NV write command (FS g 3) for `length` bytes at `address`, as hex text.
std::string WriteCommand(uint32_t address, int length);

} // namespace quillet::test
