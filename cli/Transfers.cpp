// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Transfers.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "cli/ConsoleHost.h"
#include "cli/DeviceAccess.h"
#include "cli/OptionTable.h"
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
        return {kExitStopped, Tr("stopped")};
    case Kind::Signal: {
        // A serial line names a byte not taken within the wait time "Offline"
        // (the byte's own wait) and "(Send)" (the queue still full).
        const bool timedOut =
            fault.trouble == "Error!!" &&
            std::all_of(fault.signalNames.begin(), fault.signalNames.end(),
                        [](const std::string& s) { return s == "Offline" || s == "(Send)"; });
        if (timedOut && !fault.signalNames.empty())
            return {kExitPrinter,
                    // TRANSLATORS: %1 is the printer's device such as /dev/ttyUSB0
                    Fmt(Tr("%1: the printer did not take the data in time (not continued)"),
                        fault.device)};
        std::string named;
        for (const std::string& signal : fault.signalNames)
            named += signal + " ";
        return {kExitPrinter,
                // TRANSLATORS: %1 is the printer's device, %2 the signals of the line
                // (such as Offline), %3 the trouble the line reports
                Fmt(Tr("%1: %2 %3 (not continued)"), fault.device, named, fault.trouble)};
    }
    case Kind::Silent:
        return {kExitPrinter,
                // TRANSLATORS: %1 is the printer's device, %2 how many read commands
                Fmt(TrN("%1: no answer to %2 read commands in a row; is the printer on line?",
                        "%1: no answer to %2 read commands in a row; is the printer on line?",
                        static_cast<unsigned long>(kSilentCodes)),
                    fault.device, Num(kSilentCodes))};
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
    // TRANSLATORS: %1 is the printer's device such as /dev/ttyUSB0
    return {kExitPrinter, Fmt(Tr("%1: the printer did not take the data in time"), fault.device)};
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
        const std::string at = Num(lineNumber);
        if (glyphs >= kGlyphCount)
            throw Failure{
                kExitUsage,
                // TRANSLATORS: %1 is a hex font file, %2 a line number in it
                Fmt(Tr("%1:%2: glyph line is one more than the 128 codes 80h..FFh"), path, at)};
        const std::string code = CodeText(glyphs);
        if (hex.find_first_not_of("0123456789ABCDEF") != std::string::npos)
            throw Failure{
                kExitUsage,
                // TRANSLATORS: %1 is a hex font file, %2 a line number in it, %3 a code such as 81h
                Fmt(Tr("%1:%2: glyph %3 holds a character that is not a hex digit"), path, at,
                    code)};
        if (hex.size() != digits)
            throw Failure{
                kExitUsage,
                // TRANSLATORS: %1 is a hex font file, %2 a line number in it, %3 a code such
                // as 81h, %4 the digits the line has, %5 Font-A or Font-B, %6 the digits it takes
                Fmt(TrN("%1:%2: glyph %3 has %4 hex digits; the model's %5 takes %6",
                        "%1:%2: glyph %3 has %4 hex digits; the model's %5 takes %6", hex.size()),
                    path, at, code, Num(static_cast<long long>(hex.size())), kFontNames[font],
                    Num(static_cast<long long>(digits)))};
        ++glyphs;
    }
    if (glyphs != kGlyphCount)
        // TRANSLATORS: %1 is a hex font file, %2 how many glyph lines it holds
        throw Failure{kExitUsage, Fmt(TrN("%1: holds %2 glyph lines, not 128",
                                          "%1: holds %2 glyph lines, not 128",
                                          static_cast<unsigned long>(glyphs)),
                                      path, Num(glyphs))};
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
                throw Failure{kExitUsage, NoFontBError(ModelName(p_))};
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
        err_ << "quillet-cli: " << SeeHelp(error) << "\n";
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
            // TRANSLATORS: %1 is the printer's device such as /dev/ttyUSB0
            out_ << Fmt(Tr("NV user memory cleared (%1)"), LinkName()) << "\n";
            return kExitDone;
        }
        throw Failure{kExitUsage, Fmt(Tr("unknown command \"%1\""), command)};
    }

    void LoadFonts() {
        if (!options_.fontB.empty() && !p_.HasFontB)
            throw Failure{kExitUsage, NoFontBError(ModelName(p_))};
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
                throw Failure{kExitPrinter,
                              // TRANSLATORS: %1 is the printer's device, %2 Font-A or Font-B, %3 a
                              // code such as 81h
                              Fmt(Tr("%1: %2 %3 was not read back; nothing written, so that %2 "
                                     "is not lost (--blank-other writes it blank)"),
                                  LinkName(), kFontNames[font], CodeText(refused.front()))};
            }
            transfer_->TakeAnswers(found.answers, {font}, ReadPurpose::Keep, silent_);
            result_.kept = font;
            result_.read += found.readBack;
            err_ << "quillet-cli: "
                 // TRANSLATORS: %1 is Font-A or Font-B, %2 the printer's device
                 << Fmt(Tr("%1 read back from %2; it is written again unchanged"), kFontNames[font],
                        LinkName())
                 << "\n";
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
        void FontBegins(int font) override {
            // TRANSLATORS: %1 is Font-A or Font-B
            what = Fmt(TrC("progress", "Reading %1"), kFontNames[font]);
        }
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
        const std::string writing = TrC("progress", "Writing");
        RunProgress progress(progress_, writing);
        transfer_->RunWrite(
            [this](int slot, int font) { return GlyphTransferImage(p_, slot, font); }, progress);
        CheckFlags();
        progress_.Show(writing, total, total);
        progress_.Finish();
        if (!keepLinkOpen)
            EndLink();
        result_.written = total;
        // TRANSLATORS: %1 is how many glyphs, %2 a model's name, %3 the printer's device
        out_ << Fmt(TrN("written: %1 glyphs of model %2 (%3)",
                        "written: %1 glyphs of model %2 (%3)", static_cast<unsigned long>(total)),
                    Num(total), ModelName(p_), LinkName())
             << "\n";
    }

    // Reads `range` at the quick pace for `purpose`; a link that cannot go
    // on ends the command.
    ReadResult ReadGlyphs(const GlyphRange& range, ReadPurpose purpose, bool untilNotRead = false,
                          std::function<void(int, int, ReadBack)> judged = {}) {
        RunProgress progress(progress_, TrC("progress", "Reading"));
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
            err_ << "quillet-cli: "
                 // TRANSLATORS: %1 is Font-A or Font-B, %2 a code such as 81h
                 << Fmt(Tr("%1 %2: the printer's answer was not a glyph"), kFontNames[font],
                        CodeText(slot))
                 << "\n";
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
            throw Failure{kExitPrinter,
                          // TRANSLATORS: %1 is the printer's device such as /dev/ttyUSB0
                          Fmt(Tr("%1: not every glyph was read; nothing saved"), LinkName())};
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
                throw Failure{kExitUsage, WriteError(path, errno != 0 ? errno : EIO)};
            result_.files.push_back(path);
            // TRANSLATORS: %1 is Font-A or Font-B, %2 a hex font file
            out_ << Fmt(Tr("read: %1 into %2"), kFontNames[font], path) << "\n";
            if (options_.from != 0x80 || options_.to != 0xFF)
                err_ << "quillet-cli: "
                     // TRANSLATORS: %1 is a hex font file, %2 and %3 codes such as 90h, %4 Font-A
                     // or Font-B
                     << Fmt(Tr("%1 holds codes %2 to %3 as read; the other codes of %4 are blank "
                               "in it"),
                            path, CodeText(options_.from - 0x80), CodeText(options_.to - 0x80),
                            kFontNames[font])
                     << "\n";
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
                           // TRANSLATORS: %1 is Font-A or Font-B, %2 a code such as 81h
                           out_ << Fmt(unread ? Tr("%1 %2 was not read back") : Tr("%1 %2 differs"),
                                       kFontNames[font], CodeText(slot))
                                << "\n";
                       });
        EndLink();
        result_.compared = found.compared;
        result_.read += found.readBack;
        if (differences > 0) {
            // TRANSLATORS: %1 of %2 glyphs
            out_ << Fmt(TrN("%1 of %2 glyphs differ", "%1 of %2 glyphs differ",
                            static_cast<unsigned long>(found.compared)),
                        Num(differences), Num(found.compared))
                 << "\n";
            return kExitDifferences;
        }
        out_ << Fmt(TrN("verified: %1 glyphs", "verified: %1 glyphs",
                        static_cast<unsigned long>(found.compared)),
                    Num(found.compared))
             << "\n";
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
        return Tr("write needs --font-a A.cgh or --font-b B.cgh");
    if (o.command == "verify" && !fonts)
        return Tr("verify needs --font-a or --font-b");
    if (o.command == "read" && !fonts)
        return Tr("read needs --font-a OUT.cgh or --font-b OUT.cgh");
    if (o.command == "clear" && (fonts || o.verify))
        return Tr("clear takes no fonts");
    if (o.verify && o.command != "write")
        return Tr("--verify belongs to write");
    return {};
}

} // namespace quillet::cli
