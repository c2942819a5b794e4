// SPDX-License-Identifier: GPL-3.0-or-later
// Settings file reader: any text must give values inside their accepted sets,
// and writing them back and reading again must give the same values.
#include "FuzzHost.h"
#include "app/Settings.h"
#include "base/Program.h"
#include "fontcore/FontData.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <tuple>

using namespace quillet;

namespace {

// Copies the settings into one value, so that two programs compare with a single ==. A setting
// missing from this list is not covered by the round trip.
auto Fields(const Program& p) {
    return std::make_tuple(p.Interface, p.COMPort, p.LPTPort, p.LPTBidirection, p.COMBaud,
                           p.COMParity, p.COMComm, p.DTRSignal, p.BUSYSignal, p.PESignal,
                           p.FAULTSignal, p.SELECTSignal, p.SignalInterval(), p.WaitTime,
                           p.CareerCount, p.CareerList);
}

// Unlike assert, this also stops a build that defines NDEBUG.
void Check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Program p;
    static Program again;
    // Both programs are static, so each is reset before use and no value carries over from the
    // last input.
    InitDefaults(p);
    p.SignalInterval() = 300; // the timer's design value; not part of InitDefaults
    ApplySettingsText(p, std::string_view(reinterpret_cast<const char*>(data), size));

    // Baud rates are kept in hundreds: 96 stands for 9600.
    static const int bauds[] = {24, 48, 96, 192, 384};
    static const int waits[] = {3, 5, 10, 15, 20, 30, 45, 60};
    Check(p.Interface == 0 || p.Interface == 1);
    Check(p.COMPort >= 1 && p.COMPort <= 4 && p.LPTPort >= 1 && p.LPTPort <= 3);
    // The listed values are distinct, so a count of 1 means the value is one of them.
    Check(std::count(std::begin(bauds), std::end(bauds), p.COMBaud) == 1);
    Check(p.COMParity >= 0 && p.COMParity <= 2 && (p.COMComm == 0 || p.COMComm == 1));
    Check(p.SignalInterval() >= 200 && p.SignalInterval() <= 1000);
    Check(std::count(std::begin(waits), std::end(waits), p.WaitTime) == 1);
    // Checked before the loop, which indexes the list by this count.
    Check(p.CareerCount >= 0 && p.CareerCount <= 5);
    for (int i = 0; i < p.CareerCount; ++i)
        Check(IsStorableCareerPath(p.CareerList[static_cast<size_t>(i)]));

    // The second program starts from the same defaults as the first. A setting the written text
    // leaves out therefore shows as a difference only if the input had changed it.
    InitDefaults(again);
    again.SignalInterval() = 300;
    ApplySettingsText(again, SettingsText(p, LocalDateTime{}));
    Check(Fields(again) == Fields(p));
    return 0;
}
