// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The transfers both programs run, without a window: write, clear, read,
// verify and keeping the other font, each run whole here, glyph loop, pauses
// and STOP included. The caller is told what happens through a
// TransferWatch and renders it: the dialogs with their labels, the command
// line with its progress and report. The read commands are built here and
// only here, an answer is framed here (by its length and the wait time,
// never by a pause alone), and what counts as read back is decided here, per
// purpose.
#include "base/Host.h"
#include "link/LinkFailure.h"
#include "link/PrinterLink.h"
#include "nvmem/NvCommands.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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

// How an answer is waited for.
enum class AnswerPace {
    // The window program's documented pace: the link's pause, a look at what
    // has come, the link's pause after it.
    Documented,
    // Each command as soon as the answer before it is whole.
    Quick,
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

// The fonts of the model in use, Font-A first.
std::vector<int> ModelFonts(const Program& program);

// What a run tells its caller as it goes; each has a default that does nothing.
class TransferWatch {
public:
    virtual ~TransferWatch() = default;
    // A pass over the glyphs of `font` begins.
    virtual void FontBegins(int /*font*/) {}
    // The run has come to `slot` of `font`; `done` of the run's `total`
    // glyphs are behind it. Pending events run right after.
    virtual void GlyphBegins(int /*font*/, int /*slot*/, int /*done*/, int /*total*/) {}
    // What a glyph's answer was found to be, for the run's purpose.
    virtual void GlyphJudged(int /*font*/, int /*slot*/, ReadBack /*result*/) {}
};

// Which glyphs a read asks for: the fonts in order, the codes from..to of
// each (slots 0..127).
struct GlyphRange {
    std::vector<int> fonts;
    int from = 0, to = 127;
};

// One answer per font and code (index 128 x font + slot), as hex text; empty
// where nothing was asked or nothing came.
using AnswerBuffer = std::array<std::string, 256>;

// What a read, verify or keep run found.
struct ReadResult {
    AnswerBuffer answers;
    // Per font, in code order: glyphs whose answer differs from the cell,
    // and glyphs not read back (for Read data: whose answer was refused).
    std::array<std::vector<int>, 2> differs, unread;
    int asked = 0;         // read commands sent
    int readBack = 0;      // answers that counted as read back
    int compared = 0;      // answers judged against the cells
    bool complete = false; // every glyph of the range was asked for and judged
};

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

    // The download: the write command, a second's pause, every glyph of the
    // model's fonts as `image` gives it (Font-A, then Font-B), then a wait
    // until the bytes have left the PC (a network printer: acknowledged).
    // Ends at STOP or the first failure. Takes the port if not yet taken.
    void RunWrite(const std::function<std::string(int slot, int font)>& image,
                  TransferWatch& watch);
    // The NV clear command.
    void RunClear();
    // Asks for every glyph of `range` at `pace` and judges each answer for
    // `purpose`; the cells are left as they are. Every slot of each font is
    // passed (GlyphBegins), asked only within from..to. Ends at STOP, a
    // failure or a silent printer, or (`untilNotRead`) at the first glyph
    // not read back.
    ReadResult RunRead(const GlyphRange& range, AnswerPace pace, ReadPurpose purpose,
                       TransferWatch& watch, bool untilNotRead = false);

    // The answers of a read taken into the cells, every slot of each font
    // of `fonts` (an answer never asked for clears the slot's EditMark);
    // how many were taken.
    int TakeAnswers(const AnswerBuffer& answers, const std::vector<int>& fonts, ReadPurpose purpose,
                    TransferWatch& watch);
    // Every slot of `fonts` judged for Verify against the cells, which are
    // left as they are.
    void JudgeAnswers(ReadResult& result, const std::vector<int>& fonts, TransferWatch& watch);

    // One header, command or glyph; leaves reading (flow control back on).
    void Send(std::string_view hex);
    // Waits until the bytes sent have left the PC; false (and SendError) when
    // they have not within the wait time.
    bool Drain();

    // Takes the link into reading (no flow control, what the printer still
    // had to say dropped); the first Ask of a run does it if not done.
    void StartReading();
    // Asks for the glyph of `slot` in `font` and returns the answer as hex
    // text. An answer is over when it is one frame long; one that is
    // shorter is waited on to the wait time, since a pause inside it looks
    // like its end (a printer's short answers, once one has been waited
    // out, end after a quiet moment). An answer longer than the frame comes
    // back one byte longer, so that it is refused. At the quick pace a
    // printer that gives no byte at all to kSilentCodes commands in a row
    // ends the run (Silenced()).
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
    void Collect(std::string& answer, size_t frameHex, int64_t deadline);

    Program& p_;
    Host& host_;
    std::unique_ptr<PrinterLink> link_;
    bool begun_ = false;
    bool reading_ = false;
    int silent_ = 0;
    // An answer may still be on its way: the line is emptied before the
    // next command.
    bool owed_ = false;
    // The length (hex digits) of a short answer that was waited out to the
    // wait time: this printer's answers may really be that long.
    size_t shortAnswer_ = 0;
    // The last answer ended as one of those.
    bool shortEnded_ = false;
    // Until when the printer may still be taking a write at the line's pace.
    int64_t takingUntil_ = 0;
};

} // namespace quillet
