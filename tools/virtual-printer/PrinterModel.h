// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The emulated printer behind both fronts: NV user memory and the command
// parser for NV write, read and clear. Bytes that form no NV command are
// taken as print data and only counted.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>
#include <vector>

namespace vprinter {

// The parameter block a printer of this family checks after ESC Z before it
// erases its NV user memory, unless it is told to expect another.
inline constexpr std::array<uint8_t, 20> kDefaultClearBlock{
    0x4E, 0x56, 0x55, 0x53, 0x45, 0x52, 0x2D, 0x43, 0x4C, 0x45,
    0x41, 0x52, 0x00, 0x01, 0x00, 0x00, 0xA5, 0x5A, 0xC3, 0x3C};

// A printer holds only so much it has yet to send; what a host never reads
// beyond this is dropped (and counted), never queued without end.
inline constexpr size_t kAnswerQueueLimit = size_t{1} << 17;

// The value of one hexadecimal digit (either case), or -1.
int HexValue(char c);

// Reads exactly 40 hexadecimal digits (either case) into a clear block.
bool ParseClearBlock(std::string_view hex, std::array<uint8_t, 20>& block);

class PrinterModel {
public:
    explicit PrinterModel(size_t nvSize = 0x40000);

    // One byte from the host.
    void Feed(uint8_t byte);

    // Bytes the printer has to send back, oldest first.
    std::deque<uint8_t>& Answer() { return answer_; }
    const std::deque<uint8_t>& Answer() const { return answer_; }
    // Queues answer bytes up to the limit; returns how many were queued.
    size_t QueueAnswer(const uint8_t* bytes, size_t count);

    std::vector<uint8_t>& Nv() { return nv_; }
    const std::vector<uint8_t>& Nv() const { return nv_; }

    // Copies min(len, what lies inside the memory) bytes; returns the count.
    size_t ReadNv(uint32_t address, uint8_t* out, size_t len) const;
    size_t WriteNv(uint32_t address, const uint8_t* in, size_t len);

    // Back to a fresh printer: memory empty, default clear block, no faults.
    void Reset();

    // A printer that never answers a read command.
    bool silent = false;
    // How a read command is answered: in full (5Fh, the bytes asked for, 00h),
    // as 5Fh 00h only (a printer that holds nothing there), or without the
    // closing 00h (an answer cut short).
    enum class Answering { Full, Empty, Unended };
    Answering answering = Answering::Full;
    // An answer to a read command that stops for `answerPauseMs` after its
    // first `answerPauseAfter` bytes, as a printer behind a network or a USB
    // adapter may; 0 bytes: answers come without a pause. The fronts that
    // pace their answers honour it.
    size_t answerPauseAfter = 0;
    long answerPauseMs = 0;
    // The block ESC Z must carry for the clear to go ahead.
    std::array<uint8_t, 20> clearBlock = kDefaultClearBlock;

    uint64_t bytesReceived = 0;
    uint64_t writeCommands = 0, readCommands = 0, clearCommands = 0;
    uint64_t oldCommands = 0;        // FS g 1 and FS g 2
    uint64_t refusedClears = 0;      // ESC Z with a wrong parameter block
    uint64_t lostBytes = 0;          // NV writes outside the memory
    uint64_t droppedAnswerBytes = 0; // answers beyond the queue limit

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
    // Wide enough that a write running past 4 GiB never wraps to address 0.
    uint64_t address_ = 0;
    uint32_t remaining_ = 0;
};

} // namespace vprinter
