// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated printer on a pseudo-terminal (SerialFront.h). Prints the device path on the
// first line of its output, then serves the line until its input ends or it
// is terminated. Commands on its input (one a line, answered "ok" or
// "error ..."; numbers in hexadecimal, see Commands.h):
//   sync                      answered once every byte sent so far is taken
//   dump FILE ADDRESS LENGTH  writes that part of NV memory to FILE
//   load FILE ADDRESS         puts FILE into NV memory at ADDRESS
//   show ADDRESS LENGTH       answers "ok" and that part of NV memory in hex
//   silent 0|1                whether read commands go unanswered
//   pause N MS                answers stop MS ms after their first N bytes
//   clearblock HEX            the 20-byte block ESC Z must carry (40 digits)
//   answer full|empty|unended how read commands are answered: in full, as
//                             5Fh 00h only, or without the closing 00h
//   received                  answers the count of bytes taken
//   answered                  answers the count of answer bytes put on the
//                             line, once every byte sent so far is taken and
//                             every answer due is out (or the far end takes
//                             no more)
//   counts                    answers "ok" and the labelled counts of bytes
//                             taken, write, read and clear commands, refused
//                             clears, commands of the old pair, NV writes
//                             lost and answer bytes dropped
//   quit, stop                ends the printer
// Other commands are answered while the line is still taking bytes; "sync"
// and "answered" hold the ones after them until they are answered.
// What the printer has to say waits in a bounded queue and goes out only as
// fast as the far end reads it (LinePacer.h); nothing here waits for a reader.
// With --tcp the same printer serves a network print port instead (see
// NetworkFront.h for its options and commands).
#include "Commands.h"
#include "LinePacer.h"
#include "NetworkFront.h"
#include "PrinterModel.h"
#include "SerialFront.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

volatile std::sig_atomic_t g_stop = 0;
void OnSignal(int) {
    g_stop = 1;
}

struct Options {
    long baud = 0; // 0: take and answer bytes as fast as they come
    long answerDelayMs = 0;
    std::string dumpAtExit;
    std::vector<std::pair<std::string, uint32_t>> loads;
    bool silent = false;
    std::array<uint8_t, 20> clearBlock = vprinter::kDefaultClearBlock;
};

constexpr const char* kProgram = "quillet-virtual-printer";

void Usage(FILE* to, int status) {
    std::fprintf(to,
                 "usage: %s [--baud N] [--answer-delay MS] [--load FILE@ADDRESS]... "
                 "[--dump FILE] [--silent] [--clear-block HEX] %s\n",
                 kProgram, vprinter::NetworkFront::Usage());
    if (status == 0)
        std::fprintf(to,
                     "An emulated receipt printer with NV user memory on a pseudo-terminal (or a "
                     "loopback network port\nwith --tcp). Prints the device on its first line, "
                     "then takes commands on standard input:\nsync, show ADDRESS LENGTH, dump "
                     "FILE ADDRESS LENGTH, load FILE ADDRESS (addresses and lengths in hex,\n"
                     "6000h or 0x6000), silent 0|1, answer full|empty|unended, clearblock HEX, "
                     "received, answered,\ncounts, quit. ADDRESS of --load is hexadecimal too.\n");
    std::exit(status);
}

bool NonNegative(const char* text, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && errno == 0 && value >= 0;
}

// The printer's options, and the network front's through `network`; a bad
// one ends the program with the usage.
Options ParseOptions(int argc, char** argv, vprinter::NetworkFront& network) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--help" || a == "-h") {
            Usage(stdout, 0);
        } else if (a == "--baud" && i + 1 < argc) {
            if (!NonNegative(argv[++i], options.baud))
                Usage(stderr, 2);
        } else if (a == "--answer-delay" && i + 1 < argc) {
            if (!NonNegative(argv[++i], options.answerDelayMs) || options.answerDelayMs > 600000)
                Usage(stderr, 2);
        } else if (a == "--dump" && i + 1 < argc) {
            options.dumpAtExit = argv[++i];
        } else if (a == "--load" && i + 1 < argc) {
            const std::string v = argv[++i];
            const size_t at = v.rfind('@');
            unsigned long address = 0;
            if (at == std::string::npos || !vprinter::ParseHex(v.substr(at + 1), address))
                Usage(stderr, 2);
            options.loads.emplace_back(v.substr(0, at), static_cast<uint32_t>(address));
        } else if (a == "--silent") {
            options.silent = true;
        } else if (a == "--clear-block" && i + 1 < argc) {
            if (!vprinter::ParseClearBlock(argv[++i], options.clearBlock))
                Usage(stderr, 2);
        } else if (!network.TakeOption(argc, argv, i)) {
            Usage(stderr, 2);
        }
    }
    return options;
}

