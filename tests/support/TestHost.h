// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Scripted hosts for the tests: message boxes and file dialogs answer from
// queues, and every request is recorded. Two kinds, by what a test talks to:
//   VirtualClockTestHost  everything runs in this process: time moves only
//                         when the program waits or the test moves `now`.
//   PeerTestHost          another process or the kernel's other end
//                         (pseudo-terminal, socket, FIFO, the virtual
//                         printer) keeps its own time: a wait time runs out
//                         only after that much real time, while the
//                         program's fixed pauses still pass at once.
// `TestHost` is the kind of the test program, chosen once in its CMake
// description (quillet_add_test(... PEERS)); a peer program cannot reach a
// virtual clock through it, so a wait for a peer cannot run out in an
// instant.
#include "base/Host.h"
#include "support/Clocks.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quillet::test {

class ScriptedHost : public Host {
public:
    MsgAnswer MessageBox(const MessageBoxRequest& request) override;
    FileDialogResult OpenFileDialog(const FileDialogRequest& request) override;
    FileDialogResult SaveFileDialog(const FileDialogRequest& request) override;
    void DoEvents() override;
    LocalDateTime LocalTime() override { return localTime; }
    void SetHourglass(bool on) override;
    // Loads the dialog, then repeatedly lets `onModalIdle` act as the user
    // and, when it does nothing, fires the earliest timer (its time passes
    // as a pause does). A dialog with neither a user action nor a timer
    // left fails the test instead of hanging.
    void RunModal(ModalDialog& dialog) override;

    // Answers for message boxes; when empty the default button is taken.
    std::deque<MsgAnswer> answers;
    std::vector<MessageBoxRequest> messages;

    std::deque<FileDialogResult> openResults, saveResults;
    std::vector<FileDialogRequest> openRequests, saveRequests;

    // Time the program spent in its pauses.
    int64_t totalWaitedMs = 0;
    LocalDateTime localTime{2026, 12, 15, 9, 5, 7};

    int doEventsCount = 0;
    std::function<void()> onDoEvents;
    // Returns false when the user has nothing more to do.
    std::function<bool(ModalDialog&)> onModalIdle;
    std::vector<std::string> modalsRun;

    bool hourglass = false;
    std::vector<bool> hourglassHistory;

    // The print dialog's outcome; without one, the host has no printing.
    std::function<PrintOutcome(const PrintJob&)> onPrint;
    PrintOutcome Print(const PrintJob& job) override {
        return onPrint ? onPrint(job) : Host::Print(job);
    }
};

class VirtualClockTestHost : public ScriptedHost {
public:
    int64_t NowMs() override { return now; }
    void WaitUntil(int64_t deadlineMs) override;

    int64_t now = 1'000'000;
};

class PeerTestHost : public ScriptedHost {
public:
    int64_t NowMs() override { return clock_.NowMs(); }
    // Gives the peer its chance (`settle`), then passes the pause at once;
    // with `realPauses` it sleeps through it instead, for a test of a peer
    // that is slower than the pause.
    void WaitUntil(int64_t deadlineMs) override;

    // Waits, bounded, until the peer has taken and answered what it was
    // sent: what the pause would have given it.
    std::function<void()> settle;
    bool realPauses = false;

private:
    PauseSkippingClock clock_;
};

#ifdef QUILLET_TEST_TALKS_TO_PEERS
inline constexpr bool kTalksToPeers = true;
using TestHost = PeerTestHost;
#else
inline constexpr bool kTalksToPeers = false;
using TestHost = VirtualClockTestHost;
#endif

} // namespace quillet::test
