// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Transfers.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "cli/ConsoleHost.h"
#include "cli/DeviceAccess.h"
#include "cli/Options.h"
#include "fontcore/FontData.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "link/LinkFailure.h"
#include "nvmem/NvCommands.h"
#include "nvmem/NvTransfer.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <thread>
#include <unistd.h>

namespace quillet::cli {

namespace {

// A transfer that cannot go on: the message names the file, signal or link.
struct Failure {
    int status;
    std::string message;
};

std::string CodeText(int slot) {
    return CodeLabel(slot);
}

// What stopped the link, in the command line's words.
Failure FailureOf(const LinkFault& fault) {
    using Kind = LinkFault::Kind;
    switch (fault.kind) {
    case Kind::Stopped:
        return {kExitStopped, "stopped"};
    case Kind::Signal: {
        // A serial line names a byte not taken within the wait time "Offline"
        // (the byte's own wait) and "(Send)" (the queue still full).
        const bool timedOut =
            fault.trouble == "Error!!" &&
            std::all_of(fault.signalNames.begin(), fault.signalNames.end(),
                        [](const std::string& s) { return s == "Offline" || s == "(Send)"; });
        if (timedOut && !fault.signalNames.empty())
            return {kExitPrinter,
                    fault.device + ": the printer did not take the data in time (not continued)"};
        std::string named;
        for (const std::string& signal : fault.signalNames)
            named += signal + " ";
        return {kExitPrinter,
                fault.device + ": " + named + " " + fault.trouble + " (not continued)"};
    }
    case Kind::Silent:
        return {kExitPrinter, fault.device + ": no answer to " + std::to_string(kSilentCodes) +
                                  " read commands in a row; is the printer on line?"};
    case Kind::Unusable: {
        // The system's reason names the device most of the time; it is named once.
        std::string text = fault.reason.find(fault.device) != std::string::npos
                               ? fault.reason
                               : fault.device + ": " + fault.reason;
        return {kExitPrinter, text + AccessAdvice(fault.device)};
    }
    case Kind::Timeout:
    case Kind::None:
        break;
    }
    return {kExitPrinter, fault.device + ": the printer did not take the data in time"};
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
    std::string content, error;
    if (!ReadInputFile(path, content, error))
        throw Failure{kExitUsage, error};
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

} // namespace

class PrinterJob::Session {
public:
    Session(const Invocation& invocation, const PrinterOptions& options, std::ostream& out,
            std::ostream& err, Progress progress, bool report)
        : invocation_(invocation), options_(options), out_(report ? out : discard_), err_(err),
          progress_(progress == Progress::None ? discard_ : err, progress == Progress::Bar) {
        result_.command = options.command;
        result_.port = options.port  ? *options.port
                       : options.lpt ? "LPT" + std::to_string(*options.lpt)
                                     : "";
    }

    int Prepare() {
        std::string error;
        host_ = std::make_unique<ConsoleHost>(err_, options_.yes, invocation_.clock);
        host_->onMessage = invocation_.onMessage;
        host_->onInterrupt = [this] { p_.StopRequested = true; };
        if (!PrepareProgram(p_, *host_, invocation_.programFolder, options_, error))
            return Usage(error);
        NewFontSet(p_, *host_);
        p_.CommandVariant = options_.oldCommands ? CommandPair::Old : CommandPair::Current;
        transfer_ = std::make_unique<NvTransfer>(p_, *host_);
        result_.port = LinkName();
        result_.model = ModelName(p_);
        if (invocation_.attach)
            invocation_.attach(p_);
        try {
            if (options_.command == "write" || options_.command == "verify")
                LoadFonts();
            if (options_.command == "read" && !options_.fontB.empty() && !p_.HasFontB)
                throw Failure{kExitUsage, "the model \"" + ModelName(p_) + "\" has no Font-B"};
        } catch (const Failure& failure) {
            return Fail(failure.status, failure.message);
        }
        return kExitDone;
    }

    int Transfer() {
        try {
            return Done(Dispatch());
        } catch (const Failure& failure) {
            EndLink();
            return Fail(failure.status, failure.message);
        } catch (const LinkFailure& failure) {
            const Failure why = FailureOf(transfer_->FaultOf(failure));
            EndLink();
            return Fail(why.status, why.message);
        } catch (const std::exception& failure) {
            // Whatever else goes wrong ends this printer, not the whole run.
            EndLink();
            return Fail(kExitPrinter, LinkName() + ": " + failure.what());
        }
    }

    const PrinterResult& Result() const { return result_; }

private:
    int Usage(const std::string& error) {
        err_ << "quillet-cli: " << error << " (see quillet-cli --help)\n";
        result_.message = error;
        return result_.status = kExitUsage;
    }

