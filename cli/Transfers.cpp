// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Transfers.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "cli/ConsoleHost.h"
#include "cli/Options.h"
#include "fontcore/FontData.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "link/Common.h"
#include "link/LPTComm.h"
#include "link/LinkFailure.h"
#include "link/SerialService.h"
#include "nvmem/NvCommands.h"

#include <chrono>
#include <ostream>
#include <thread>
#include <unistd.h>

namespace quillet::cli {

namespace {

const char* const kFontNames[2] = {"Font-A", "Font-B"};

// A transfer that cannot go on: the message names the file, signal or link.
struct Failure {
    int status;
    std::string message;
};

std::string CodeText(int slot) {
    return CodeLabel(slot);
}

bool UsesSerial(const Program& p) {
    return p.Interface == kInterfaceSerial;
}

std::string LinkName(const Program& p) {
    if (UsesSerial(p))
        return SerialDeviceFor(&p.COMDevice, p.COMPort);
    return "LPT" + std::to_string(p.LPTPort);
}

// Makes `font` the current font; a model that fails is a usage error.
void SwitchFont(Program& p, Host& host, int font) {
    std::string error;
    if (!UseFont(p, host, font, error))
        throw Failure{kExitUsage, error};
}

// Reads a hex font file into `font` as File > Open does, but strictly: a
// glyph line whose digits are not hex, or not as many as the model's layout
// takes, is an error naming the file and line, and so is a file without
// 128 glyph lines.
void LoadFont(Program& p, Host& host, int font, const std::string& path) {
    SwitchFont(p, host, font);
    std::string content;
    if (!ReadWholeFile(path, content))
        throw Failure{kExitUsage, path + ": cannot be read"};
    const size_t digits = 2 * static_cast<size_t>(p.BytesW * p.BytesH);
    int glyphs = 0;
    int lineNumber = 0;
    for (const std::string& line : SplitLines(content)) {
        ++lineNumber;
        const std::optional<std::string> glyph = GlyphLineDigits(line);
        if (!glyph)
            continue;
        const std::string& hex = *glyph;
        const std::string where = path + ":" + std::to_string(lineNumber) + ": glyph " +
                                  (glyphs < kGlyphCount ? CodeText(glyphs) : std::string("line"));
        if (glyphs >= kGlyphCount)
            throw Failure{kExitUsage, where + " is one more than the 128 codes 80h..FFh"};
        if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            throw Failure{kExitUsage, where + " holds a character that is not a hex digit"};
        if (hex.size() != digits)
            throw Failure{kExitUsage, where + " has " + std::to_string(hex.size()) +
                                          " hex digits; the model's " + kFontNames[font] +
                                          " takes " + std::to_string(digits)};
        ++glyphs;
    }
    if (glyphs != kGlyphCount)
        throw Failure{kExitUsage,
                      path + ": holds " + std::to_string(glyphs) + " glyph lines, not 128"};
    StoreGlyphLines(p, content);
}

class Session {
public:
    Session(const Invocation& invocation, std::ostream& out, std::ostream& err)
        : invocation_(invocation), out_(out), err_(err),
          progress_(err, invocation.clock == Clock::Real && isatty(STDERR_FILENO)) {}

    int Run() {
        std::string error;
        if (!ParsePrinterOptions(invocation_.args, options_, error))
            return Usage(error);
        host_ = std::make_unique<ConsoleHost>(err_, options_.yes, invocation_.clock);
        host_->onMessage = invocation_.onMessage;
        host_->onInterrupt = [this] { p_.StopRequested = true; };
        if (invocation_.clock == Clock::Real)
            ConsoleHost::CatchInterrupts();
        if (!PrepareProgram(p_, *host_, invocation_.programFolder, options_, error))
            return Usage(error);
        NewFontSet(p_, *host_);
        p_.Main.Menu("MnuSetOldVer").checked = options_.oldCommands;
        if (invocation_.attach)
            invocation_.attach(p_);
        try {
            return Dispatch();
        } catch (const Failure& failure) {
            EndLink();
            err_ << "quillet-cli: " << failure.message << "\n";
            return failure.status;
        } catch (const LinkFailure& failure) {
            EndLink();
            err_ << "quillet-cli: " << LinkName(p_) << ": " << failure.what() << "\n";
            return kExitPrinter;
        }
    }

private:
    int Usage(const std::string& error) {
        err_ << "quillet-cli: " << error << " (see quillet-cli --help)\n";
        return kExitUsage;
    }

