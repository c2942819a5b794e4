// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Program-wide set-up of the Qt half: fonts and the windows of the dialogs.
namespace quillet::ui {

// The windows are laid out for Times New Roman; where it is missing a
// metric-compatible serif stands in. Controls without a caption give screen
// readers their control names.
void UseLookOfTheProgram();

// Gives every dialog logic its window, found by the dialog's name.
void RegisterWindows();

} // namespace quillet::ui
