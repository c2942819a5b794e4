// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/NvTransfer.h"

#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/HexFontFile.h"

#include <algorithm>

namespace quillet {

namespace {

// The two extra bytes are the leading 5Fh and the closing 00h.
size_t FrameBytes(int glyphBytes) {
    return static_cast<size_t>(glyphBytes) + 2;
}

// How long one sleep on the link may last: STOP and the window's events are
// looked at in between.
constexpr int kSliceMs = 10;
// A printer whose answers are known to be short has ended one once the line
// has been quiet this long.
constexpr int kQuietMs = 100;
// The pause between the write command and the first glyph.
constexpr int kHeaderPauseMs = 1000;

} // namespace

std::vector<int> ModelFonts(const Program& program) {
    return program.HasFontB ? std::vector<int>{0, 1} : std::vector<int>{0};
}

// Stricter than the check in ConvertAnswer, which lets a short answer through and pads it. The
// length test comes first and guarantees at least four digits for the substr calls.
bool WholeFrame(std::string_view answer, int glyphBytes) {
    return answer.size() == 2 * FrameBytes(glyphBytes) && answer.substr(0, 2) == "5F" &&
           answer.substr(answer.size() - 2) == "00";
}

ReadBack JudgeAnswer(const Program& program, int slot, int font, std::string_view answer,
                     ReadPurpose purpose) {
    // Outside a plain read a short answer must not be padded with zeros and then judged as if the
    // printer had sent them.
    if (purpose != ReadPurpose::Read && !WholeFrame(answer, GlyphBytes(program, font)))
        return ReadBack::NotRead;
    return CompareAnswer(program, slot, font, answer);
}

bool TakeAnswer(Program& program, int slot, int font, std::string_view answer,
                ReadPurpose purpose) {
    if (purpose != ReadPurpose::Read && !WholeFrame(answer, GlyphBytes(program, font))) {
        // ConvertAnswer is not reached on this path, so the mark it would clear is cleared here.
        program.SetEditMark(slot, font, '0');
        return false;
    }
    return ConvertAnswer(program, slot, font, answer);
}

NvTransfer::NvTransfer(Program& program, Host& host)
    : NvTransfer(program, host, MakePrinterLink(program, host)) {}

NvTransfer::NvTransfer(Program& program, Host& host, std::unique_ptr<PrinterLink> link)
    : p_(program), host_(host), link_(std::move(link)) {}

NvTransfer::~NvTransfer() {
    // The link is ended however the run is left, including by an exception.
    End();
}

void NvTransfer::Begin() {
    if (begun_)
        return;
    // Until the port is taken, the transfer counts as failed.
    p_.SendError = true;
    // If this throws, SendError stays true and begun_ stays false, so a later Begin tries again.
    link_->Begin();
    p_.SendError = false;
    // The reading state starts afresh with each Begin. takingUntil_ is left alone, so a read after
    // a write still knows how long the printer may be busy.
    begun_ = true;
    reading_ = false;
    silent_ = 0;
    owed_ = false;
    shortAnswer_ = 0;
}

void NvTransfer::End() noexcept {
    reading_ = false;
    link_->EndReading();
    link_->End();
    begun_ = false;
}

void NvTransfer::Send(std::string_view hex) {
    if (reading_) {
        // Writing after reading needs the flow control the answers went without.
        link_->EndReading();
        reading_ = false;
    }
    link_->Send(hex);
}

bool NvTransfer::Drain() {
    if (link_->Drain())
        return true;
    // A drain cut short by STOP is no link error; any other failure is.
    if (!p_.StopRequested)
        p_.SendError = true;
    return false;
}

void NvTransfer::RunWrite(const std::function<std::string(int, int)>& image, TransferWatch& watch) {
    Begin();
    // Taken before the header goes out, because TakingMs below is given the header's bytes as well
    // as the glyphs'.
    const int64_t began = host_.NowMs();
    const std::string header = WriteHeader(p_);
    Send(header);
    // Two hex digits make one byte, so the header's 20 digits count as 10.
    size_t bytes = header.size() / 2;
    WaitMs(host_, kHeaderPauseMs);
    if (Ended())
        return;
    const std::vector<int> fonts = ModelFonts(p_);
    const int total = kGlyphCount * static_cast<int>(fonts.size());
    int done = 0;
    for (int font : fonts)
        for (int slot = 0; slot < kGlyphCount; ++slot, ++done) {
            watch.GlyphBegins(font, slot, done, total);
            const std::string glyph = image(slot, font);
            Send(glyph);
            bytes += glyph.size() / 2;
            if (Ended())
                return;
        }
    // "Written" only once the bytes have left: a read that follows must not
    // find them still on their way.
    Drain();
    takingUntil_ = began + link_->TakingMs(bytes);
}

void NvTransfer::RunClear() {
    Begin();
    // No glyphs are involved, so there is no watch to call; the outcome shows only in the
    // program's flags.
    Send(ClearCommand(p_));
}

// Glyphs are asked for and judged one by one. Each early return hands back what was gathered so
// far with `complete` still unset, so callers must check it before treating the result as the
// whole range.
ReadResult NvTransfer::RunRead(const GlyphRange& range, AnswerPace pace, ReadPurpose purpose,
                               TransferWatch& watch, bool untilNotRead) {
    ReadResult result;
    Begin();
    StartReading();
    // Both ends of the range count: slots 32 to 47 of one font make 16.
    const int total = static_cast<int>(range.fonts.size()) * (range.to - range.from + 1);
    int done = 0;
    for (int font : range.fonts) {
        watch.FontBegins(font);
        for (int slot = 0; slot < kGlyphCount; ++slot) {
            // Slots outside the range are also announced and let events run, but they are not
            // asked for and do not advance `done`.
            watch.GlyphBegins(font, slot, done, total);
            host_.DoEvents();
            if (range.from <= slot && slot <= range.to) {
                // The answer is kept in the result whatever the judgement, at the index
                // JudgeAnswers and TakeAnswers use: slot 5 of font 1 is entry 133.
                std::string& answer = result.answers[static_cast<size_t>(128 * font + slot)];
                answer = Ask(slot, font, pace);
                ++result.asked;
                ++done;
                // Silence also makes Ended() true, so the return below would skip this glyph. It
                // is recorded as unread first; a glyph cut off by STOP or a link error alone is
                // not.
                if (Silenced()) {
                    result.unread[static_cast<size_t>(font)].push_back(slot);
                    watch.GlyphJudged(font, slot, ReadBack::NotRead);
                }
                if (Ended())
                    return result;
                const ReadBack found = JudgeAnswer(p_, slot, font, answer, purpose);
                ++result.compared;
                watch.GlyphJudged(font, slot, found);
                if (found != ReadBack::NotRead)
                    ++result.readBack;
                if (found == ReadBack::Differs)
                    result.differs[static_cast<size_t>(font)].push_back(slot);
                if (found == ReadBack::NotRead) {
                    result.unread[static_cast<size_t>(font)].push_back(slot);
                    if (untilNotRead)
                        return result;
                }
            }
            // STOP can arrive in DoEvents while slots outside the range are passed, where nothing
            // else would notice it.
            if (Ended())
                return result;
        }
    }
    result.complete = true;
    return result;
}

int NvTransfer::TakeAnswers(const AnswerBuffer& answers, const std::vector<int>& fonts,
                            ReadPurpose purpose, TransferWatch& watch) {
    int taken = 0;
    int done = 0;
    const int total = kGlyphCount * static_cast<int>(fonts.size());
    for (int font : fonts)
        for (int slot = 0; slot < kGlyphCount; ++slot, ++done) {
            watch.GlyphBegins(font, slot, done, total);
            // Every slot of the given fonts is taken, so one with an empty answer is refused and
            // loses its edit mark. The bool adds 1 for each glyph accepted.
            taken += TakeAnswer(p_, slot, font, answers[static_cast<size_t>(128 * font + slot)],
                                purpose);
        }
    return taken;
}

void NvTransfer::JudgeAnswers(ReadResult& result, const std::vector<int>& fonts,
                              TransferWatch& watch) {
    // The findings are rebuilt from the stored answers alone, so those of the earlier run are
    // dropped or glyphs would be listed twice. `asked` and `complete` keep their values.
    result.differs = {};
    result.unread = {};
    result.compared = 0;
    result.readBack = 0;
    int done = 0;
    const int total = kGlyphCount * static_cast<int>(fonts.size());
    for (int font : fonts)
        for (int slot = 0; slot < kGlyphCount; ++slot, ++done) {
            watch.GlyphBegins(font, slot, done, total);
            const ReadBack found =
                JudgeAnswer(p_, slot, font, result.answers[static_cast<size_t>(128 * font + slot)],
                            ReadPurpose::Verify);
            ++result.compared;
            watch.GlyphJudged(font, slot, found);
            if (found != ReadBack::NotRead)
                ++result.readBack;
            if (found != ReadBack::Same)
                (found == ReadBack::Differs ? result.differs
                                            : result.unread)[static_cast<size_t>(font)]
                    .push_back(slot);
        }
}

// Font 1 lies behind 128 glyphs of font 0. With start 0 and glyphs of 36 and 27 bytes, slot 2 of
// font 1 is at 128 x 36 + 2 x 27 = 4662.
uint32_t NvTransfer::AddressOf(int slot, int font) const {
    uint32_t address = StartAddressOf(p_);
    if (font == 1)
        address += 128u * static_cast<uint32_t>(GlyphBytes(p_, 0));
    return address + static_cast<uint32_t>(slot) * static_cast<uint32_t>(GlyphBytes(p_, font));
}

void NvTransfer::StartReading() {
    if (reading_)
        return;
    reading_ = true;
    link_->BeginReading();
}

std::string NvTransfer::Ask(int slot, int font, AnswerPace pace) {
    StartReading();
    const int glyphBytes = GlyphBytes(p_, font);
    const size_t frameHex = 2 * FrameBytes(glyphBytes);
    // owed_ tells the link whether the rest of the previous answer may still arrive. Left in the
    // input, it would be taken for the start of this one.
    link_->DiscardInput(owed_);
    owed_ = false;
    // Straight to the link: a read command leaves the link reading.
    link_->Send(ReadCommand(OldCommands(p_), AddressOf(slot, font), glyphBytes));
    std::string answer;
    shortEnded_ = false;
    if (p_.SendError || p_.StopRequested)
        return answer;
    // A printer still taking a write answers only once it has taken it.
    const int64_t deadline = std::max(host_.NowMs(), takingUntil_) + int64_t{p_.WaitTime} * 1000;
    if (pace == AnswerPace::Documented) {
        const PrinterLink::Pauses pauses = link_->DocumentedPauses();
        WaitMs(host_, pauses.before);
        link_->TakeInput(answer);
        // Part of an answer: its rest is on its way, and must not become the
        // head of the next one.
        if (!answer.empty() && answer.size() < frameHex)
            Collect(answer, frameHex, deadline);
        WaitMs(host_, pauses.after);
    } else {
        Collect(answer, frameHex, deadline);
        // Counts empty answers in a row, at this pace only. Any byte received, a stop or a link
        // error starts the count again.
        if (answer.empty() && !p_.SendError && !p_.StopRequested)
            ++silent_;
        else
            silent_ = 0;
    }
    // Anything but one whole frame, or one of the printer's known short
    // answers, may have more behind it.
    owed_ = answer.size() != frameHex && !shortEnded_;
    // One byte over the frame is kept on purpose: the text stays bounded, yet is still too long to
    // be accepted as a glyph. A limit of 76 digits leaves 78.
    if (answer.size() > frameHex)
        answer.resize(frameHex + 2);
    return answer;
}

void NvTransfer::Collect(std::string& answer, size_t frameHex, int64_t deadline) {
    // Quiet time is measured from here at the earliest, as the caller may pass in the first part
    // of an answer.
    int64_t lastByte = host_.NowMs();
    for (;;) {
        const size_t before = answer.size();
        link_->TakeInput(answer);
        const int64_t now = host_.NowMs();
        if (answer.size() != before)
            lastByte = now;
        if (answer.size() >= frameHex || p_.StopRequested || p_.SendError)
            return;
        // Only the length learned at an earlier deadline ends an answer early. If 60 digits once
        // ran into the deadline, the next answer that stops at 60 is done after 100 ms of quiet.
        if (!answer.empty() && answer.size() == shortAnswer_ && now - lastByte >= kQuietMs) {
            shortEnded_ = true;
            return;
        }
        if (now >= deadline) {
            // The first short answer costs the full wait, and its length is remembered for the
            // ones after it.
            if (!answer.empty())
                shortAnswer_ = answer.size();
            return;
        }
        // The deadline has not passed here, so the sleep is positive: 10 ms at most, or 4 ms if
        // only 4 remain.
        link_->AwaitInput(static_cast<int>(std::min<int64_t>(deadline - now, kSliceMs)));
        host_.DoEvents();
    }
}

bool NvTransfer::Ended() const {
    return p_.SendError || p_.StopRequested || Silenced();
}

LinkFault NvTransfer::Fault() const {
    LinkFault fault;
    fault.device = link_->Device();
    // The order sets the priority: the user's stop hides any link error, and named signals explain
    // a SendError better than a timeout. If no case applies, `kind` keeps its default.
    if (p_.StopRequested) {
        fault.kind = LinkFault::Kind::Stopped;
    } else if (p_.SendError && !p_.TroubleSignals.empty()) {
        fault.kind = LinkFault::Kind::Signal;
        fault.signalNames = p_.TroubleSignals;
        fault.trouble = link_->TroubleWord();
    } else if (p_.SendError) {
        fault.kind = LinkFault::Kind::Timeout;
    } else if (Silenced()) {
        fault.kind = LinkFault::Kind::Silent;
    }
    return fault;
}

LinkFault NvTransfer::FaultOf(const LinkFailure& failure) const {
    LinkFault fault;
    // For a failure that was thrown, where the flags Fault() reads cannot give the reason; its
    // text comes from the exception.
    fault.kind = LinkFault::Kind::Unusable;
    fault.device = link_->Device();
    fault.reason = failure.what();
    return fault;
}

} // namespace quillet
