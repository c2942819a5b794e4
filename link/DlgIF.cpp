// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/DlgIF.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "link/Parport.h"
#include "link/SerialService.h"
#include "link/SignalMonitor.h"

#include <exception>

namespace quillet {

namespace {

// The position of `value` among `values`; values outside the list show the
// default's position.
template <size_t N> int PositionOf(const std::array<int, N>& values, int value, int fallback) {
    for (size_t i = 0; i < N; ++i)
        if (values[i] == value)
            return static_cast<int>(i);
    // With kComBauds, a COMBaud of 96 gives position 2, while an unlisted 12 gives the fallback
    // that Form_Load passes, 3, which is the 19,200bps entry.
    return fallback;
}

// A list position for the value `number` when the list holds first, first+1, ...
template <size_t N, typename E>
int Position(const FixedList<N, E>& list, int number, int first, int fallback) {
    // For the four COM ports with first 1, port 3 gives position 2; port 0 gives -1 and port 9
    // gives 8, both outside the list, so the fallback is shown.
    const int index = number - first;
    return index >= 0 && static_cast<size_t>(index) < list.entries.size() ? index : fallback;
}

// A list without a valid selection counts as its first entry, so the result can index an array of
// N elements, as CmdSet_Click does with kComBauds.
template <size_t N, typename E> int Selected(const FixedList<N, E>& list) {
    const int index = list.ListIndex;
    return index >= 0 && static_cast<size_t>(index) < N ? index : 0;
}

// Selects the port, opens it and closes it again; the port number in force
// for the signal monitor is put back whatever happened.
bool SerialPortOpens(Program& p, int port) {
    SerialService& comm = Comm(p);
    const int previous = comm.CommPort();
    bool opened = false;
    try {
        comm.SetCommPort(port);
        comm.SetPortOpen(true);
        comm.SetPortOpen(false);
        opened = true;
    } catch (const std::exception&) {
        opened = false;
    }
    // Restoring has its own try so that a failure here leaves the result of the trial as it was.
    // The trial may have thrown with the port still open, so it is closed before the number
    // changes.
    try {
        if (comm.PortOpen())
            comm.SetPortOpen(false);
        comm.SetCommPort(previous);
    } catch (const std::exception&) {
        // The next ApplyInterfaceConfig selects the port again.
    }
    return opened;
}

} // namespace

DlgIF::DlgIF(Program& program, const std::string& parportInfo) : p_(program) {
    for (size_t i = 0; i < CboCOMPort.entries.size(); ++i) {
        const int port = static_cast<int>(i) + 1;
        CboCOMPort.entries[i] =
            "  COM" + std::to_string(port) + ": " + SerialDeviceFor(&program.COMDevice, port);
    }
    for (size_t i = 0; i < CboLPTPort.entries.size(); ++i) {
        const int base = LptBaseOf(static_cast<int>(i) + 1);
        // A device named in the settings wins; the kernel's list is searched only when that
        // setting is empty. If both are empty the entry keeps its bare label.
        std::string device = LptDeviceSetting(program, base);
        if (device.empty())
            device = ParportDeviceForBase(base, parportInfo);
        if (!device.empty())
            CboLPTPort.entries[i] += " " + device;
    }
}

void DlgIF::Form_Load(Host&) {
    Program& p = p_;
    // Canceling is assumed from the start: CmdSet_Click clears the flag as its last store, so
    // closing the dialog another way reads as a cancel.
    p.CancelFlag = true;
    OptInterface = p.Interface == kInterfaceParallel ? 0 : 1;
    CboCOMPort.ListIndex = Position(CboCOMPort, p.COMPort, 1, 0);
    CboCOMBaud.ListIndex = PositionOf(kComBauds, p.COMBaud, 3);
    CboCOMParity.ListIndex = Position(CboCOMParity, p.COMParity, 0, 0);
    CboCOMCont.ListIndex = Position(CboCOMCont, p.COMComm, 0, 0);
    CboLPTPort.ListIndex = Position(CboLPTPort, p.LPTPort, 1, 0);
    // The boxes say "ignore" while the program stores "watch", so these five are inverted here and
    // inverted back in CmdSet_Click; both places must change together.
    ChkIgnoreDTR = !p.DTRSignal;
    ChkIgnoreBusy = !p.BUSYSignal;
    ChkIgnorePE = !p.PESignal;
    ChkIgnoreFault = !p.FAULTSignal;
    ChkIgnoreSelect = !p.SELECTSignal;
    ChkLPTBiDirec = p.LPTBidirection;
}

void DlgIF::CmdSet_Click(Host& host) {
    Program& p = p_;
    const int interface = OptInterface == 0 ? kInterfaceParallel : kInterfaceSerial;
    const int comPort = Selected(CboCOMPort) + 1;
    // The test comes before the first store into the program, which is what keeps the old settings
    // whole on failure. With the parallel interface chosen, the serial port number is stored
    // without a trial.
    if (interface == kInterfaceSerial && !SerialPortOpens(p, comPort)) {
        host.MessageBox({Tr(kPortError), TrC("message title", "Port Error!"), MsgIcon::Warning,
                         MsgButtons::Ok, MsgAnswer::Ok});
        return;
    }
    p.Interface = interface;
    p.COMPort = comPort;
    // The list position is turned back into hundreds of bits per second: position 2 gives 96, that
    // is 9600.
    p.COMBaud = kComBauds[static_cast<size_t>(Selected(CboCOMBaud))];
    p.COMParity = Selected(CboCOMParity);
    p.COMComm = Selected(CboCOMCont);
    p.LPTPort = Selected(CboLPTPort) + 1;
    p.DTRSignal = !ChkIgnoreDTR;
    p.BUSYSignal = !ChkIgnoreBusy;
    p.PESignal = !ChkIgnorePE;
    p.FAULTSignal = !ChkIgnoreFault;
    p.SELECTSignal = !ChkIgnoreSelect;
    p.LPTBidirection = ChkLPTBiDirec;
    p.CancelFlag = false;
    RequestClose();
}

void DlgIF::CmdCancel_Click(Host&) {
    RequestClose();
}

void MnuSetInterface_Click(Program& p, Host& host) {
    ShowStatus(p, host, Tr("Interface set"));
    // The monitor is stopped before the dialog, whose port trial switches and opens the same
    // serial service. It resumes at the end for both outcomes.
    p.Main.TmrIFSignal.Stop();
    WaitMs(host, 500);
    {
        DlgIF dialog(p);
        host.RunModal(dialog);
    }
    // The dialog object is already gone here, so its outcome is read from the program.
    if (p.CancelFlag)
        ShowStatus(p, host, Tr("Interface setting was canceled."));
    else
        ApplyInterfaceConfig(p, host);
    ResumeSignalMonitor(p, host);
}

} // namespace quillet
