// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/SignalMonitor.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "link/Common.h"
#include "link/InterfaceView.h"
#include "link/LPTComm.h"
#include "link/PortKinds.h"
#include "link/SerialService.h"

namespace quillet {

namespace {

// Ticks item `index` of an indexed menu of `count` items and unticks the rest.
void TickOnly(MainView& view, const char* name, size_t count, int index) {
    for (size_t i = 0; i < count; ++i)
        view.Menu(name, static_cast<int>(i)).checked = static_cast<int>(i) == index;
}

bool InRange(int index, size_t count) {
    return index >= 0 && static_cast<size_t>(index) < count;
}

} // namespace

void MnuSetWaitTime_Click(Program& p, Host& host, int index) {
    if (!InRange(index, kWaitTimes.size()))
        return;
    TickOnly(p.Main, "MnuSetWaitTime", kWaitTimes.size(), index);
    p.WaitTime = kWaitTimes[static_cast<size_t>(index)];
    // TRANSLATORS: %1 is a count of seconds.
    ShowStatus(p, host, Fmt(Tr("Communication wait time =  %1sec."), Num(p.WaitTime)));
}

void MnuViewInterval_Click(Program& p, Host& host, int index) {
    if (!InRange(index, kSignalIntervals.size()))
        return;
    TickOnly(p.Main, "MnuViewInterval", kSignalIntervals.size(), index);
    Timer& timer = p.Main.TmrIFSignal;
    const int interval = kSignalIntervals[static_cast<size_t>(index)];
    // A running timer counts its new interval from now.
    if (timer.enabled)
        timer.Start(host, interval);
    else
        timer.intervalMs = interval;
    // TRANSLATORS: %1 is a count of milliseconds.
    ShowStatus(p, host, Fmt(Tr("Signal detection interval =  %1"), Num(interval)));
}

void MnuViewIFSignal_Click(Program& p, Host& host) {
    p.SignalMonitorOn = !p.SignalMonitorOn;
    if (p.SignalMonitorOn) {
        ApplyInterfaceConfig(p, host);
        p.Main.TmrIFSignal.Start(host);
        ShowStatus(p, host, Tr("Interface signal was indicated."));
        return;
    }
    p.Main.TmrIFSignal.Stop();
    WaitMs(host, 1000);
    ShowStatus(p, host, Tr("Interface signal was closed."));
    for (Label* label : {&p.Main.LblSigDTR, &p.Main.LblSigBusy, &p.Main.LblSigPE,
                         &p.Main.LblSigFault, &p.Main.LblSigSelect})
        label->visible = false;
}

void TmrIFSignal_Timer(Program& p, Host&) {
    MainView& view = p.Main;
    try {
        if (p.Interface == kInterfaceParallel) {
            LptReadStatus(p);
            view.LblSigBusy.visible = p.SigBusy;
            view.LblSigPE.visible = p.SigPE;
            view.LblSigFault.visible = p.SigFault;
            view.LblSigSelect.visible = p.SigNotSelect;
            return;
        }
        SerialService& comm = Comm(p);
        // A port without modem lines holds DSR and is never opened here: a
        // network printer serves one connection at a time, and a USB printer
        // may be printing for another program.
        if (!HasModemLines(SerialDeviceFor(&p.COMDevice, comm.CommPort()))) {
            view.LblSigDTR.visible = false;
            return;
        }
        // Only the modem lines are read: the port may be another program's
        // console, whose line settings must stay as they are.
        view.LblSigDTR.visible = !comm.SampleDSR();
        if (comm.PortOpen())
            comm.SetPortOpen(false);
    } catch (...) {
        view.LblSigDTR.visible = true;
        p.SigDtrBusy = true;
        try {
            if (p.Interface != kInterfaceParallel && p.MSComm && p.MSComm->PortOpen())
                p.MSComm->SetPortOpen(false);
        } catch (...) {
            // The next tick tries again.
        }
    }
}

void ResumeSignalMonitor(Program& p, Host& host) {
    if (p.SignalMonitorOn)
        p.Main.TmrIFSignal.Start(host);
}

} // namespace quillet