    int Dispatch() {
        const std::string& command = options_.command;
        if (command == "write") {
            if (options_.fontA.empty())
                return Usage("write needs --font-a");
            LoadFonts();
            // The read-back goes over the same open link: reopening would
            // discard what a slow printer has not yet taken.
            Write(options_.verify);
            if (options_.verify)
                return Verify();
            return kExitDone;
        }
        if (command == "verify") {
            if (options_.fontA.empty() && options_.fontB.empty())
                return Usage("verify needs --font-a or --font-b");
            LoadFonts();
            return Verify();
        }
        if (command == "read") {
            if (options_.fontA.empty() && options_.fontB.empty())
                return Usage("read needs --font-a OUT.cgh or --font-b OUT.cgh");
            return Read();
        }
        if (command == "clear") {
            if (!options_.fontA.empty() || !options_.fontB.empty() || options_.verify)
                return Usage("clear takes no fonts");
            BeginLink();
            Send(ClearCommand(p_));
            EndLink();
            out_ << "NV user memory cleared (" << LinkName(p_) << ")\n";
            return kExitDone;
        }
        return Usage("unknown command \"" + command + "\"");
    }

    void LoadFonts() {
        if (!options_.fontB.empty() && !p_.HasFontB)
            throw Failure{kExitUsage, "the model \"" + ModelName(p_) + "\" has no Font-B"};
        if (!options_.fontA.empty())
            LoadFont(p_, *host_, 0, options_.fontA);
        if (!options_.fontB.empty())
            LoadFont(p_, *host_, 1, options_.fontB);
        SwitchFont(p_, *host_, 0);
    }

    int Fonts() const { return p_.HasFontB ? 2 : 1; }

    void BeginLink() {
        p_.SendError = false;
        p_.StopRequested = false;
        linkOpen_ = true;
        if (UsesSerial(p_)) {
            ComBeginTransfer(p_);
            if (p_.SendError)
                throw Failure{kExitPrinter, LinkName(p_) + ": the serial port cannot be opened"};
        } else {
            LptBeginTransfer(p_);
        }
    }

    void EndLink() {
        progress_.Finish();
        if (linkOpen_ && UsesSerial(p_))
            ComEndTransfer(p_);
        else if (linkOpen_)
            LptEndTransfer(p_);
        linkOpen_ = false;
    }

    // One header, command or glyph; the link asks its own questions.
    void Send(const std::string& hex) {
        if (UsesSerial(p_))
            ComSendHex(p_, *host_, hex);
        else
            LptSendHex(p_, *host_, hex);
        CheckFlags();
    }

    void CheckFlags() {
        if (p_.StopRequested)
            throw Failure{kExitStopped, "stopped"};
        if (p_.SendError) {
            // The question names the signal; its closing "Continue the print?" was answered No.
            std::string text = host_->LastMessage().text;
            text = TrimBlanks(text.substr(0, text.find("Continue the print?")));
            for (char& c : text)
                if (c == '\r' || c == '\n')
                    c = ' ';
            const std::string why = text.empty() ? "the printer did not take the data in time"
                                                 : TrimBlanks(text) + " (not continued)";
            throw Failure{kExitPrinter, LinkName(p_) + ": " + why};
        }
    }

    // The window program's download: header, the pause after it, then every
    // glyph of both fonts, a font not given going out as never-drawn cells.
    void Write(bool keepLinkOpen) {
        BeginLink();
        Send(WriteHeader(p_));
        WaitMs(*host_, 1000);
        for (int font = 0; font < Fonts(); ++font)
            for (int slot = 0; slot < kGlyphCount; ++slot) {
                progress_.Show("Writing", 128 * font + slot, 128 * Fonts());
                Send(GlyphTransferImage(p_, slot, font));
            }
        progress_.Show("Writing", 128 * Fonts(), 128 * Fonts());
        progress_.Finish();
        if (!keepLinkOpen)
            EndLink();
        out_ << "written: " << 128 * Fonts() << " glyphs of model " << ModelName(p_) << " ("
             << LinkName(p_) << ")\n";
    }

    uint32_t AddressOf(int font, int slot) const {
        uint32_t address = StartAddressOf(p_);
        if (font == 1)
            address += 128u * static_cast<uint32_t>(GlyphBytes(p_, 0));
        return address + static_cast<uint32_t>(slot) * static_cast<uint32_t>(GlyphBytes(p_, font));
    }

