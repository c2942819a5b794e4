// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/Transfer.h"

#include "base/Status.h"
#include "link/Common.h"
#include "link/LPTComm.h"

namespace quillet {

bool SerialTransfer(const Program& program) {
    return program.Interface != kInterfaceParallel;
}

void TransferHex(Program& program, Host& host, std::string_view hex) {
    if (SerialTransfer(program))
        ComSendHex(program, host, hex);
    else
        LptSendHex(program, host, hex);
}

void BeginTransfer(Program& program) {
    if (SerialTransfer(program))
        ComBeginTransfer(program);
    else
        LptBeginTransfer(program);
}

void EndTransfer(Program& program) {
    if (!SerialTransfer(program)) {
        LptEndTransfer(program);
        return;
    }
    try {
        ComEndTransfer(program);
    } catch (...) {
        // A port that fails even to close is left to the service's own end.
    }
}

void TransferDialog::CmdStop_Click(Host&) {
    if (!CmdStop.enabled)
        return;
    p_.StopRequested = true;
    if (!started_) {
        EndTransfer(p_);
        RequestClose();
    }
}

void TransferDialog::ShowResult(Host& host, std::string result) {
    LblLoading.text = std::move(result);
    CmdStop.enabled = false;
    WaitMs(host, 2000);
    EndTransfer(p_);
}

} // namespace quillet
