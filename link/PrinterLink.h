// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One printer link, whatever carries it: a serial line, a stream device or
// network port (both behind the serial service), or the parallel port
// (direct access or the parport driver, both behind the port binding). The
// transfers speak only to this; the kind of link is looked at once, where
// the link is made.
#include "base/Host.h"
#include "link/ComReceive.h"

#include <cstddef>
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
    // Sends a read command and collects its answer as hex text, at `pace`;
    // `frameBytes` is 5Fh + the glyph's bytes + 00h. The line is emptied
    // before the command, so a late answer is never taken for this one.
    virtual std::string Ask(std::string_view command, size_t frameBytes, AnswerPace pace) = 0;
    // The word the link's questions give their trouble.
    virtual std::string TroubleWord() const = 0;
};

// The link the settings choose: the parallel port when it is the interface,
// otherwise the serial port's device.
std::unique_ptr<PrinterLink> MakePrinterLink(Program& program, Host& host);

} // namespace quillet
