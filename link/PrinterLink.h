// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One printer link, whatever carries it: a serial line, a stream device or
// network port (both behind the serial service), or the parallel port
// (direct access or the parport driver, both behind the port binding). The
// transfers speak only to this; the kind of link is looked at once, where
// the link is made.
#include "base/Host.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quillet {

struct Program;

// Why a transfer could not go on, for each caller to word as it does.
struct LinkFault {
    enum class Kind {
        None,
        Stopped,  // the user asked to stop
        Signal,   // a printer signal in trouble, and going on was declined
        Timeout,  // the printer did not take a byte within the wait time
        Unusable, // the port could not be used at all
        Silent,   // no byte at all to three read commands in a row
    };
    Kind kind = Kind::None;
    std::string device; // as the user names it: "/dev/ttyUSB0", "tcp:...", "LPT1"
    // Signal: the signals of the question, as it named them ("Busy", "PE",
    // "Busy(DTR)", "Offline", "(Send)").
    std::vector<std::string> signalNames;
    // Signal: the question's own word for the trouble ("Signal Error!!" on
    // the parallel port, "Error!!" on a serial one).
    std::string trouble;
    std::string reason; // Unusable: what the system said
};

class PrinterLink {
public:
    virtual ~PrinterLink() = default;
    // The device the link reaches, as the user names it.
    virtual std::string Device() const = 0;
    // The port taken for a transfer (opened, or held); LinkFailure when it
    // cannot be used.
    virtual void Begin() = 0;
    // The port given back; never fails, may repeat.
    virtual void End() noexcept = 0;
    // One header, command or glyph, with the link's own waits and questions;
    // trouble is left in SendError and, for a question declined, in the
    // program's TroubleSignals.
    virtual void Send(std::string_view hex) = 0;
    // Waits until every byte sent has left the PC, at most the wait time;
    // whether it has.
    virtual bool Drain() = 0;
    // Before the first read command of a run: answers are taken without flow
    // control, and what the printer still had to say is dropped.
    virtual void BeginReading() = 0;
    // Flow control as configured again; never fails, may repeat.
    virtual void EndReading() noexcept = 0;
    // Drops what the printer still had to say, so that it is never taken for
    // the answer to the next command. `owed`: an earlier answer may still be
    // on its way (a link that must ask the printer to find out asks only then).
    virtual void DiscardInput(bool owed) = 0;
    // Appends what the printer has said since, as hex text, without waiting.
    virtual void TakeInput(std::string& hex) = 0;
    // Sleeps until the printer may have said more, at most `ms`.
    virtual void AwaitInput(int ms) = 0;
    // The documented pace's pauses before and after its look at an answer.
    struct Pauses {
        int before, after;
    };
    virtual Pauses DocumentedPauses() const = 0;
    // How long a printer may still be taking `bytes` it was sent, at most,
    // once they have left the PC: what the line's speed allows.
    virtual int64_t TakingMs(size_t bytes) const = 0;
    // The word the link's questions give their trouble.
    virtual std::string TroubleWord() const = 0;
};

// The link the settings choose: the parallel port when it is the interface,
// otherwise the serial port's device.
std::unique_ptr<PrinterLink> MakePrinterLink(Program& program, Host& host);

} // namespace quillet