    int Fail(int status, const std::string& message) {
        err_ << "quillet-cli: " << message << "\n";
        result_.message = message;
        return result_.status = status;
    }

    int Done(int status) { return result_.status = status; }

    std::string LinkName() const { return transfer_ ? transfer_->Device() : result_.port; }

    int Dispatch() {
        const std::string& command = options_.command;
        if (command == "write") {
            transfer_->Begin();
            KeepOtherFonts();
            // The read-back goes over the same open link: reopening would
            // discard what a slow printer has not yet taken.
            Write(options_.verify);
            if (options_.verify)
                return Verify(ModelFonts(p_));
            return kExitDone;
        }
        if (command == "verify")
            return Verify(FontsGiven());
        if (command == "read")
            return Read();
        if (command == "clear") {
            transfer_->RunClear();
            CheckFlags();
            EndLink();
            out_ << "NV user memory cleared (" << LinkName() << ")\n";
            return kExitDone;
        }
        throw Failure{kExitUsage, "unknown command \"" + command + "\""};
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

    // The NV write covers both fonts: a font not given is read back first and
    // written again as it was, unless --blank-other sends it blank. A font
    // that cannot be read back whole is not overwritten with blanks.
    void KeepOtherFonts() {
        if (options_.blankOther)
            return;
        const std::vector<int> given = FontsGiven();
        for (int font : ModelFonts(p_)) {
            if (std::find(given.begin(), given.end(), font) != given.end())
                continue;
            // One glyph missing already forbids the write: no need to wait
            // out the others of a printer that does not answer.
            const ReadResult found =
                ReadGlyphs({{font}, 0, kGlyphCount - 1}, ReadPurpose::Keep, true);
            const auto& refused = found.unread[static_cast<size_t>(font)];
            if (!refused.empty()) {
                result_.unread.emplace_back(font, refused.front());
                EndLink();
                throw Failure{kExitPrinter, LinkName() + ": " + kFontNames[font] + " " +
                                                CodeText(refused.front()) +
                                                " was not read back; nothing written, so that " +
                                                kFontNames[font] +
                                                " is not lost (--blank-other writes it blank)"};
            }
            transfer_->TakeAnswers(found.answers, {font}, ReadPurpose::Keep, silent_);
            result_.kept = font;
            result_.read += found.readBack;
            err_ << "quillet-cli: " << kFontNames[font] << " read back from " << LinkName()
                 << "; it is written again unchanged\n";
        }
    }

    void EndLink() {
        progress_.Finish();
        if (transfer_)
            transfer_->End();
    }

    // The link's trouble (a question answered No, a byte not taken, STOP, a
    // printer that answers nothing) ends the command.
    void CheckFlags() {
        if (transfer_->Ended())
            throw FailureOf(transfer_->Fault());
    }

    // The progress of a run, on stderr.
    struct RunProgress final : TransferWatch {
        ProgressReport& report;
        std::string what;
        RunProgress(ProgressReport& r, std::string w) : report(r), what(std::move(w)) {}
        void FontBegins(int font) override { what = std::string("Reading ") + kFontNames[font]; }
        void GlyphBegins(int, int, int done, int total) override { report.Show(what, done, total); }
        void GlyphJudged(int font, int slot, ReadBack result) override {
            if (judged)
                judged(font, slot, result);
        }
        std::function<void(int, int, ReadBack)> judged;
    };

    // The window program's download, a font neither given nor kept going
    // out as never-drawn cells.
    void Write(bool keepLinkOpen) {
        const int total = kGlyphCount * static_cast<int>(ModelFonts(p_).size());
        RunProgress progress(progress_, "Writing");
        transfer_->RunWrite(
            [this](int slot, int font) { return GlyphTransferImage(p_, slot, font); }, progress);
        CheckFlags();
        progress_.Show("Writing", total, total);
        progress_.Finish();
        if (!keepLinkOpen)
            EndLink();
        result_.written = total;
        out_ << "written: " << total << " glyphs of model " << ModelName(p_) << " (" << LinkName()
             << ")\n";
    }

    // Reads `range` at the quick pace for `purpose`; a link that cannot go
    // on ends the command.
    ReadResult ReadGlyphs(const GlyphRange& range, ReadPurpose purpose, bool untilNotRead = false,
                          std::function<void(int, int, ReadBack)> judged = {}) {
        RunProgress progress(progress_, "Reading");
        progress.judged = std::move(judged);
        ReadResult found =
            transfer_->RunRead(range, AnswerPace::Quick, purpose, progress, untilNotRead);
        CheckFlags();
        progress_.Finish();
        return found;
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
        const std::vector<int> fonts = FontsGiven();
        const ReadResult found =
            ReadGlyphs({fonts, options_.from - 0x80, options_.to - 0x80}, ReadPurpose::Read);
        EndLink();
        bool complete = true;
        for (int font : fonts) {
            const auto& refused = found.unread[static_cast<size_t>(font)];
            ReportRefused(font, refused);
            for (int slot : refused)
                result_.unread.emplace_back(font, slot);
            complete = complete && refused.empty();
        }
        result_.read = found.readBack;
        if (!complete)
            throw Failure{kExitPrinter, LinkName() + ": not every glyph was read; nothing saved"};
        const LocalDateTime now = host_->LocalTime();
        for (int font : fonts) {
            SwitchFont(p_, *host_, font);
            transfer_->TakeAnswers(found.answers, {font}, ReadPurpose::Read, silent_);
            const std::string header =
                "; Read from " + LinkName() + " on " + DateText(now) + " " + TimeText(now) +
                "\r\n; Model " + ModelName(p_) + ", " + kFontNames[font] + ", codes " +
                CodeText(options_.from - 0x80) + " to " + CodeText(options_.to - 0x80) + "\r\n;";
            const std::string& path = font == 0 ? options_.fontA : options_.fontB;
            errno = 0;
            if (!WriteFileAtomically(path, FontFileText(p_, header)))
                throw Failure{kExitUsage, FileError(path, "written", errno != 0 ? errno : EIO)};
            result_.files.push_back(path);
            out_ << "read: " << kFontNames[font] << " into " << path << "\n";
            if (options_.from != 0x80 || options_.to != 0xFF)
                err_ << "quillet-cli: " << path << " holds codes " << CodeText(options_.from - 0x80)
                     << " to " << CodeText(options_.to - 0x80) << " as read; the other codes of "
                     << kFontNames[font] << " are blank in it\n";
        }
        return kExitDone;
    }

    // Reads back every glyph of `fonts` and compares NV memory's image of
    // each with the one sent or given; a glyph that did not come back whole
    // was not read back.
    int Verify(const std::vector<int>& fonts) {
        int differences = 0;
        const ReadResult found =
            ReadGlyphs({fonts, 0, kGlyphCount - 1}, ReadPurpose::Verify, false,
                       [this, &differences](int font, int slot, ReadBack result) {
                           if (result == ReadBack::Same)
                               return;
                           ++differences;
                           const bool unread = result == ReadBack::NotRead;
                           (unread ? result_.unread : result_.differ).emplace_back(font, slot);
                           out_ << kFontNames[font] << " " << CodeText(slot)
                                << (unread ? " was not read back\n" : " differs\n");
                       });
        EndLink();
        result_.compared = found.compared;
        result_.read += found.readBack;
        if (differences > 0) {
            out_ << differences << " of " << found.compared << " glyphs differ\n";
            return kExitDifferences;
        }
        out_ << "verified: " << found.compared << " glyphs\n";
        return kExitDone;
    }

    TransferWatch silent_; // a run nobody watches
    const Invocation& invocation_;
    PrinterOptions options_;
    std::ostream discard_{nullptr}; // takes everything, keeps nothing
    std::ostream& out_;
    std::ostream& err_;
    Program p_;
    std::unique_ptr<ConsoleHost> host_;
    ProgressReport progress_;
    PrinterResult result_;
    std::unique_ptr<NvTransfer> transfer_;
};

PrinterJob::PrinterJob(const Invocation& invocation, const PrinterOptions& options,
                       std::ostream& out, std::ostream& err, Progress progress, bool report)
    : session_(std::make_unique<Session>(invocation, options, out, err, progress, report)) {}

PrinterJob::~PrinterJob() = default;

int PrinterJob::Prepare() {
    return session_->Prepare();
}

int PrinterJob::Transfer() {
    return session_->Transfer();
}

const PrinterResult& PrinterJob::Result() const {
    return session_->Result();
}

std::string MissingForCommand(const PrinterOptions& o) {
    const bool fonts = !o.fontA.empty() || !o.fontB.empty();
    if (o.command == "write" && !fonts)
        return "write needs --font-a A.cgh or --font-b B.cgh";
    if (o.command == "verify" && !fonts)
        return "verify needs --font-a or --font-b";
    if (o.command == "read" && !fonts)
        return "read needs --font-a OUT.cgh or --font-b OUT.cgh";
    if (o.command == "clear" && (fonts || o.verify))
        return "clear takes no fonts";
    if (o.verify && o.command != "write")
        return "--verify belongs to write";
    return {};
}

} // namespace quillet::cli
