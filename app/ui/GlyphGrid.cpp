// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/GlyphGrid.h"

#include "base/ui/Accessibility.h"
#include "base/ui/Language.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>

namespace quillet::ui {

namespace {

// Behind the cells: from left of the Dummy cell to the right of the last
// column, from under the column labels to below the last row, so that the
// focus frame fits in the gaps between cells.
const QRect kGridPlace(146, 26, 462, 266);
// Thickness of the focus frame in pixels; FocusFrame grows the cell by the same amount on each
// side.
constexpr int kFrame = 2;

// Presents one cell as a list item. It keeps no state of its own: name and selection are read from
// the grid at each query, so there is nothing to bring up to date.
class CellAccessible : public QAccessibleWidget {
public:
    explicit CellAccessible(GlyphCell* cell) : QAccessibleWidget(cell, QAccessible::ListItem) {
        // Lets Qt report the cell as the controller of the objects connected to this signal.
        addControllingSignal(QStringLiteral("clicked()"));
    }
    GlyphCell* Cell() const { return static_cast<GlyphCell*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QString::fromStdString(Cell()->Grid().NameOf(Cell()->Slot()));
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        const GlyphGrid& grid = Cell()->Grid();
        const bool selected = grid.Selected() == Cell()->Slot();
        s.selectable = true;
        s.selected = selected;
        s.focusable = true;
        // The cell passes its focus on to the grid, so its focused state is worked out from the
        // grid's focus and the selection.
        s.focused = selected && grid.hasFocus();
        return s;
    }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(&Cell()->Grid());
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction())
            Cell()->Press();
    }
};

class GridAccessible : public QAccessibleWidget {
public:
    explicit GridAccessible(GlyphGrid* grid) : QAccessibleWidget(grid, QAccessible::List) {}
    GlyphGrid* Grid() const { return static_cast<GlyphGrid*>(widget()); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QTrC("main window", "Glyphs");
        return QAccessibleWidget::text(t);
    }
    // Children are counted and numbered in spoken order, not by slot. child, indexOfChild,
    // focusChild and the events sent by AnnounceSelection have to agree on this numbering.
    int childCount() const override { return static_cast<int>(Grid()->SpokenOrder().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto& cells = Grid()->SpokenOrder();
        if (index < 0 || index >= static_cast<int>(cells.size()))
            return nullptr;
        return QAccessible::queryAccessibleInterface(cells[static_cast<size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // An interface for some other kind of object casts to null, which is not found in the list
        // and so gives -1.
        return child ? Grid()->SpokenIndex(qobject_cast<GlyphCell*>(child->object())) : -1;
    }
    QAccessibleInterface* focusChild() const override {
        // With nothing selected the index is -1, which child turns into null.
        return Grid()->hasFocus() ? child(Grid()->SpokenIndex(Grid()->Selected())) : nullptr;
    }
};

// Qt calls this factory for other objects too; null leaves those to the other factories.
QAccessibleInterface* GridInterfaces(const QString&, QObject* object) {
    if (auto* cell = qobject_cast<GlyphCell*>(object))
        return new CellAccessible(cell);
    if (auto* grid = qobject_cast<GlyphGrid*>(object))
        return new GridAccessible(grid);
    return nullptr;
}

} // namespace

GlyphCell::GlyphCell(Canvas& canvas, int slot, GlyphGrid& grid)
    : CanvasWidget(canvas, &grid), slot_(slot), grid_(grid) {
    // Must come before the proxy is set: Qt passes a policy set on a widget with a focus proxy on
    // to the proxy, which would replace the grid's own policy and take it out of the Tab order.
    setFocusPolicy(Qt::ClickFocus);
    setFocusProxy(&grid);
}

GlyphGrid::GlyphGrid(QWidget* parent, std::function<std::string(int)> nameOf)
    : QWidget(parent), nameOf_(std::move(nameOf)) {
    // A static initializer runs once, so a second grid does not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(GridInterfaces);
        return true;
    }();
    (void)installed;
    setObjectName("GlyphGrid");
    setFocusPolicy(Qt::StrongFocus);
    // Codes run left to right as the printer has them, in every language.
    setLayoutDirection(Qt::LeftToRight);
    setGeometry(kGridPlace);
    // Row labels lie within the grid's rectangle; as the lowest sibling the grid does not cover
    // them.
    lower();
}

// Cells have to be added in slot order from 0, because cells_ and names_ are later indexed by
// slot. The current name is stored too, so that AnnounceNameChanges has something to compare with.
GlyphCell* GlyphGrid::AddCell(Canvas& canvas, int slot, QPoint at, bool leading) {
    auto* cell = new GlyphCell(canvas, slot, *this);
    // Turns the parent's pixels into the grid's: with the grid at (146, 26), a cell at (224, 32)
    // moves to (78, 6).
    cell->move(at - pos());
    cells_.push_back(cell);
    // A leading cell shifts the others by one place, so slot 0 then has spoken index 1.
    spoken_.insert(leading ? spoken_.begin() : spoken_.end(), cell);
    names_.push_back(NameOf(slot));
    return cell;
}

int GlyphGrid::SpokenIndex(const GlyphCell* cell) const {
    const auto found = std::find(spoken_.begin(), spoken_.end(), cell);
    return found == spoken_.end() ? -1 : static_cast<int>(found - spoken_.begin());
}

int GlyphGrid::SpokenIndex(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(cells_.size()))
        return -1;
    return SpokenIndex(cells_[static_cast<size_t>(slot)]);
}

