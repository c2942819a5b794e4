// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace vprinter {

// Answers one-line text commands that inspect and change a PrinterModel. HandleCommand picks the
// command by the first word, reads its arguments with ParseHex where they are hexadecimal, and has
// InsideNv check a range before showing memory. Its dump and load go out through the functions in
// CommandFiles; DumpFile and LoadFile move bytes between a file and the model's memory and check
// the range themselves.
bool ParseHex(std::string_view text, unsigned long& value) {
    // Just one of the two marks is taken off: in "0x10h" the h is left among the digits.
    if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    else if (!text.empty() && (text.back() == 'h' || text.back() == 'H'))
        text.remove_suffix(1);
    if (text.empty())
        return false;
    unsigned long long v = 0;
    for (char c : text) {
        const int d = HexValue(c);
        if (d < 0)
            return false;
        v = v * 16 + static_cast<unsigned>(d);
        // Checked after each digit, so v is at most FFFFFFFFh before the next multiplication and
        // cannot overflow 64 bits.
        if (v > 0xFFFFFFFFull)
            return false;
    }
    value = static_cast<unsigned long>(v);
    return true;
}

bool InsideNv(const PrinterModel& model, unsigned long address, unsigned long length) {
    const size_t size = model.Nv().size();
    // The first test keeps the subtraction from wrapping, where address + length could overflow.
    // In a memory of 1000h bytes, a stretch at FF0h may be 10h long but not 11h, and at 1000h only
    // length 0 passes.
    return address <= size && length <= size - address;
}

// Reads no more than fits from the address on: a device that never ends
// (/dev/zero) or a huge file is refused, not swallowed.
bool LoadFile(PrinterModel& model, const std::string& path, unsigned long address) {
    if (!InsideNv(model, address, 0))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    const size_t room = model.Nv().size() - address;
    // The extra byte tells a file that just fits from one that is too long: with room for 100,
    // getting 101 bytes means refusal before the model is written.
    std::vector<uint8_t> bytes(room + 1);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const size_t got = static_cast<size_t>(in.gcount());
    // A file shorter than the buffer sets eof and fail, which is normal here, so only bad() counts
    // as a read error.
    if (got > room || in.bad())
        return false;
    model.WriteNv(static_cast<uint32_t>(address), bytes.data(), got);
    return true;
}

bool DumpFile(const PrinterModel& model, const std::string& path, unsigned long address,
              unsigned long length) {
    // Checked before the file is opened, because opening with trunc empties a file already there.
    if (!InsideNv(model, address, length))
        return false;
    std::vector<uint8_t> bytes(length);
    bytes.resize(model.ReadNv(static_cast<uint32_t>(address), bytes.data(), length));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

namespace {

std::string ShowText(const PrinterModel& model, unsigned long address, unsigned long length) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text = "ok ";
    for (unsigned long i = 0; i < length; ++i) {
        // The range is not checked here; the caller must have passed it through InsideNv.
        const uint8_t b = model.Nv()[address + i];
        text += kDigits[b >> 4];
        text += kDigits[b & 15];
    }
    return text;
}

} // namespace

// Returns true for a command it knows even when the answer is an error. False, with `answer` and
// `quit` untouched, means an unknown word or a blank line.
bool HandleCommand(PrinterModel& model, const CommandFiles& files, const std::string& line,
                   std::string& answer, bool& quit) {
    std::istringstream in(line);
    std::string cmd;
    in >> cmd;
    auto number = [&](unsigned long& v) {
        std::string t;
        return static_cast<bool>(in >> t) && ParseHex(t, v);
    };
    if (cmd == "quit" || cmd == "stop") {
        quit = true;
        answer = "ok";
    } else if (cmd == "received") {
        answer = "ok " + std::to_string(model.bytesReceived);
    } else if (cmd == "counts") {
        const std::pair<const char*, uint64_t> counts[] = {
            {"received", model.bytesReceived},
            {"writes", model.writeCommands},
            {"reads", model.readCommands},
            {"clears", model.clearCommands},
            {"refused-clears", model.refusedClears},
            {"old-commands", model.oldCommands},
            {"lost-bytes", model.lostBytes},
            {"dropped-answer-bytes", model.droppedAnswerBytes}};
        answer = "ok";
        for (const auto& [label, n] : counts)
            answer += std::string(" ") + label + " " + std::to_string(n);
    } else if (cmd == "answer") {
        using A = PrinterModel::Answering;
        std::string how;
        in >> how;
        if (how == "full")
            model.answering = A::Full;
        else if (how == "empty")
            model.answering = A::Empty;
        else if (how == "unended")
            model.answering = A::Unended;
        else
            return answer = "error answer needs full, empty or unended", true;
        answer = "ok";
    } else if (cmd == "pause") {
        unsigned long after = 0;
        long ms = -1;
        // Both numbers are decimal, unlike the addresses: "pause 10 500" asks for half a second
        // after ten bytes. The model changes only once both have passed.
        if (!(in >> after >> ms) || ms < 0 || ms > 600000)
            return answer = "error pause needs a byte count and milliseconds", true;
        model.answerPauseAfter = after;
        model.answerPauseMs = ms;
        answer = "ok";
    } else if (cmd == "silent") {
        std::string v;
        in >> v;
        if (v != "0" && v != "1")
            return answer = "error silent needs 0 or 1", true;
        model.silent = v == "1";
        answer = "ok";
    } else if (cmd == "clearblock") {
        std::string hex;
        if (!(in >> hex) || !ParseClearBlock(hex, model.clearBlock))
            return answer = "error clearblock needs 40 hexadecimal digits", true;
        answer = "ok";
    } else if (cmd == "show") {
        unsigned long address = 0, length = 0;
        if (!number(address) || !number(length))
            return answer = "error show needs a hexadecimal address and length", true;
        if (length > kShowLimit || !InsideNv(model, address, length))
            return answer = "error show reaches beyond the memory or 1000h bytes", true;
        answer = ShowText(model, address, length);
    } else if (cmd == "dump" || cmd == "load") {
        std::string file;
        unsigned long address = 0, length = 0;
        // The file name ends at the first blank, so a path with spaces cannot be given.
        if (!(in >> file) || !number(address) || (cmd == "dump" && !number(length)))
            return answer = "error " + cmd + " needs a file and hexadecimal numbers", true;
        // A function left unset gives an error answer instead of throwing bad_function_call.
        const bool done = cmd == "dump" ? files.dump && files.dump(file, address, length)
                                        : files.load && files.load(file, address);
        answer = done ? "ok" : "error " + cmd + " " + file + " (outside the memory or unreadable)";
    } else {
        return false;
    }
    return true;
}

} // namespace vprinter
