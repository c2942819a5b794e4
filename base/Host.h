// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Everything the procedures need from the windowing system: a clock, and on
// top of it the services a person sees (message boxes, file dialogs, modal
// windows, the hourglass). The Qt program implements it with real widgets;
// tests implement it with a script and a clock of their own.
#include "base/Clock.h"
#include "base/PageDrawing.h"

#include <cstdint>
#include <functional>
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

enum class PrintResult { Printed, Cancelled, Failed };

struct PrintJob {
    std::string title; // the job's name in the printer's queue
    // The dialog's option to add each glyph at the printer's true size, as it opens.
    bool trueSize = false;
    // The pages, laid out for the paper and option chosen in the dialog.
    std::function<Document(const PaperSize& paper, bool trueSize)> layOut;
};

struct PrintOutcome {
    PrintResult result = PrintResult::Cancelled;
    std::string printer; // the queue or file the pages went to
    int pages = 0;
    bool trueSize = false; // the option as the dialog left it
    std::string message;   // why nothing was printed, for the user
};

class ModalDialog;

class Host : public Clock {
public:
    virtual MsgAnswer MessageBox(const MessageBoxRequest& request) = 0;
    virtual FileDialogResult OpenFileDialog(const FileDialogRequest& request) = 0;
    virtual FileDialogResult SaveFileDialog(const FileDialogRequest& request) = 0;

    virtual LocalDateTime LocalTime() = 0;

    virtual void SetHourglass(bool on) = 0;

    // Shows a dialog modally; returns when the dialog has closed.
    virtual void RunModal(ModalDialog& dialog) = 0;

    // The system's print dialog, then the job's pages to the printer or file
    // chosen there. Hosts without printers say so.
    virtual PrintOutcome Print(const PrintJob& job);
};

// A window timer as data: the host fires it when it is due.
struct Timer {
    bool enabled = false;
    int intervalMs = 0;
    int64_t dueMs = 0; // next firing on the host's clock

    void Start(Clock& clock, int interval);
    void Start(Clock& clock) { Start(clock, intervalMs); }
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

// The dialog's enabled timer that falls due first, or null.
Timer* NextTimer(ModalDialog& dialog);
// Re-arms the timer for its next interval, then runs its tick.
void FireTimer(Host& host, ModalDialog& dialog, Timer& timer);
// Fires each of the dialog's timers that has fallen due on the host's clock;
// none once the dialog asks to close.
void FireDueTimers(Host& host, ModalDialog& dialog);

// Acts for the person at a modal dialog; true when it did something.
using ModalUser = std::function<bool(ModalDialog&)>;

// A modal dialog with no window to wait in: loads it, then until it asks to
// close lets `user` act and, when the user does nothing, waits on the host's
// clock for the earliest timer and fires it. False when the dialog is left
// open with neither a user action nor a timer that could close it.
bool RunModalLoop(Host& host, ModalDialog& dialog, const ModalUser& user);

} // namespace quillet
