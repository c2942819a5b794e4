// SPDX-License-Identifier: GPL-3.0-or-later
#include "PrinterModel.h"

#include <algorithm>
#include <cstring>

namespace vprinter {

// Runs the printer's side of the NV commands one byte at a time. Feed keeps its place in a command
// between calls, gathers the parameters in collected_ and hands them to Command, which either sets
// up the write whose data bytes Feed then stores in nv_, or queues a read's answer in answer_.
// Since the state outlives each call, a command may arrive split at any byte.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

bool ParseClearBlock(std::string_view hex, std::array<uint8_t, 20>& block) {
    if (hex.size() != 2 * block.size())
        return false;
    // Decoding into a local array leaves the caller's block untouched when a bad digit turns up
    // halfway.
    std::array<uint8_t, 20> read{};
    for (size_t i = 0; i < read.size(); ++i) {
        const int high = HexValue(hex[2 * i]), low = HexValue(hex[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        read[i] = static_cast<uint8_t>(high << 4 | low);
    }
    block = read;
    return true;
}

PrinterModel::PrinterModel(size_t nvSize) : nv_(nvSize, 0) {}

void PrinterModel::Reset() {
    std::fill(nv_.begin(), nv_.end(), 0);
    answer_.clear();
    // Idle is enough to abandon a half-read command: count_, function_, address_ and remaining_
    // are set again before any state uses them.
    state_ = State::Idle;
    silent = false;
    answering = Answering::Full;
    answerPauseAfter = 0;
    answerPauseMs = 0;
    clearBlock = kDefaultClearBlock;
    bytesReceived = writeCommands = readCommands = clearCommands = refusedClears = lostBytes = 0;
    oldCommands = 0;
    droppedAnswerBytes = 0;
}

size_t PrinterModel::QueueAnswer(const uint8_t* bytes, size_t count) {
    // The inner min keeps the subtraction from wrapping should the queue already be over the
    // limit.
    const size_t room = kAnswerQueueLimit - std::min(kAnswerQueueLimit, answer_.size());
    const size_t taken = std::min(room, count);
    answer_.insert(answer_.end(), bytes, bytes + taken);
    droppedAnswerBytes += count - taken;
    return taken;
}

size_t PrinterModel::ReadNv(uint32_t address, uint8_t* out, size_t len) const {
    if (address >= nv_.size())
        return 0;
    // The check above keeps this subtraction from wrapping: with 0x40000 bytes of memory, 8 bytes
    // asked for at 0x3FFFE give 2.
    const size_t n = std::min(len, nv_.size() - address);
    std::memcpy(out, nv_.data() + address, n);
    return n;
}

size_t PrinterModel::WriteNv(uint32_t address, const uint8_t* in, size_t len) {
    if (address >= nv_.size())
        return 0;
    const size_t n = std::min(len, nv_.size() - address);
    std::memcpy(nv_.data() + address, in, n);
    return n;
}

void PrinterModel::Feed(uint8_t b) {
    ++bytesReceived;
    switch (state_) {
    case State::Idle:
        if (b == 0x1C)
            state_ = State::Fs;
        else if (b == 0x1B)
            state_ = State::Esc;
        return;
    case State::Fs:
        state_ = State::Idle;
        if (b == 0x67)
            state_ = State::FsG;
        else
            Refeed(b);
        return;
    case State::FsG:
        state_ = State::Idle;
        if (b >= 0x31 && b <= 0x34) {
            function_ = b;
            count_ = 0;
            state_ = State::Params;
        } else {
            Refeed(b);
        }
        return;
    case State::Params:
        collected_[count_++] = b;
        if (count_ == 7)
            Command();
        return;
    case State::WriteData:
        // Bytes beyond the memory are still consumed as data, so they cannot be mistaken for
        // commands.
        if (address_ < nv_.size())
            nv_[address_] = b;
        else
            ++lostBytes;
        ++address_;
        // Command enters this state only with a length above zero, so the decrement cannot wrap.
        if (--remaining_ == 0)
            state_ = State::Idle;
        return;
    case State::Esc:
        state_ = State::Idle;
        if (b == 0x5A) {
            count_ = 0;
            state_ = State::ClearBlock;
        } else {
            Refeed(b);
        }
        return;
    case State::ClearBlock:
        collected_[count_++] = b;
        if (count_ == clearBlock.size()) {
            state_ = State::Idle;
            // Compared only once all 20 bytes are in, so a wrong block is swallowed whole rather
            // than parsed.
            if (std::equal(clearBlock.begin(), clearBlock.end(), collected_)) {
                std::fill(nv_.begin(), nv_.end(), 0);
                ++clearCommands;
            } else {
                ++refusedClears;
            }
        }
        return;
    }
}

// A byte that broke off a prefix may itself start a command.
void PrinterModel::Refeed(uint8_t b) {
    // Feed counts the byte a second time, so one is taken off first. Callers set Idle beforehand,
    // which ends the recursion after one step: in 1C 1C 67 the second 1C opens a new prefix.
    --bytesReceived;
    Feed(b);
}

// collected_: m, a1..a4 (low first), nL, nH.
void PrinterModel::Command() {
    state_ = State::Idle;
    if (collected_[0] != 0x00)
        return;
    // Parameters 00 34 12 00 give address 0x123400.
    address_ = uint64_t{collected_[1]} | uint64_t{collected_[2]} << 8 |
               uint64_t{collected_[3]} << 16 | uint64_t{collected_[4]} << 24;
    const uint32_t length = uint32_t{collected_[5]} | uint32_t{collected_[6]} << 8;
    if (function_ == 0x31 || function_ == 0x32)
        ++oldCommands;
    if (function_ == 0x31 || function_ == 0x33) {
        ++writeCommands;
        remaining_ = length;
        if (remaining_ > 0)
            state_ = State::WriteData;
        return;
    }
    ++readCommands;
    if (silent)
        return;
    // Only what fits in the queue is worked out: a host that never reads
    // costs the printer nothing but the count of what it dropped.
    const size_t body = answering == Answering::Empty ? 0 : length;
    // A length of 16 makes 18 bytes in full, 2 when empty and 17 when unended.
    const size_t total = 1 + body + (answering == Answering::Unended ? 0 : 1);
    const size_t room = kAnswerQueueLimit - std::min(kAnswerQueueLimit, answer_.size());
    const size_t taken = std::min(room, total);
    droppedAnswerBytes += total - taken;
    for (size_t k = 0; k < taken; ++k) {
        // At k = 0 this may wrap, but the 5Fh is chosen before it is used; k = 1 reads address_
        // itself.
        const uint64_t at = address_ + k - 1;
        // Addresses past the memory read as 00h, so the answer keeps the length asked for.
        answer_.push_back(k == 0 ? 0x5F : k > body ? 0x00 : at < nv_.size() ? nv_[at] : 0x00);
    }
}

} // namespace vprinter
