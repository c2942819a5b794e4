// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transfers both programs run, without a window: write, clear, read,
// verify and keeping the other font. Driven a step at a time, so that the
// dialogs put their labels, pauses and STOP between the steps and the command
// line its progress and report. The read commands are built here and only
// here, and what counts as read back is decided here, per purpose.
#include "base/Host.h"
#include "link/LinkFailure.h"
#include "link/PrinterLink.h"
#include "nvmem/NvCommands.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace quillet {

struct Program;

// What an answer is taken for.
enum class ReadPurpose {
    // Read data: the rule of the upload, a framed answer shorter than the
    // frame taken with zeros for the bytes left out.
    Read,
    // Verify and keeping the other font: only a whole frame (5Fh, exactly
    // the glyph's bytes, 00h) has come back; anything else has not.
    Verify,
    Keep,
};

// Whether the answer is one whole frame for a glyph of `glyphBytes` bytes.
bool WholeFrame(std::string_view answer, int glyphBytes);

// What the answer says of the glyph the cell of `slot` in `font` holds, read
// for `purpose`; the cell is left as it is. Verify compares the bytes NV
// memory holds with those a write sends.
ReadBack JudgeAnswer(const Program& program, int slot, int font, std::string_view answer,
                     ReadPurpose purpose);

// Takes an answer into the cell when it counts as read back for `purpose`
// (as ConvertAnswer does); otherwise clears the cell's EditMark and keeps its
// dots. Whether it was taken.
bool TakeAnswer(Program& program, int slot, int font, std::string_view answer, ReadPurpose purpose);

// A read that gives no byte at all to this many read commands in a row, at
// the quick pace, ends.
inline constexpr int kSilentCodes = 3;

class NvTransfer {
public:
    // Over the link the settings choose.
    NvTransfer(Program& program, Host& host);
    // Over the given link (tests, and a caller that keeps one).
    NvTransfer(Program& program, Host& host, std::unique_ptr<PrinterLink> link);
    ~NvTransfer();
    NvTransfer(const NvTransfer&) = delete;
    NvTransfer& operator=(const NvTransfer&) = delete;

    std::string Device() const { return link_->Device(); }

    // Takes the port; a port that cannot be used is raised as LinkFailure and
    // leaves SendError set. Repeating it while begun does nothing.
    void Begin();
    // Gives the port back, flow control as configured; never fails.
    void End() noexcept;

    // One header, command or glyph; leaves reading (flow control back on).
    void Send(std::string_view hex);
    void SendHeader();
    void SendGlyph(int slot, int font);
    void SendClear();
    // Waits until the bytes sent have left the PC; false (and SendError) when
    // they have not within the wait time.
    bool Drain();

    // Takes the link into reading (no flow control, what the printer still
    // had to say dropped); the first Ask of a run does it if not done.
    void StartReading();
    // Asks for the glyph of `slot` in `font` and returns the answer as hex
    // text. The first read of a run takes the link into reading. At the
    // quick pace an answer that came back shorter than its frame is asked
    // for once more, and a printer that gives no byte at all to
    // kSilentCodes commands in a row ends the run (Silenced()).
    std::string Ask(int slot, int font, AnswerPace pace);
    // The address of a slot's glyph: Font-B's follow Font-A's 128.
    uint32_t AddressOf(int slot, int font) const;

    // No byte at all came to kSilentCodes read commands in a row.
    bool Silenced() const { return silent_ >= kSilentCodes; }
    // The transfer cannot go on: stopped, failed, or silenced.
    bool Ended() const;
    // Why it cannot go on (Kind::None while it can).
    LinkFault Fault() const;
    // A link failure raised by the port, as a fault of this link.
    LinkFault FaultOf(const LinkFailure& failure) const;

private:
    Program& p_;
    Host& host_;
    std::unique_ptr<PrinterLink> link_;
    bool begun_ = false;
    bool reading_ = false;
    int silent_ = 0;
};

} // namespace quillet