int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The commands on standard input and the printer's line, served in turn
// until "quit", the end of the input or a signal.
class Session {
public:
    Session(int line, vprinter::LinePacer& pacer, vprinter::PrinterModel& model,
            vprinter::NetworkFront& network)
        : line_(line), pacer_(pacer), model_(model),
          network_(network), files_{[this](const std::string& path, unsigned long address,
                                           unsigned long length) {
                                        return vprinter::DumpFile(model_, path, address, length);
                                    },
                                    [this](const std::string& path, unsigned long address) {
                                        return vprinter::LoadFile(model_, path, address);
                                    }} {}

    void Run() {
        while (!quit_ && !g_stop) {
            const int64_t now = NowNs();
            pacer_.Receive(now);
            pacer_.Send(now);
            AnswerCommands();
            if (quit_ || !AwaitEvents())
                break;
        }
        pacer_.Receive(NowNs());
    }

private:
    // Commands in order; "sync" and "answered" hold the rest until the line
    // has taken what it was sent (and the answers are out).
    void AnswerCommands() {
        while (!quit_ && !commands_.empty()) {
            const std::string& command = commands_.front();
            if (!waiting_) {
                network_.Flush();
                pacer_.Unsettle();
                pacer_.Receive(NowNs());
                pacer_.Send(NowNs());
                waiting_ = true;
            }
            // What arrived meanwhile is taken first; what the printer said
            // goes on to the host.
            if (network_.Flush()) {
                pacer_.Unsettle();
                pacer_.Receive(NowNs());
            }
            if ((command == "sync" || command == "answered") && !pacer_.Drained())
                break;
            if (command == "answered" && !pacer_.AnswersOut())
                break;
            std::string answer;
            if (command == "sync")
                answer = "ok";
            else if (command == "answered")
                answer = "ok " + std::to_string(pacer_.AnswerBytesSent());
            else if (!network_.Command(command, answer) &&
                     !vprinter::HandleCommand(model_, files_, command, answer, quit_))
                answer = "error unknown command " + command.substr(0, command.find(' '));
            std::printf("%s\n", answer.c_str());
            std::fflush(stdout);
            commands_.pop_front();
            waiting_ = false;
        }
    }

    // Waits for the line, the input or the pacer's next due time, and takes
    // the input's complete lines as commands; false once the program ends.
    bool AwaitEvents() {
        const int64_t due = pacer_.NextDueNs();
        int timeoutMs = 200;
        if (due >= 0)
            timeoutMs = static_cast<int>(
                std::clamp<int64_t>((due - NowNs() + 999'999) / 1'000'000, 0, 200));
        if (waiting_)
            timeoutMs =
                std::min(timeoutMs, 5); // the network front hands bytes over on its own time
        const short lineEvents = static_cast<short>((pacer_.WantsInput() ? POLLIN : 0) |
                                                    (pacer_.WaitsForRoom() ? POLLOUT : 0));
        pollfd fds[2] = {{line_, lineEvents, 0}, {0, POLLIN, 0}};
        const int n = poll(fds, 2, timeoutMs);
        if (n < 0 && errno != EINTR)
            return false;
        if (fds[1].revents & (POLLIN | POLLHUP)) {
            char buf[512];
            const ssize_t got = read(0, buf, sizeof buf);
            if (got <= 0)
                return false; // the controlling side has gone
            pending_.append(buf, static_cast<size_t>(got));
            size_t eol;
            while ((eol = pending_.find('\n')) != std::string::npos) {
                commands_.push_back(pending_.substr(0, eol));
                pending_.erase(0, eol + 1);
            }
            // A line that never ends is not kept growing.
            if (pending_.size() > 65536)
                pending_.clear();
        }
        return true;
    }

    int line_;
    vprinter::LinePacer& pacer_;
    vprinter::PrinterModel& model_;
    vprinter::NetworkFront& network_;
    const vprinter::CommandFiles files_;
    std::string pending_;
    std::deque<std::string> commands_;
    bool waiting_ = false; // the first command waits for the line to settle
    bool quit_ = false;
};

} // namespace

int main(int argc, char** argv) {
    vprinter::NetworkFront network;
    const Options options = ParseOptions(argc, argv, network);

    vprinter::SerialFront serial;
    if (!serial.Open())
        return 1;
    // Byte times at 38,400 bit/s are 260 us: keep the wake-ups close to them.
    prctl(PR_SET_TIMERSLACK, 1UL);
    // On the network the printer's line is the front's, not the pseudo-terminal.
    const int line = network.Enabled() ? network.Start() : serial.Line();
    if (line < 0)
        return 1;
    vprinter::PrinterModel model;
    model.silent = options.silent;
    model.clearBlock = options.clearBlock;
    vprinter::LinePacer pacer(line, options.baud, options.answerDelayMs, model, g_stop);
    for (const auto& [file, address] : options.loads)
        if (!vprinter::LoadFile(model, file, address)) {
            std::fprintf(stderr, "virtual-printer: cannot load %s\n", file.c_str());
            return 1;
        }

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", network.Enabled() ? network.Address().c_str() : serial.Device().c_str());
    std::fflush(stdout);

    Session(line, pacer, model, network).Run();
    if (!options.dumpAtExit.empty())
        vprinter::DumpFile(model, options.dumpAtExit, 0, model.Nv().size());
    return 0;
}
