// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestHost.h"

#include <gtest/gtest.h>
#include <poll.h>

namespace quillet::test {

// Stands in for the user and the clock while a program runs under test. Requests are recorded
// first and then answered from the front of a queue; an empty queue gives the default button or an
// empty dialog result. Modal dialogs run in a loop driven by the test's callback, and the two
// WaitUntil versions decide how a pause passes.
MsgAnswer ScriptedHost::MessageBox(const MessageBoxRequest& request) {
    messages.push_back(request);
    if (answers.empty())
        return request.defaultButton;
    MsgAnswer a = answers.front();
    answers.pop_front();
    return a;
}

FileDialogResult ScriptedHost::OpenFileDialog(const FileDialogRequest& request) {
    openRequests.push_back(request);
    if (openResults.empty())
        return {};
    FileDialogResult r = openResults.front();
    openResults.pop_front();
    return r;
}

FileDialogResult ScriptedHost::SaveFileDialog(const FileDialogRequest& request) {
    saveRequests.push_back(request);
    if (saveResults.empty())
        return {};
    FileDialogResult r = saveResults.front();
    saveResults.pop_front();
    return r;
}

void ScriptedHost::DoEvents() {
    ++doEventsCount;
    if (onDoEvents)
        onDoEvents();
}

void ScriptedHost::SetHourglass(bool on) {
    hourglass = on;
    hourglassHistory.push_back(on);
}

void ScriptedHost::RunModal(ModalDialog& dialog) {
    modalsRun.emplace_back(dialog.DialogName());
    int passes = 0;
    const bool closed = RunModalLoop(*this, dialog, [&](ModalDialog& d) {
        // Returning true means the user acted. The callback gets at most 99,999 turns; the next
        // pass fails the test and asks the dialog to close, so an endless exchange cannot hang the
        // run.
        if (++passes < 100000)
            return onModalIdle && onModalIdle(d);
        ADD_FAILURE() << d.DialogName() << " never closes";
        d.RequestClose();
        return true;
    });
    if (!closed)
        ADD_FAILURE() << dialog.DialogName() << " waits for a user who does nothing";
}

void VirtualClockTestHost::WaitUntil(int64_t deadlineMs) {
    // A deadline already reached changes nothing, so the clock never runs backwards here.
    if (deadlineMs > now) {
        totalWaitedMs += deadlineMs - now;
        now = deadlineMs;
    }
}

void PeerTestHost::WaitUntil(int64_t deadlineMs) {
    // The peer settles before the remainder is computed, so time spent on it counts towards the
    // pause: 30 ms of a 50 ms pause leaves 20.
    if (settle)
        settle();
    const int64_t left = deadlineMs - clock_.NowMs();
    if (left <= 0)
        return;
    totalWaitedMs += left;
    if (realPauses) {
        // poll without descriptors only sleeps, and a signal can end it early, hence the second
        // look at the clock.
        while (clock_.NowMs() < deadlineMs) {
            pollfd none{};
            poll(&none, 0, static_cast<int>(deadlineMs - clock_.NowMs()));
        }
    } else {
        clock_.WaitUntil(deadlineMs);
    }
}

} // namespace quillet::test
