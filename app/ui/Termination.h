// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SIGTERM, SIGINT, SIGHUP and the end of the desktop session close the
// program without a question.

namespace quillet {
class MainForm;
}

namespace quillet::ui {

class MainWindow;

// Unsaved glyphs go to the recovery files and the settings are written as
// File > Exit writes them; then the window closes. Only the signal's arrival
// is noted in the handler; the rest runs in the event loop.
void CloseOnTermination(MainWindow& window, MainForm& form);

} // namespace quillet::ui