    // One glyph's answer as hex text. The serial reader ends as soon as the
    // whole answer (5Fh, G bytes, 00h) is in, or when the wait time passes.
    std::string Ask(int font, int slot) {
        const int glyphBytes = GlyphBytes(p_, font);
        Send(ReadCommand(OldCommands(p_), AddressOf(font, slot), glyphBytes));
        if (!UsesSerial(p_)) {
            WaitMs(*host_, 300);
            std::string answer = LptReverseRead(p_, *host_);
            CheckFlags();
            return answer;
        }
        SerialService& comm = Comm(p_);
        const size_t whole = static_cast<size_t>(glyphBytes) + 2;
        std::vector<uint8_t> bytes;
        const int64_t deadline = host_->NowMs() + int64_t{p_.WaitTime} * 1000;
        while (bytes.size() < whole && host_->NowMs() < deadline) {
            host_->DoEvents();
            CheckFlags();
            if (comm.InBufferCount() == 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            for (int b; bytes.size() < whole && (b = comm.Input()) >= 0;)
                bytes.push_back(static_cast<uint8_t>(b));
        }
        return HexText(bytes.data(), bytes.size());
    }

    // Reads the codes from..to of `font` into the program's font data;
    // returns the codes whose answers were not accepted.
    std::vector<int> ReadFont(int font, int from, int to) {
        std::vector<int> refused;
        const int total = to - from + 1;
        for (int slot = from; slot <= to; ++slot) {
            progress_.Show(std::string("Reading ") + kFontNames[font], slot - from, total);
            if (!ConvertAnswer(p_, slot, font, Ask(font, slot)))
                refused.push_back(slot);
        }
        progress_.Show(std::string("Reading ") + kFontNames[font], total, total);
        progress_.Finish();
        return refused;
    }

    std::vector<int> FontsGiven() const {
        std::vector<int> fonts;
        if (!options_.fontA.empty())
            fonts.push_back(0);
        if (!options_.fontB.empty())
            fonts.push_back(1);
        return fonts;
    }

    void ReportRefused(int font, const std::vector<int>& refused) {
        for (int slot : refused)
            err_ << "quillet-cli: " << kFontNames[font] << " " << CodeText(slot)
                 << ": the printer's answer was not a glyph\n";
    }

    int Read() {
        if (!options_.fontB.empty() && !p_.HasFontB)
            throw Failure{kExitUsage, "the model \"" + ModelName(p_) + "\" has no Font-B"};
        BeginLink();
        if (!UsesSerial(p_)) {
            LptReverseRead(p_, *host_); // whatever the printer still had to say
            WaitMs(*host_, 500);
        }
        bool complete = true;
        for (int font : FontsGiven()) {
            const auto refused = ReadFont(font, options_.from - 0x80, options_.to - 0x80);
            ReportRefused(font, refused);
            complete = complete && refused.empty();
        }
        EndLink();
        if (!complete)
            throw Failure{kExitPrinter, LinkName(p_) + ": not every glyph was read; nothing saved"};
        const LocalDateTime now = host_->LocalTime();
        for (int font : FontsGiven()) {
            SwitchFont(p_, *host_, font);
            const std::string header =
                "; Read from " + LinkName(p_) + " on " + DateText(now) + " " + TimeText(now) +
                "\r\n; Model " + ModelName(p_) + ", " + kFontNames[font] + ", codes " +
                CodeText(options_.from - 0x80) + " to " + CodeText(options_.to - 0x80) + "\r\n;";
            const std::string& path = font == 0 ? options_.fontA : options_.fontB;
            if (!WriteFileAtomically(path, FontFileText(p_, header)))
                throw Failure{kExitUsage, path + ": cannot be written"};
            out_ << "read: " << kFontNames[font] << " into " << path << "\n";
        }
        return kExitDone;
    }

    // Reads back every glyph of the fonts given and compares NV memory's
    // image of each with the file's.
    int Verify() {
        Program expected = p_;
        if (!linkOpen_)
            BeginLink();
        if (!UsesSerial(p_)) {
            LptReverseRead(p_, *host_);
            WaitMs(*host_, 500);
        }
        int differences = 0, compared = 0;
        std::vector<int> fonts = FontsGiven();
        for (int font : fonts) {
            const auto refused = ReadFont(font, 0, kGlyphCount - 1);
            for (int slot = 0; slot < kGlyphCount; ++slot, ++compared) {
                const bool unread =
                    std::find(refused.begin(), refused.end(), slot) != refused.end();
                if (unread || GlyphTransferImage(p_, slot, font) !=
                                  GlyphTransferImage(expected, slot, font)) {
                    ++differences;
                    out_ << kFontNames[font] << " " << CodeText(slot)
                         << (unread ? " was not read back\n" : " differs\n");
                }
            }
        }
        EndLink();
        if (differences > 0) {
            out_ << differences << " of " << compared << " glyphs differ\n";
            return kExitDifferences;
        }
        out_ << "verified: " << compared << " glyphs\n";
        return kExitDone;
    }

    const Invocation& invocation_;
    std::ostream& out_;
    std::ostream& err_;
    PrinterOptions options_;
    Program p_;
    std::unique_ptr<ConsoleHost> host_;
    ProgressReport progress_;
    bool linkOpen_ = false;
};

} // namespace

int RunPrinterCommand(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    return Session(invocation, out, err).Run();
}

} // namespace quillet::cli
