// SPDX-License-Identifier: GPL-3.0-or-later
// A printer command on one printer or on several. Each printer gets a program
// state, host and link of its own and is served on a thread of its own: the
// core keeps all its state in that program state and has no globals, so
// jobs share nothing but the output, which they take turns at.
#include "cli/Printers.h"

#include "base/Program.h"
#include "base/Tr.h"
#include "cli/ConsoleHost.h"
#include "cli/OptionTable.h"
#include "cli/Transfers.h"
#include "fontcore/ModelTable.h"
#include "link/SerialService.h"

#include <algorithm>
#include <atomic>
#include <istream>
#include <mutex>
#include <optional>
#include <ostream>
#include <sstream>
#include <thread>

namespace quillet::cli {

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A printer's messages among those of others: each line says which printer
// it is about, naming it once.
void WriteMessagesOf(const std::string& device, const std::string& text, std::ostream& err) {
    static const std::string kProgram = "quillet-cli: ";
    for (const std::string& line : Lines(text)) {
        if (line.find(device) != std::string::npos)
            err << line << "\n";
        else if (line.rfind(kProgram, 0) == 0)
            err << kProgram << device << ": " << line.substr(kProgram.size()) << "\n";
        else
            err << device << ": " << line << "\n";
    }
}

// clear erases the printer's memory: a person at a terminal is asked, a
// script says so with --yes.
int ConfirmClear(const Invocation& invocation, const std::vector<std::string>& devices,
                 std::ostream& err, std::string& message) {
    if (!invocation.inputIsTerminal || !invocation.input) {
        message = Tr("clear erases the printer's NV user memory: give --yes to confirm "
                     "(standard input is not a terminal)");
        return kExitUsage;
    }
    std::string names;
    for (size_t i = 0; i < devices.size(); ++i)
        names += (i ? ", " : "") + devices[i];
    // TRANSLATORS: %1 is one printer's device or several, such as /dev/ttyUSB0,
    // /dev/ttyUSB1; the program adds the answers [y/N], which stay as they are
    err << Fmt(Tr("Erase the NV user memory of %1?"), names) << " [y/N] " << std::flush;
    std::string answer;
    std::getline(*invocation.input, answer);
    const size_t first = answer.find_first_not_of(" \t");
    if (first != std::string::npos && (answer[first] == 'y' || answer[first] == 'Y'))
        return kExitDone;
    message = Tr("not cleared");
    return kExitStopped;
}

// The value of the last `--name VALUE` or `--name=VALUE` among the arguments.
std::optional<std::string> LastValueOf(const std::vector<std::string>& args,
                                       const std::string& name) {
    std::optional<std::string> value;
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] == name && i + 1 < args.size())
            value = args[++i];
        else if (args[i].rfind(name + "=", 0) == 0)
            value = args[i].substr(name.size() + 1);
    }
    return value;
}

// The printer and model a report names whatever stopped the run: those the
// options name, else those of the window program's settings, as a run would take.
void NamePrinterAndModel(PrinterResult& r, const std::vector<std::string>& args,
                         const std::string& programFolder) {
    if (!r.port.empty() && !r.model.empty())
        return;
    Program p;
    std::ostringstream quiet;
    ConsoleHost host(quiet, false);
    StartProgram(p, host, programFolder);
    if (r.port.empty()) {
        if (const auto port = LastValueOf(args, "--port"))
            r.port = *port;
        else if (const auto lpt = LastValueOf(args, "--lpt"))
            r.port = !lpt->empty() && (*lpt)[0] == '/' ? "LPT1" : "LPT" + *lpt;
        else if (p.Interface == kInterfaceParallel)
            r.port = "LPT" + std::to_string(p.LPTPort);
        else
            r.port = SerialDeviceFor(&p.COMDevice, p.COMPort);
    }
    if (r.model.empty())
        r.model = LastValueOf(args, "--model").value_or(ModelName(p));
}

// A usage error before any printer is named: the message, and with --json
// the outcome object.
int UsageError(const Invocation& invocation, bool json, const std::string& error, std::ostream& out,
               std::ostream& err) {
    const auto& args = invocation.args;
    err << "quillet-cli: " << SeeHelp(error) << "\n";
    if (json) {
        PrinterResult r;
        r.command = args.empty() ? "" : args[0];
        r.status = kExitUsage;
        r.message = error;
        NamePrinterAndModel(r, args, invocation.programFolder);
        out << JsonOf(r) << "\n";
    }
    return kExitUsage;
}

// The options of each printer's run: the same but for the device.
std::vector<PrinterOptions> OnePerPrinter(const PrinterOptions& options) {
    if (options.ports.size() <= 1)
        return {options};
    std::vector<PrinterOptions> each;
    for (const std::string& device : options.ports) {
        each.push_back(options);
        each.back().port = device;
        each.back().ports = {device};
    }
    return each;
}

// One printer at a time asks the caller's hook.
Invocation SharedBetweenJobs(const Invocation& invocation) {
    Invocation shared = invocation;
    if (invocation.onMessage) {
        auto lock = std::make_shared<std::mutex>();
        shared.onMessage = [lock, hook = invocation.onMessage](const MessageBoxRequest& m) {
            std::lock_guard<std::mutex> hold(*lock);
            hook(m);
        };
    }
    return shared;
}

