// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated printer on a pseudo-terminal. Prints the device path on the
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
// fast as the far end reads it; nothing here waits for a reader.
// With --tcp the same printer serves a network print port instead (see
// NetworkFront.h for its options and commands).
#include "Commands.h"
#include "NetworkFront.h"
#include "PrinterModel.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>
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

int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// The printer's end of the line. Without --baud bytes are taken and answers
// sent as fast as they come; with it each byte takes ten bit times (8N1)
// each way, as on a UART, on an absolute schedule so that late wake-ups do
// not slow the line down. Answers to read commands start no sooner than the
// answer delay after the command's last byte. Nothing here blocks: the main
// loop asks when it is next due.
class Server {
public:
    Server(int line, const Options& options)
        : line_(line), byteNs_(options.baud > 0 ? 10'000'000'000LL / options.baud : 0),
          delayNs_(options.answerDelayMs * 1'000'000) {
        model_.silent = options.silent;
        model_.clearBlock = options.clearBlock;
    }

    vprinter::PrinterModel& Model() { return model_; }

    // Takes what has arrived by `now`.
    void Receive(int64_t now) {
        uint8_t buf[4096];
        for (int rounds = 0; rounds < 64 && !g_stop; ++rounds) {
            if (inFlight_) {
                if (now < arriveAt_)
                    return;
                inFlight_ = false;
                Feed(inByte_, arriveAt_);
            }
            // A paced line hands over one byte per byte time, as a UART's
            // receiver does; the sender's next byte waits in its own queue.
            const ssize_t n = read(line_, buf, byteNs_ > 0 ? 1 : sizeof buf);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                lineIdle_ = true;
                drained_ = true;
                return;
            }
            if (byteNs_ > 0) {
                const int64_t start = lineIdle_ ? now : arriveAt_;
                arriveAt_ = start + byteNs_;
                lineIdle_ = false;
                inByte_ = buf[0];
                inFlight_ = true;
            } else {
                for (ssize_t i = 0; i < n; ++i)
                    Feed(buf[i], now);
            }
        }
    }

    // Puts on the line what is due by `now` and what the far end takes.
    void Send(int64_t now) {
        while (!pending_.empty() && pending_.front().at <= now) {
            // An idle line starts the answer when it is due, a busy one
            // after the byte it is sending.
            if (released_ == 0)
                txNextAt_ = std::max(txNextAt_, pending_.front().at + byteNs_);
            released_ += pending_.front().count;
            pending_.pop_front();
        }
        auto& a = model_.Answer();
        while (released_ > 0) {
            size_t n = std::min(released_, size_t{512});
            if (byteNs_ > 0) {
                if (now < txNextAt_)
                    return;
                n = std::min<size_t>(n, static_cast<size_t>((now - txNextAt_) / byteNs_ + 1));
            }
            uint8_t buf[512];
            std::copy_n(a.begin(), n, buf);
            const ssize_t put = write(line_, buf, n);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0) {
                blocked_ = true;
                if (byteNs_ > 0)
                    txNextAt_ = now + byteNs_;
                return;
            }
            blocked_ = false;
            a.erase(a.begin(), a.begin() + put);
            released_ -= static_cast<size_t>(put);
            answerBytesSent_ += static_cast<uint64_t>(put);
            txNextAt_ += put * byteNs_;
        }
    }

    // When the line next needs attention without an event of its own; -1:
    // only on an event.
    int64_t NextDueNs() const {
        int64_t due = -1;
        auto consider = [&](int64_t at) { due = due < 0 ? at : std::min(due, at); };
        if (inFlight_)
            consider(arriveAt_);
        if (!pending_.empty())
            consider(pending_.front().at);
        if (released_ > 0 && !blocked_ && byteNs_ > 0)
            consider(txNextAt_);
        return due;
    }
    bool WantsInput() const { return !inFlight_; }
    bool WaitsForRoom() const { return released_ > 0 && blocked_; }

    // Forgets that the line was found empty: bytes may have been put on it since.
    void Unsettle() { drained_ = false; }
    // Every byte put on the line before the last Unsettle has been taken.
    bool Drained() const { return drained_ && !inFlight_; }
    // No answer is waiting for its time, and none the far end would take.
    bool AnswersOut() const { return pending_.empty() && (released_ == 0 || blocked_); }
    uint64_t AnswerBytesSent() const { return answerBytesSent_; }

private:
    void Feed(uint8_t byte, int64_t at) {
        const size_t before = model_.Answer().size();
        model_.Feed(byte);
        const size_t after = model_.Answer().size();
        const size_t count = after - before, pauseAt = model_.answerPauseAfter;
        const size_t first = pauseAt > 0 && pauseAt < count ? pauseAt : count;
        if (count > 0)
            pending_.push_back({at + delayNs_, first});
        if (first < count)
            pending_.push_back({at + delayNs_ + model_.answerPauseMs * 1'000'000, count - first});
    }

    struct Due {
        int64_t at;
        size_t count;
    };

    int line_;
    int64_t byteNs_;
    int64_t delayNs_;
    // Receiving.
    bool lineIdle_ = true, drained_ = false, inFlight_ = false;
    uint8_t inByte_ = 0;
    int64_t arriveAt_ = 0;
    // Answering: answers not yet due, then `released_` bytes at the front
    // of the model's queue that may go.
    std::deque<Due> pending_;
    size_t released_ = 0;
    bool blocked_ = false;
    int64_t txNextAt_ = 0;
    uint64_t answerBytesSent_ = 0;
    vprinter::PrinterModel model_;
};