void GlyphGrid::AnnounceNameChanges() {
    for (size_t slot = 0; slot < cells_.size(); ++slot) {
        std::string name = NameOf(static_cast<int>(slot));
        if (name == names_[slot])
            continue;
        // Stored along with the announcement, so the next call stays silent about this name.
        names_[slot] = std::move(name);
        AnnounceNameChange(this, SpokenIndex(static_cast<int>(slot)));
    }
}

// Empty when no cell is selected, which makes the repaint requests do nothing and paintEvent
// return early. For a cell at (78, 6) the frame starts at (76, 4).
QRect GlyphGrid::FocusFrame() const {
    if (selected_ < 0 || selected_ >= static_cast<int>(cells_.size()))
        return {};
    const QRect cell = cells_[static_cast<size_t>(selected_)]->geometry();
    return cell.adjusted(-kFrame, -kFrame, kFrame, kFrame);
}

void GlyphGrid::SetSelected(int slot) {
    if (slot == selected_)
        return;
    // FocusFrame depends on selected_, so the old frame has to be taken before the change; then
    // both places are repainted.
    const QRect before = FocusFrame();
    selected_ = slot;
    update(before);
    update(FocusFrame());
    AnnounceSelection();
}

void GlyphGrid::AnnounceSelection() {
    // Without the focus the selection can still change, but a screen reader should not be drawn
    // here from another control.
    if (!hasFocus() || selected_ < 0)
        return;
    QAccessibleEvent focus(this, QAccessible::Focus);
    // The events are sent for the grid and name the cell by its child index, hence the spoken
    // index and not the slot.
    focus.setChild(SpokenIndex(selected_));
    QAccessible::updateAccessibility(&focus);
    QAccessibleEvent selection(this, QAccessible::Selection);
    selection.setChild(SpokenIndex(selected_));
    QAccessible::updateAccessibility(&selection);
}

void GlyphGrid::keyPressEvent(QKeyEvent* event) {
    const std::optional<NavKey> key = NavKeyOf(*event);
    if (!key || *key == NavKey::Toggle) {
        // The base class ignores the key, so that it goes on to the parent widgets.
        QWidget::keyPressEvent(event);
        return;
    }
    // Stops the key here; otherwise a scroll area around the grid could scroll on the same arrow
    // key.
    event->accept();
    emit keyPressed(*key);
}

void GlyphGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    update(FocusFrame());
    // After the list's own focus, which follows this event when a window,
    // message box or menu hands the focus back: the user is on the cell.
    QTimer::singleShot(0, this, [this] { AnnounceSelection(); });
}

void GlyphGrid::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // paintEvent draws nothing without the focus, so this repaint wipes the frame.
    update(FocusFrame());
}

void GlyphGrid::paintEvent(QPaintEvent*) {
    if (!hasFocus())
        return;
    const QRect frame = FocusFrame();
    if (frame.isEmpty())
        return;
    // Dark on the window's grey and beside the yellow of the selection.
    QPainter painter(this);
    PaintFrame(painter, frame, kFrame, QColor(0, 0, 128));
}

} // namespace quillet::ui
