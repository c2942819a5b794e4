// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/Transfer.h"

#include "base/Status.h"

namespace quillet {

// Handles a transfer dialog's way out: before the start the button closes it, during the run it
// only raises StopRequested, and the result step disables it before waiting, so later clicks
// return at once.
void TransferDialog::CmdStop_Click(Host&) {
    if (!CmdStop.enabled)
        return;
    p_.StopRequested = true;
    if (!started_)
        RequestClose();
}

void TransferDialog::ShowResult(Host& host, std::string result) {
    LblLoading.text = std::move(result);
    CmdStop.enabled = false;
    WaitMs(host, 2000);
    if (transfer_)
        transfer_->End();
}

NvTransfer& TransferDialog::Transfer(Host& host) {
    // Made on first use and then kept, so the port taken and the port given back belong to one
    // object.
    if (!transfer_)
        transfer_ = std::make_shared<NvTransfer>(p_, host);
    return *transfer_;
}

} // namespace quillet
