// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface dialog: chooses and parameterises the printer interface. Its
// result reaches the menu command through CancelFlag.
#include "base/Host.h"
#include "base/Tr.h"
#include "link/Parport.h"

#include <array>
#include <string>

namespace quillet {

struct Program;

// A fixed drop-down list: its entries and the selected position.
template <size_t N, typename Entry = const char*> struct FixedList {
    std::array<Entry, N> entries;
    int ListIndex = 0;
};

class DlgIF : public ModalDialog {
public:
    // `parportInfo`: where the kernel lists its parallel ports.
    explicit DlgIF(Program& program, const std::string& parportInfo = kParportInfoRoot);

    const char* DialogName() const override { return "DlgIF"; }
    void Load(Host& host) override { Form_Load(host); }

    // Sets CancelFlag and shows the interface configuration in force.
    void Form_Load(Host& host);
    // Tests a chosen serial port, then stores every control and closes; a
    // port that cannot be opened keeps the dialog open and nothing stored.
    void CmdSet_Click(Host& host);
    // Closes without storing anything.
    void CmdCancel_Click(Host& host);

    // Translated where they are shown.
    static constexpr const char* kCaption = TrNoopC("interface window", "Interface Set");
    static constexpr const char* kPortError =
        TrNoop("Serial port can not be opened or it is already opened.");
    // The context of the bit rate and parity entries, which the window shows
    // translated.
    static constexpr const char* kEntryContext = "interface window list";

    // OptInterface: the index of the chosen option button, 0 "Parallel I/F",
    // 1 "Serial I/F".
    int OptInterface = 1;
    // "  COM1:" to "  COM4:", each followed by the device it stands for, so
    // that the user sees where the bytes go.
    FixedList<4, std::string> CboCOMPort;
    // TRANSLATORS: Entries of a list of bit rates; keep the leading blanks.
    FixedList<5> CboCOMBaud{{TrNoopC("interface window list", "  2,400bps"),
                             TrNoopC("interface window list", "  4,800bps"),
                             TrNoopC("interface window list", "  9,600bps"),
                             TrNoopC("interface window list", " 19,200bps"),
                             TrNoopC("interface window list", " 38,400bps")}};
    // TRANSLATORS: Entries of a list of parities; keep the leading blank.
    FixedList<3> CboCOMParity{{TrNoopC("interface window list", " Non parity"),
                               TrNoopC("interface window list", " Odd parity"),
                               TrNoopC("interface window list", " Even parity")}};
    FixedList<2> CboCOMCont{{" DTR/DSR", " Xon/Xoff"}};
    // " LPT1: (&h378)" to " LPT3: (&h3BC)", each followed by the kernel's
    // device that stands for it, if any.
    FixedList<3, std::string> CboLPTPort{{" LPT1: (&h378)", " LPT2: (&h278)", " LPT3: (&h3BC)"}};
    bool ChkIgnoreDTR = false;
    bool ChkLPTBiDirec = false;
    bool ChkIgnoreBusy = false;
    bool ChkIgnorePE = false;
    bool ChkIgnoreFault = false;
    bool ChkIgnoreSelect = false;

private:
    Program& p_;
};

// Set > Interface ...: the dialog with the signal monitor paused, then the
// chosen configuration applied (or the cancel reported).
void MnuSetInterface_Click(Program& program, Host& host);

} // namespace quillet
