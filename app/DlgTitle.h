// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The title box: start-up mode loads the settings and the model table behind
// it; version mode cycles the maker lines until "ret".
#include "base/Host.h"
#include "base/Tr.h"

#include <string>

namespace quillet {

struct Program;

inline constexpr const char* kTitleText = "Quillet";
// Shown through Tr.
inline constexpr const char* kForOrvaneText = TrNoop("for Orvane Printers");
inline constexpr const char* kHavingText = TrNoop("(Registring to the NV user memory)");

// "Version 1.00": major in hex, minor as two decimal digits.
std::string VersionText(int major, int minor);

class DlgTitle : public ModalDialog {
public:
    explicit DlgTitle(Program& program) : p_(program) {}

    const char* DialogName() const override { return "DlgTitle"; }
    void Load(Host& host) override { Form_Load(host); }
    std::vector<Timer*> Timers() override { return {&TmrTitle, &TmrVersion}; }
    void OnTimer(Host& host, Timer& timer) override;

    void Form_Load(Host& host);
    void TmrTitle_Timer(Host& host);
    void TmrVersion_Timer(Host& host);
    void CmdRET_Click(Host& host);

    bool StartupMode() const { return startupMode_; }
    int LineCounter() const { return lineCounter_; }
    Program& program() { return p_; }

    Timer TmrTitle{false, 2000, 0};
    Timer TmrVersion{false, 2000, 0};

private:
    Program& p_;
    bool startupMode_ = false;
    int lineCounter_ = 0;
};

} // namespace quillet
