#pragma once
// What start-up, shutdown and the File menu use from the settings, career
// and hex font file modules. The fallbacks in StartupDeps.cpp keep the
// program building until those modules are in; delete both files then and
// include their headers directly.
#include "app/Host.h"

#include <string>

#if __has_include("app/Settings.h")
#include "app/Settings.h"
#define QUILLET_HAS_SETTINGS 1
#endif
#if __has_include("app/Career.h")
#include "app/Career.h"
#define QUILLET_HAS_CAREER 1
#endif
#if __has_include("fontcore/HexFontFile.h")
#include "fontcore/HexFontFile.h"
#define QUILLET_HAS_HEXFONTFILE 1
#endif

namespace quillet {
struct Program;
#ifndef QUILLET_HAS_SETTINGS
void LoadSettings(Program& program);
bool SaveSettings(Program& program, Host& host);
#endif
#ifndef QUILLET_HAS_CAREER
void UpdateCareer(Program& program, int index);
void ClearCareer(Program& program, Host& host);
void ShowCareerList(Program& program);
#endif
#ifndef QUILLET_HAS_HEXFONTFILE
void MnuFileOpen_Click(Program& program, Host& host);
void MnuFileSave_Click(Program& program, Host& host);
void MnuFileSaveNew_Click(Program& program, Host& host);
void MnuCareer_Click(Program& program, Host& host, int index);
#endif
} // namespace quillet
