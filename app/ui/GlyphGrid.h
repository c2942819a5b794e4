// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The glyph grid as one control for the keyboard and for screen readers: it
// takes the focus for its 129 cells, turns keys into grid keys, frames the
// selected cell while it has the focus, and tells assistive technology the
// name and state of every cell.
#include "base/NavKeys.h"
#include "base/ui/CanvasWidget.h"

#include <QWidget>

#include <functional>
#include <string>
#include <vector>

namespace quillet::ui {

class GlyphGrid;

// One cell: a drawing area whose clicks stay its own; a click hands the
// keyboard focus to the grid. The grid holds its cells, so that they are
// listed once, as its items.
class GlyphCell : public CanvasWidget {
    Q_OBJECT
public:
    GlyphCell(Canvas& canvas, int slot, GlyphGrid& grid);
    int Slot() const { return slot_; }
    GlyphGrid& Grid() const { return grid_; }
    // What the accessibility action "Press" does: a click.
    void Press() { emit clicked(); }

private:
    int slot_;
    GlyphGrid& grid_;
};

class GlyphGrid : public QWidget {
    Q_OBJECT
public:
    // `nameOf` gives a cell's name for screen readers, asked when they ask.
    GlyphGrid(QWidget* parent, std::function<std::string(int)> nameOf);

    // A cell at `at` in the grid's parent's pixels; a leading one is said
    // before all others, as it stands left of the first row.
    GlyphCell* AddCell(Canvas& canvas, int slot, QPoint at, bool leading = false);
    const std::vector<GlyphCell*>& Cells() const { return cells_; }
    // The cells in the order a screen reader lists them.
    const std::vector<GlyphCell*>& SpokenOrder() const { return spoken_; }
    // A cell's place in that order, -1 for none.
    int SpokenIndex(const GlyphCell* cell) const;
    int SpokenIndex(int slot) const;
    // Tells a screen reader of every cell whose name changed since the last call.
    void AnnounceNameChanges();

    // Follows the selection; the change is told to screen readers.
    void SetSelected(int slot);
    int Selected() const { return selected_; }
    std::string NameOf(int slot) const { return nameOf_(slot); }
    // The frame around the selected cell, in the grid's own pixels.
    QRect FocusFrame() const;

signals:
    void keyPressed(quillet::NavKey key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void AnnounceSelection();

    std::function<std::string(int)> nameOf_;
    std::vector<GlyphCell*> cells_;
    std::vector<GlyphCell*> spoken_;
    std::vector<std::string> names_;
    int selected_ = -1;
};

} // namespace quillet::ui
