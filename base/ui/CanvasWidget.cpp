// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ui/CanvasWidget.h"

#include "base/Canvas.h"

#include <QImage>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <qdrawutil.h>

namespace quillet::ui {

// Shows a Canvas one to one, shifted by the border, and reports clicks. Sync compares generations
// and asks Qt to repaint the changed rectangle; paintEvent later copies the exposed pixels into an
// image and draws it. The canvas is held by reference, so it must outlive the widget.
CanvasWidget::CanvasWidget(Canvas& canvas, QWidget* parent, int border)
    : QWidget(parent), canvas_(canvas), border_(border) {
    // Qt does not erase the background first, so paintEvent draws both the frame and the pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Glyphs keep the printer's order in a window turned right to left.
    setLayoutDirection(Qt::LeftToRight);
    resize(canvas.Width() + 2 * border, canvas.Height() + 2 * border);
}

QPointF CanvasWidget::CanvasPosition(QPointF widgetPosition) const {
    return widgetPosition - QPointF(border_, border_);
}

void CanvasWidget::Sync() {
    // shown_ starts at the largest 64-bit value, so a canvas with a low generation is picked up by
    // the first call.
    if (shown_ == canvas_.Generation())
        return;
    shown_ = canvas_.Generation();
    const PixelRect changed = canvas_.TakeChanged();
    if (!changed.Empty())
        update(changed.x + border_, changed.y + border_, changed.width, changed.height);
}

void CanvasWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // The frame is redrawn only when the exposed part reaches beyond the canvas.
    if (border_ > 0 &&
        !QRect(border_, border_, canvas_.Width(), canvas_.Height()).contains(event->rect()))
        qDrawShadePanel(&painter, rect(), palette(), true, border_);
    // Only the exposed part of the canvas is converted and drawn.
    const QRect area = event->rect().translated(-border_, -border_) &
                       QRect(0, 0, canvas_.Width(), canvas_.Height());
    if (area.isEmpty())
        return;
    QImage image(area.width(), area.height(), QImage::Format_RGB888);
    const auto& pixels = canvas_.Pixels();
    for (int y = 0; y < area.height(); ++y) {
        uchar* line = image.scanLine(y);
        // Widened before multiplying: row 12 of a canvas 100 wide starts at index 1200.
        const size_t row = static_cast<size_t>(area.y() + y) * canvas_.Width();
        for (int x = 0; x < area.width(); ++x) {
            const Rgb& c = pixels[row + static_cast<size_t>(area.x() + x)];
            line[3 * x] = c.r;
            line[3 * x + 1] = c.g;
            line[3 * x + 2] = c.b;
        }
    }
    painter.drawImage(area.topLeft() + QPoint(border_, border_), image);
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
    const bool inside = rect().contains(event->position().toPoint());
    if (pressed_ && inside)
        emit clicked();
    // Cleared wherever the release falls. A double click does not set it again, so the second
    // release emits no further clicked().
    pressed_ = false;
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        emit doubleClicked();
}

} // namespace quillet::ui
