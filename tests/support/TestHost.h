// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A scripted host on a virtual clock: waits advance time instantly, message
// boxes and file dialogs answer from queues, and every request is recorded.
#include "base/Host.h"

#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace quillet::test {

class TestHost : public Host {
public:
    MsgAnswer MessageBox(const MessageBoxRequest& request) override;
    FileDialogResult OpenFileDialog(const FileDialogRequest& request) override;
    FileDialogResult SaveFileDialog(const FileDialogRequest& request) override;
    void DoEvents() override;
    int64_t NowMs() override { return now; }
    void WaitUntil(int64_t deadlineMs) override;
    LocalDateTime LocalTime() override { return localTime; }
    void SetHourglass(bool on) override;
    // Loads the dialog, then repeatedly lets `onModalIdle` act as the user
    // and, when it does nothing, fires the earliest timer on the virtual
    // clock. A dialog with neither a user action nor a timer left fails the
    // test instead of hanging.
    void RunModal(ModalDialog& dialog) override;

    // Answers for message boxes; when empty the default button is taken.
    std::deque<MsgAnswer> answers;
    std::vector<MessageBoxRequest> messages;

    std::deque<FileDialogResult> openResults, saveResults;
    std::vector<FileDialogRequest> openRequests, saveRequests;

    int64_t now = 1'000'000;
    int64_t totalWaitedMs = 0;
    LocalDateTime localTime{2026, 12, 15, 9, 5, 7};

    int doEventsCount = 0;
    std::function<void()> onDoEvents;
    // Returns false when the user has nothing more to do.
    std::function<bool(ModalDialog&)> onModalIdle;
    std::vector<std::string> modalsRun;

    bool hourglass = false;
    std::vector<bool> hourglassHistory;
};

} // namespace quillet::test
