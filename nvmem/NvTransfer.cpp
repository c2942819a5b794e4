// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/NvTransfer.h"

#include "base/Program.h"

namespace quillet {

namespace {

size_t FrameBytes(int glyphBytes) {
    return static_cast<size_t>(glyphBytes) + 2;
}

} // namespace

bool WholeFrame(std::string_view answer, int glyphBytes) {
    return answer.size() == 2 * FrameBytes(glyphBytes) && answer.substr(0, 2) == "5F" &&
           answer.substr(answer.size() - 2) == "00";
}

ReadBack JudgeAnswer(const Program& program, int slot, int font, std::string_view answer,
                     ReadPurpose purpose) {
    if (purpose != ReadPurpose::Read && !WholeFrame(answer, GlyphBytes(program, font)))
        return ReadBack::NotRead;
    return CompareAnswer(program, slot, font, answer);
}

bool TakeAnswer(Program& program, int slot, int font, std::string_view answer,
                ReadPurpose purpose) {
    if (purpose != ReadPurpose::Read && !WholeFrame(answer, GlyphBytes(program, font))) {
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
    End();
}

void NvTransfer::Begin() {
    if (begun_)
        return;
    // Until the port is taken, the transfer counts as failed.
    p_.SendError = true;
    link_->Begin();
    p_.SendError = false;
    begun_ = true;
    reading_ = false;
    silent_ = 0;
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

void NvTransfer::SendHeader() {
    Send(WriteHeader(p_));
}

void NvTransfer::SendGlyph(int slot, int font) {
    Send(GlyphTransferImage(p_, slot, font));
}

void NvTransfer::SendClear() {
    Send(ClearCommand(p_));
}

bool NvTransfer::Drain() {
    if (link_->Drain())
        return true;
    if (!p_.StopRequested)
        p_.SendError = true;
    return false;
}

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
    const std::string command = ReadCommand(OldCommands(p_), AddressOf(slot, font), glyphBytes);
    const size_t frame = 2 * FrameBytes(glyphBytes);
    std::string answer = link_->Ask(command, FrameBytes(glyphBytes), pace);
    if (pace != AnswerPace::Quick)
        return answer;
    // An answer cut short by a pause inside it gets a second chance.
    if (!answer.empty() && answer.size() < frame && !p_.SendError && !p_.StopRequested) {
        std::string again = link_->Ask(command, FrameBytes(glyphBytes), pace);
        if (!again.empty())
            answer = std::move(again);
    }
    if (answer.empty() && !p_.SendError && !p_.StopRequested)
        ++silent_;
    else
        silent_ = 0;
    return answer;
}

bool NvTransfer::Ended() const {
    return p_.SendError || p_.StopRequested || Silenced();
}

LinkFault NvTransfer::Fault() const {
    LinkFault fault;
    fault.device = link_->Device();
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
    fault.kind = LinkFault::Kind::Unusable;
    fault.device = link_->Device();
    fault.reason = failure.what();
    return fault;
}

} // namespace quillet
