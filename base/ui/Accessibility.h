// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Keyboard and screen-reader helpers shared by the windows.
#include "base/NavKeys.h"

#include <optional>

class QColor;
class QKeyEvent;
class QPainter;
class QRect;
class QWidget;

namespace quillet::ui {

// The grid key a key press stands for, if any: arrows, Home and End (with
// Ctrl: the first and last item), Page Up and Down, Space, Enter.
std::optional<NavKey> NavKeyOf(const QKeyEvent& event);

// A focus mark: a frame `width` pixels wide inside `outer`, leaving what it
// surrounds as it is.
void PaintFrame(QPainter& painter, const QRect& outer, int width, const QColor& color);

// Tells a screen reader that the name of `widget`, or of its accessible
// child at `child`, is now another.
void AnnounceNameChange(QWidget* widget, int child = -1);

} // namespace quillet::ui
