// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ui/Accessibility.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QPainter>
#include <QWidget>

namespace quillet::ui {

// Three independent helpers for keyboard and screen-reader use, none keeping state between calls.
// One maps a key press to a grid move, one paints a focus frame from four filled strips, and one
// sends Qt's accessibility layer a name-changed event.
std::optional<NavKey> NavKeyOf(const QKeyEvent& event) {
    // Shift and the keypad flag are dropped first, so Shift+Left still gives Left. Alt+Home gives
    // nothing, and Ctrl passes only with Home and End.
    const Qt::KeyboardModifiers mods =
        event.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    const bool ctrl = mods == Qt::ControlModifier;
    if (mods != Qt::NoModifier && !ctrl)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Home:
        return ctrl ? NavKey::First : NavKey::Home;
    case Qt::Key_End:
        return ctrl ? NavKey::Last : NavKey::End;
    default:
        break;
    }
    if (ctrl)
        return std::nullopt;
    switch (event.key()) {
    case Qt::Key_Left:
        return NavKey::Left;
    case Qt::Key_Right:
        return NavKey::Right;
    case Qt::Key_Up:
        return NavKey::Up;
    case Qt::Key_Down:
        return NavKey::Down;
    case Qt::Key_PageUp:
        return NavKey::PageUp;
    case Qt::Key_PageDown:
        return NavKey::PageDown;
    case Qt::Key_Space:
        return NavKey::Toggle;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return NavKey::Open;
    default:
        return std::nullopt;
    }
}

void PaintFrame(QPainter& painter, const QRect& outer, int width, const QColor& color) {
    // The side strips leave out the corners that the top and bottom strips cover: a height of 20
    // and a width of 2 give sides of 16.
    const int w = width, side = outer.height() - 2 * width;
    painter.fillRect(outer.left(), outer.top(), outer.width(), w, color);
    // QRect's bottom() is top + height - 1, hence the + 1 here and for right().
    painter.fillRect(outer.left(), outer.bottom() - w + 1, outer.width(), w, color);
    painter.fillRect(outer.left(), outer.top() + w, w, side, color);
    painter.fillRect(outer.right() - w + 1, outer.top() + w, w, side, color);
}

void AnnounceNameChange(QWidget* widget, int child) {
    if (!widget)
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    // Child -1 means the widget itself.
    event.setChild(child);
    QAccessible::updateAccessibility(&event);
}

} // namespace quillet::ui
