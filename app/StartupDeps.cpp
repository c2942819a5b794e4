// Fallbacks while the settings, career and hex font file modules are missing.
#include "app/StartupDeps.h"

#include "app/Files.h"
#include "app/Program.h"

#include <cstdio>

namespace quillet {
#ifndef QUILLET_HAS_SETTINGS
// Each block compiles only while its QUILLET_HAS_ macro is undefined, so a function found in a
// real module is not defined twice; the bodies are empty except SaveSettings, which writes a
// heading and the date.
void LoadSettings(Program&) {}
bool SaveSettings(Program& p, Host& host) {
    const LocalDateTime t = host.LocalTime();
    char date[16];
    // The remainders keep month and day to two digits and the year to four, so that "03-07-2025"
    // and its terminator fit the buffer.
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", t.month % 100, t.day % 100, t.year % 10000);
    return WriteFileAtomically(JoinPath(p.ProgramFolder, "Quillet.INI"),
                               std::string("; Quillet for Orvane Printers (Initial data)\r\n;") +
                                   std::string(24, ' ') + date + "\r\n\r\n");
}
#endif
#ifndef QUILLET_HAS_CAREER
void UpdateCareer(Program&, int) {}
void ClearCareer(Program&, Host&) {}
void ShowCareerList(Program&) {}
#endif
#ifndef QUILLET_HAS_HEXFONTFILE
void MnuFileOpen_Click(Program&, Host&) {}
void MnuFileSave_Click(Program&, Host&) {}
void MnuFileSaveNew_Click(Program&, Host&) {}
void MnuCareer_Click(Program&, Host&, int) {}
#endif
} // namespace quillet
