#pragma once
// The emulated printer behind both fronts: NV user memory and the command
// parser for NV write, read and clear. Bytes that form no NV command are
// taken as print data and only counted.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace vprinter {

class PrinterModel {
public:
    explicit PrinterModel(size_t nvSize = 0x40000);

    // One byte from the host.
    void Feed(uint8_t byte);

    // Bytes the printer has to send back, oldest first.
    std::deque<uint8_t>& Answer() { return answer_; }
    const std::deque<uint8_t>& Answer() const { return answer_; }

    std::vector<uint8_t>& Nv() { return nv_; }
    const std::vector<uint8_t>& Nv() const { return nv_; }

    // Copies min(len, what lies inside the memory) bytes; returns the count.
    size_t ReadNv(uint32_t address, uint8_t* out, size_t len) const;
    size_t WriteNv(uint32_t address, const uint8_t* in, size_t len);

    void Reset();

    // A printer that never answers a read command.
    bool silent = false;

    uint64_t bytesReceived = 0;
    uint64_t writeCommands = 0, readCommands = 0, clearCommands = 0;
    uint64_t refusedClears = 0; // ESC Z with a wrong parameter block
    uint64_t lostBytes = 0;     // NV writes outside the memory

private:
    enum class State { Idle, Fs, FsG, Params, WriteData, Esc, ClearBlock };
    void Command();
    void Refeed(uint8_t byte);

    std::vector<uint8_t> nv_;
    std::deque<uint8_t> answer_;
    State state_ = State::Idle;
    uint8_t function_ = 0;
    uint8_t collected_[20] = {};
    size_t count_ = 0;
    uint32_t address_ = 0;
    uint32_t remaining_ = 0;
};

} // namespace vprinter
