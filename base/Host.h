// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the procedures need from the windowing system. The Qt program
// implements it with real widgets; tests implement it with a script and a
// virtual clock, so no test ever waits in real time.
#include <cstdint>
#include <string>
#include <vector>

namespace quillet {

enum class MsgIcon { None, Information, Warning, Question, Critical };
enum class MsgButtons { Ok, YesNo };
enum class MsgAnswer { Ok, Yes, No };

struct MessageBoxRequest {
    std::string text;
    std::string title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultButton = MsgAnswer::Ok;
};

struct FileDialogRequest {
    std::string title;
    std::string filter;      // "Description (*.ext)|*.ext" pairs
    std::string initialPath; // folder or file to start from; may be empty
    bool mustExist = false;  // open: the chosen file must exist
    bool confirmOverwrite = false;
};

struct FileDialogResult {
    bool accepted = false;
    std::string path; // full path
    std::string name; // bare file name
};

struct LocalDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};

// "mm-dd-yyyy" and "hh:mm:ss" (24-hour), as the program's file headers write them.
std::string DateText(const LocalDateTime& when);
std::string TimeText(const LocalDateTime& when);

class ModalDialog;

class Host {
public:
    virtual ~Host() = default;

    virtual MsgAnswer MessageBox(const MessageBoxRequest& request) = 0;
    virtual FileDialogResult OpenFileDialog(const FileDialogRequest& request) = 0;
    virtual FileDialogResult SaveFileDialog(const FileDialogRequest& request) = 0;

    // Lets pending UI events run once (and the windows repaint).
    virtual void DoEvents() = 0;

    // Monotonic milliseconds.
    virtual int64_t NowMs() = 0;
    // Blocks until NowMs() >= deadline without processing UI events.
    virtual void WaitUntil(int64_t deadlineMs) = 0;

    virtual LocalDateTime LocalTime() = 0;

    virtual void SetHourglass(bool on) = 0;

    // Shows a dialog modally; returns when the dialog has closed.
    virtual void RunModal(ModalDialog& dialog) = 0;
};

// Real time in which the program's fixed pauses pass at once: a wait time
// still runs out only after that much real time, while a pause only moves
// the clock on. For hosts that stand in for the user while the program talks
// to another process, which keeps its own time.
class PauseSkippingClock {
public:
    int64_t NowMs() const { return RealMs() + skippedMs_; }
    // Moves the clock on to the deadline without waiting.
    void SkipTo(int64_t deadlineMs);
    int64_t SkippedMs() const { return skippedMs_; }
    static int64_t RealMs();

private:
    int64_t skippedMs_ = 0;
};

// A window timer as data: the host fires it when it is due.
struct Timer {
    bool enabled = false;
    int intervalMs = 0;
    int64_t dueMs = 0; // next firing on the host's clock

    void Start(Host& host, int interval);
    void Start(Host& host) { Start(host, intervalMs); }
    void Stop() { enabled = false; }
};

// Logic half of a modal dialog; the host gives it a window and an event loop,
// calls Load once, fires its timers when due and closes it on request.
class ModalDialog {
public:
    virtual ~ModalDialog() = default;
    virtual const char* DialogName() const = 0;
    virtual void Load(Host&) {}
    virtual std::vector<Timer*> Timers() { return {}; }
    virtual void OnTimer(Host&, Timer&) {}
    // Set by the logic when the dialog wants to close.
    bool CloseRequested() const { return closeRequested_; }
    void RequestClose() { closeRequested_ = true; }
    void ResetClose() { closeRequested_ = false; }

private:
    bool closeRequested_ = false;
};

} // namespace quillet