// Asks once for all the printers a clear without --yes erases; kExitDone when
// confirmed, otherwise every result says why not.
int ConfirmClearOfAll(const Invocation& invocation, std::vector<PrinterResult>& results,
                      std::ostream& err) {
    std::vector<std::string> devices;
    for (const PrinterResult& r : results)
        devices.push_back(r.port);
    std::string why;
    const int status = ConfirmClear(invocation, devices, err, why);
    if (status != kExitDone) {
        err << "quillet-cli: " << why << "\n";
        for (PrinterResult& r : results) {
            r.status = status;
            r.message = why;
        }
    }
    return status;
}

// A job's report as the command gives it, under the name its list gave it.
PrinterResult ResultOf(const PrinterJob& job, const std::string& name) {
    PrinterResult r = job.Result();
    r.name = name;
    CompleteResult(r);
    return r;
}

// Several printers, up to `count` at once: each one's messages and outcome
// line are written whole, in the order the printers were given, as soon as
// the printers before it are done.
void ServeAtOnce(std::vector<std::unique_ptr<PrinterJob>>& jobs,
                 std::vector<std::ostringstream>& messages, std::vector<PrinterResult>& results,
                 const std::vector<std::string>& names, size_t count, bool json, std::ostream& out,
                 std::ostream& err) {
    std::mutex output;
    std::atomic<size_t> next{0};
    std::vector<bool> done(jobs.size(), false);
    size_t told = 0;
    auto serve = [&] {
        for (size_t i; (i = next++) < jobs.size();) {
            PrinterResult result;
            if (ConsoleHost::Interrupted()) {
                result = ResultOf(*jobs[i], names[i]);
                result.status = kExitStopped;
                result.message = Tr("not started");
            } else {
                jobs[i]->Transfer();
                result = ResultOf(*jobs[i], names[i]);
            }
            std::lock_guard<std::mutex> hold(output);
            results[i] = std::move(result);
            done[i] = true;
            for (; told < jobs.size() && done[told]; ++told) {
                WriteMessagesOf(results[told].port, messages[told].str(), err);
                err << std::flush;
                if (!json)
                    out << LineOf(results[told]) << "\n" << std::flush;
            }
        }
    };
    std::vector<std::thread> workers;
    for (size_t k = 0; k < std::min(jobs.size(), count); ++k)
        workers.emplace_back(serve);
    for (std::thread& worker : workers)
        worker.join();
}

} // namespace

int RunPrinterCommand(const Invocation& invocation, std::ostream& out, std::ostream& err) {
    const auto& args = invocation.args;
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    PrinterOptions options;
    std::string error;
    if (!ParsePrinterOptions(args, options, error) ||
        !(error = MissingForCommand(options)).empty() ||
        !(error = UnwritableOutput(options)).empty())
        return UsageError(invocation, json, error, out, err);

    const std::vector<PrinterOptions> each = OnePerPrinter(options);
    const bool several = each.size() > 1;
    const Invocation shared = SharedBetweenJobs(invocation);
    ConsoleHost::ResetInterrupt();
    if (invocation.catchInterrupts)
        ConsoleHost::CatchInterrupts();

    using Progress = PrinterJob::Progress;
    const Progress progress = several                      ? Progress::None
                              : invocation.errorIsTerminal ? Progress::Bar
                                                           : Progress::Lines;
    std::vector<std::ostringstream> messages(each.size());
    std::vector<std::unique_ptr<PrinterJob>> jobs;
    for (size_t i = 0; i < each.size(); ++i)
        jobs.push_back(std::make_unique<PrinterJob>(
            shared, each[i], out, several ? messages[i] : err, progress, !several && !json));

    std::vector<PrinterResult> results(jobs.size());
    auto finish = [&](int status) {
        if (json)
            out << (several ? JsonOf(options.command, results, status) : JsonOf(results[0]))
                << "\n";
        else if (several)
            out << SummaryOf(results) << "\n";
        return status;
    };

    // Every input is checked before any printer is touched; the options are
    // the same for all, so the first fault is everyone's.
    std::vector<std::string> names = options.names;
    names.resize(jobs.size());
    for (size_t i = 0; i < jobs.size(); ++i)
        if (jobs[i]->Prepare() != kExitDone) {
            err << messages[i].str();
            if (json) {
                results = {ResultOf(*jobs[i], names[i])};
                NamePrinterAndModel(results[0], args, invocation.programFolder);
                out << JsonOf(results[0]) << "\n";
            }
            return kExitUsage;
        }

    for (size_t i = 0; i < jobs.size(); ++i)
        results[i] = ResultOf(*jobs[i], names[i]);
    if (options.command == "clear" && !options.yes) {
        if (const int status = ConfirmClearOfAll(invocation, results, err); status != kExitDone)
            return finish(status);
    }

    if (!several) {
        jobs[0]->Transfer();
        results[0] = ResultOf(*jobs[0], names[0]);
        return finish(results[0].status);
    }
    ServeAtOnce(jobs, messages, results, names, static_cast<size_t>(options.jobs), json, out, err);
    return finish(WorstStatus(results));
}

} // namespace quillet::cli
