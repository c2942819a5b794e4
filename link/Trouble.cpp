// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Trouble.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"

namespace quillet {

// Puts a space after each signal name and one more before the error, so BUSY and PE give "BUSY PE
// " ahead of it. Yes is the default answer.
bool AskToContinue(Program& program, Host& host, std::vector<std::string> signalNames,
                   std::string_view error, std::string_view tail) {
    std::string text;
    for (const std::string& signal : signalNames)
        text += signal + " ";
    text += ' ';
    text += error;
    text += kCrLf;
    text += Tr("Continue the print?");
    text += tail;
    MessageBoxRequest ask{text, TrC("message title", "Terminal Error!"), MsgIcon::Information,
                          MsgButtons::YesNo, MsgAnswer::Yes};
    if (host.MessageBox(ask) == MsgAnswer::Yes)
        return true;
    program.SendError = true;
    // The names came by value, so they can be moved out; after Yes neither field is touched.
    program.TroubleSignals = std::move(signalNames);
    return false;
}

} // namespace quillet
