// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A drawing area that shows a core Canvas pixel for pixel.
#include <QWidget>

#include <cstdint>

namespace quillet {
class Canvas;
}

namespace quillet::ui {

class CanvasWidget : public QWidget {
    Q_OBJECT
public:
    // With a border, the canvas sits inside a sunken frame of that many
    // pixels on each side, and mouse positions count from the canvas' corner.
    CanvasWidget(Canvas& canvas, QWidget* parent, int border = 0);
    // Repaints what changed on the canvas since the last call.
    void Sync();

    // A widget position in the canvas' own pixels.
    QPointF CanvasPosition(QPointF widgetPosition) const;

signals:
    void clicked();
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Canvas& canvas_;
    int border_;
    uint64_t shown_ = ~uint64_t{0};
    bool pressed_ = false;
};

} // namespace quillet::ui
