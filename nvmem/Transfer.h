// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the download, the NV clear and the upload share: the link in use,
// the end of a transfer on every way out, and the dialogs' controls.
#include "base/Host.h"
#include "base/Program.h"
#include "base/Tr.h"
#include "link/LinkFailure.h"
#include "nvmem/NvTransfer.h"

#include <exception>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace quillet {

// A label or button of a transfer dialog as the window shows it.
struct DialogControl {
    std::string text;
    bool visible = true;
    bool enabled = true;
};

// What the download/clear and the upload dialogs share: the ready text, the
// result label, START and Cancel (STOP once the transfer runs).
class TransferDialog : public ModalDialog {
public:
    // Starts the transfer; the dialog closes after its result.
    virtual void CmdStart_Click(Host& host) = 0;
    // Before START: closes the dialog. During the transfer: asks the link's
    // waits to end. Once the result shows (the button disabled): nothing.
    void CmdStop_Click(Host& host);

    std::string Caption;
    DialogControl LblReady;
    DialogControl LblLoading;
    DialogControl CmdStart{TrC("transfer button", "&START")};
    DialogControl CmdStop{TrC("transfer button", "Cancel")};

protected:
    TransferDialog(Program& program, std::string caption, std::string loading)
        : Caption(std::move(caption)), LblLoading{std::move(loading), false}, p_(program) {}

    // The result step: the result for two seconds, STOP disabled, then the
    // port given back.
    void ShowResult(Host& host, std::string result);

    // The transfer of START, made when it is pressed.
    NvTransfer& Transfer(Host& host);
    // Gives the port back however the transfer's handler is left.
    struct PortCloser {
        TransferDialog& d;
        ~PortCloser() {
            if (d.transfer_)
                d.transfer_->End();
        }
    };

    Program& p_;
    bool started_ = false;
    std::shared_ptr<NvTransfer> transfer_;
};

// Runs the link part of a transfer. A failure the link raises instead of
// marking it (a port library that cannot be loaded, a serial port that cannot
// be opened or fails on the way) sets SendError, so that it is reported as
// the terminal error it is, never as a success. A parallel port the program
// may not use says why first (the device, the reason, the group that gives
// access).
template <class F> void RunOverLink(Program& program, Host& host, F&& transfer) {
    try {
        transfer();
    } catch (const PortLibraryError& failure) {
        program.SendError = true;
        host.MessageBox({failure.what(), TrC("message box title", "Port Error!"), MsgIcon::Warning,
                         MsgButtons::Ok, MsgAnswer::Ok});
    } catch (const std::exception&) {
        program.SendError = true;
    }
}

} // namespace quillet