bool NonNegative(const char* text, long& value) {
    char* end = nullptr;
    errno = 0;
    value = std::strtol(text, &end, 10);
    return end != text && *end == 0 && errno == 0 && value >= 0;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    vprinter::NetworkFront network;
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

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        std::perror("virtual-printer: pseudo-terminal");
        return 1;
    }
    const std::string device = ptsname(master);
    // Holding the far end open keeps the line up between the program's opens;
    // raw mode keeps the line from echoing answers back as commands.
    const int slave = open(device.c_str(), O_RDWR | O_NOCTTY);
    termios t{};
    if (slave < 0 || tcgetattr(slave, &t) != 0) {
        std::perror("virtual-printer: line");
        return 1;
    }
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);

    // Byte times at 38,400 bit/s are 260 us: keep the wake-ups close to them.
    prctl(PR_SET_TIMERSLACK, 1UL);
    // On the network the printer's line is the front's, not the pseudo-terminal.
    const int line = network.Enabled() ? network.Start() : master;
    if (line < 0)
        return 1;
    Server server(line, options);
    for (const auto& [file, address] : options.loads)
        if (!vprinter::LoadFile(server.Model(), file, address)) {
            std::fprintf(stderr, "virtual-printer: cannot load %s\n", file.c_str());
            return 1;
        }

    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);
    std::signal(SIGPIPE, SIG_IGN);

    std::printf("%s\n", network.Enabled() ? network.Address().c_str() : device.c_str());
    std::fflush(stdout);

    const vprinter::CommandFiles files{
        [&](const std::string& path, unsigned long address, unsigned long length) {
            return vprinter::DumpFile(server.Model(), path, address, length);
        },
        [&](const std::string& path, unsigned long address) {
            return vprinter::LoadFile(server.Model(), path, address);
        }};
    std::string pending;
    std::deque<std::string> commands;
    bool waiting = false; // the first command waits for the line to settle
    bool quit = false;
    bool input = true;
    while (!quit && !g_stop) {
        const int64_t now = NowNs();
        server.Receive(now);
        server.Send(now);
        // Commands in order; "sync" and "answered" hold the rest until the
        // line has taken what it was sent (and the answers are out).
        while (!quit && !commands.empty()) {
            const std::string& command = commands.front();
            if (!waiting) {
                network.Flush();
                server.Unsettle();
                server.Receive(NowNs());
                server.Send(NowNs());
                waiting = true;
            }
            // What arrived meanwhile is taken first; what the printer said
            // goes on to the host.
            if (network.Flush()) {
                server.Unsettle();
                server.Receive(NowNs());
            }
            if ((command == "sync" || command == "answered") && !server.Drained())
                break;
            if (command == "answered" && !server.AnswersOut())
                break;
            std::string answer;
            if (command == "sync")
                answer = "ok";
            else if (command == "answered")
                answer = "ok " + std::to_string(server.AnswerBytesSent());
            else if (!network.Command(command, answer) &&
                     !vprinter::HandleCommand(server.Model(), files, command, answer, quit))
                answer = "error unknown command " + command.substr(0, command.find(' '));
            std::printf("%s\n", answer.c_str());
            std::fflush(stdout);
            commands.pop_front();
            waiting = false;
        }
        if (quit)
            break;

        const int64_t due = server.NextDueNs();
        int timeoutMs = 200;
        if (due >= 0)
            timeoutMs = static_cast<int>(
                std::clamp<int64_t>((due - NowNs() + 999'999) / 1'000'000, 0, 200));
        if (waiting)
            timeoutMs =
                std::min(timeoutMs, 5); // the network front hands bytes over on its own time
        const short lineEvents = static_cast<short>((server.WantsInput() ? POLLIN : 0) |
                                                    (server.WaitsForRoom() ? POLLOUT : 0));
        pollfd fds[2] = {{line, lineEvents, 0}, {0, POLLIN, 0}};
        const int n = poll(fds, input ? 2 : 1, timeoutMs);
        if (n < 0 && errno != EINTR)
            break;
        if (input && (fds[1].revents & (POLLIN | POLLHUP))) {
            char buf[512];
            const ssize_t got = read(0, buf, sizeof buf);
            if (got <= 0)
                break; // the controlling side has gone
            pending.append(buf, static_cast<size_t>(got));
            size_t eol;
            while ((eol = pending.find('\n')) != std::string::npos) {
                commands.push_back(pending.substr(0, eol));
                pending.erase(0, eol + 1);
            }
            // A line that never ends is not kept growing.
            if (pending.size() > 65536)
                pending.clear();
        }
    }
    server.Receive(NowNs());
    if (!options.dumpAtExit.empty())
        vprinter::DumpFile(server.Model(), options.dumpAtExit, 0, server.Model().Nv().size());
    close(slave);
    close(master);
    return 0;
}
