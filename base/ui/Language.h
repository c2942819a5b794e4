// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The windows in the user's language: the program's own catalogue, Qt's
// translations of its standard dialogs, and the direction the language is
// written in.
#include <QString>

namespace quillet::ui {

// A text of the program's catalogue as Qt shows it.
QString QTr(const char* text);
QString QTrC(const char* context, const char* text);

// Loads Qt's own translations for the language of the program's catalogue
// and turns the windows right to left for a language written that way.
// Call once the application object exists.
void UseLanguageInWindows();

} // namespace quillet::ui
