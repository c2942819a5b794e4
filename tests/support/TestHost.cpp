// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestHost.h"

#include <gtest/gtest.h>

namespace quillet::test {

MsgAnswer TestHost::MessageBox(const MessageBoxRequest& request) {
    messages.push_back(request);
    if (answers.empty())
        return request.defaultButton;
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

FileDialogResult TestHost::OpenFileDialog(const FileDialogRequest& request) {
    openRequests.push_back(request);
    if (openResults.empty())
        return {};
    FileDialogResult r = openResults.front();
    openResults.pop_front();
    return r;
}

FileDialogResult TestHost::SaveFileDialog(const FileDialogRequest& request) {
    saveRequests.push_back(request);
    if (saveResults.empty())
        return {};
    FileDialogResult r = saveResults.front();
    saveResults.pop_front();
    return r;
}

void TestHost::DoEvents() {
    ++doEventsCount;
    if (onDoEvents)
        onDoEvents();
}

void TestHost::WaitUntil(int64_t deadlineMs) {
    if (deadlineMs > now) {
        totalWaitedMs += deadlineMs - now;
        now = deadlineMs;
    }
}

void TestHost::SetHourglass(bool on) {
    hourglass = on;
    hourglassHistory.push_back(on);
}

void TestHost::RunModal(ModalDialog& dialog) {
    modalsRun.emplace_back(dialog.DialogName());
    dialog.ResetClose();
    dialog.Load(*this);
    for (int guard = 0; guard < 100000 && !dialog.CloseRequested(); ++guard) {
        Timer* next = nullptr;
        for (Timer* t : dialog.Timers())
            if (t->enabled && (!next || t->dueMs < next->dueMs))
                next = t;
        if (onModalIdle && onModalIdle(dialog))
            continue;
        if (!next) {
            ADD_FAILURE() << dialog.DialogName() << " waits for a user who does nothing";
            return;
        }
        WaitUntil(next->dueMs);
        next->dueMs = now + next->intervalMs;
        dialog.OnTimer(*this, *next);
    }
}

} // namespace quillet::test
