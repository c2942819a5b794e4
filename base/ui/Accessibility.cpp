// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ui/Accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QRegularExpression>

namespace quillet::ui {

namespace {

class ControlNames : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish && watched->isWidgetType())
            Name(static_cast<QWidget*>(watched));
        return false;
    }

private:
    // A label stands for the control: a screen reader says the label's text.
    static bool HasLabel(const QWidget* w) {
        const QWidget* parent = w->parentWidget();
        if (!parent)
            return false;
        for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
            if (label->buddy() == w)
                return true;
        return false;
    }
    static void Name(QWidget* w) {
        // Labels, buttons, frames with a title and menus say their caption.
        if (!w->accessibleName().isEmpty() || qobject_cast<QLabel*>(w) ||
            qobject_cast<QAbstractButton*>(w) || qobject_cast<QGroupBox*>(w) ||
            qobject_cast<QMenu*>(w) || qobject_cast<QMenuBar*>(w))
            return;
        static const QRegularExpression control(
            "^(Pic|Shp|Txt|Cbo|Lst|Img|Line)[A-Z0-9(]|^Line[0-9]");
        if (control.match(w->objectName()).hasMatch() && !HasLabel(w))
            w->setAccessibleName(w->objectName());
    }
};

} // namespace

std::optional<NavKey> NavKeyOf(const QKeyEvent& event) {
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

void NameControlsWithoutCaption() {
    static ControlNames* names = nullptr;
    if (names || !qApp)
        return;
    names = new ControlNames(qApp);
    qApp->installEventFilter(names);
}

void PaintFrame(QPainter& painter, const QRect& outer, int width, const QColor& color) {
    const int w = width, side = outer.height() - 2 * width;
    painter.fillRect(outer.left(), outer.top(), outer.width(), w, color);
    painter.fillRect(outer.left(), outer.bottom() - w + 1, outer.width(), w, color);
    painter.fillRect(outer.left(), outer.top() + w, w, side, color);
    painter.fillRect(outer.right() - w + 1, outer.top() + w, w, side, color);
}

void AnnounceNameChange(QWidget* widget) {
    if (!widget || !QAccessible::isActive())
        return;
    QAccessibleEvent event(widget, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
}

} // namespace quillet::ui
