// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/ui/DlgEdit.h"

#include "base/Tr.h"
#include "base/ui/Accessibility.h"
#include "base/ui/Controls.h"
#include "base/ui/Language.h"
#include "editors/DlgEdit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace quillet::ui {

namespace {

// Puts the glyph editor's logic on screen as a Qt dialog. Mouse, key, button and menu events go
// through Forward to a DlgEdit method, and Render copies the resulting labels, canvases, cursor
// dot and menu states back into the widgets. The canvas keeps its own copy of the cursor dot, to
// repaint its frame and to announce changes to screen readers. To them the canvas is a table with
// one cell per editable dot, read from the logic on demand. Dots count from 1 and table rows,
// columns and child indexes from 0, so the two are converted wherever they meet.
constexpr int kClientWidth = 424;
constexpr int kClientHeight = 449;

constexpr int kCursorWidth = 2;

// Translates Qt's button bits into the logic's own: left and middle held together give 1 + 4 = 5.
// Other buttons are dropped, so one of them alone counts as none.
int Buttons(Qt::MouseButtons held) {
    int buttons = 0;
    if (held & Qt::LeftButton)
        buttons |= kLeftButton;
    if (held & Qt::RightButton)
        buttons |= kRightButton;
    if (held & Qt::MiddleButton)
        buttons |= kMiddleButton;
    return buttons;
}

// Cells and table refer to each other; the cell methods that need the table's members are defined
// after it.
class DotTable;

// One dot of the editable area as a table cell: "row 5, column 3, set".
class DotCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    DotCell(DotTable& table, int column, int row) : table_(table), column_(column), row_(row) {}

    bool isValid() const override;
    // A dot has no QObject of its own; it is reached through the table.
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override;
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override {
        // The cast moves the pointer to the second base class. Returning plain `this` through
        // void* would hand the caller the wrong address.
        return type == QAccessible::TableCellInterface
                   ? static_cast<QAccessibleTableCellInterface*>(this)
                   : nullptr;
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return column_ - 1; }
    int rowIndex() const override { return row_ - 1; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // The table deletes its cells in its destructor, so this reference holds as long as the cell
    // does.
    DotTable& table_;
    int column_, row_;
};

// The canvas as a table of the glyph's editable dots.
class DotTable : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit DotTable(EditCanvas* canvas) : QAccessibleWidget(canvas, QAccessible::Table) {}
    // The cells are registered with Qt, which would otherwise keep them after the table they refer
    // to is gone.
    ~DotTable() override {
        for (const QAccessible::Id id : cells_)
            QAccessible::deleteAccessibleInterface(id);
    }
    EditCanvas* Canvas() const { return static_cast<EditCanvas*>(widget()); }
    // Dots() is not null here: DotTables makes a table only for a canvas that has been given its
    // logic.
    const DlgEdit& Logic() const { return *Canvas()->Dots(); }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return QTrC("glyph editor", "Dots");
        if (t == QAccessible::Description)
            return QTr("Arrow keys move among the dots; Space sets or clears one");
        return QAccessibleWidget::text(t);
    }
    int childCount() const override { return rowCount() * columnCount(); }
    QAccessibleInterface* child(int index) const override {
        // Besides refusing a wrong index, this guards the division below: with no columns
        // childCount is 0 and each index is turned away.
        if (index < 0 || index >= childCount())
            return nullptr;
        // Children run row by row: with 12 columns, child 14 is row 1, column 2, both from 0.
        // EditCanvas::DotIndex has to use the same order.
        return cellAt(index / columnCount(), index % columnCount());
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        // tableCellInterface is not a const method, hence the cast; the cell is only read.
        auto* cell =
            child ? const_cast<QAccessibleInterface*>(child)->tableCellInterface() : nullptr;
        if (!cell || cell->table() != this)
            return -1;
        return cell->rowIndex() * columnCount() + cell->columnIndex();
    }
    QAccessibleInterface* focusChild() const override {
        if (!Canvas()->hasFocus())
            return nullptr;
        // A cursor not yet on a dot gives index -1, for which child returns null.
        return child(Canvas()->DotIndex(Canvas()->CursorDot()));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        const QPoint at = Canvas()->mapFromGlobal(QPoint(x, y)) - QPoint(kEditFrame, kEditFrame);
        // Tested before dividing, because integer division rounds towards zero: a point 5 pixels
        // left of the dots would otherwise land in column 0.
        if (at.x() < 0 || at.y() < 0)
            return nullptr;
        // A point 47 pixels into the drawing area is in column 3, counted from 0.
        const int column = at.x() / kDotPitch, row = at.y() / kDotPitch;
        if (column >= columnCount() || row >= rowCount())
            return nullptr;
        return cellAt(row, column);
    }
    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
            return nullptr;
        // The key uses the full grid width, not the editable one, so a dot keeps its key whatever
        // width the glyph has. Row 1, column 2 is key 14 here, while its child index in a glyph 8
        // wide is 10.
        const int key = row * DotGrid::kCols + column;
        auto found = cells_.find(key);
        // A cell is made when it is first asked for and reused afterwards, so a screen reader
        // meets the same object for the same dot.
        if (found == cells_.end()) {
            auto* cell = new DotCell(const_cast<DotTable&>(*this), column + 1, row + 1);
            // Registering hands the cell to Qt; only its id is kept here, for looking it up and
            // for deleting it with the table.
            found = cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
        }
        return QAccessible::accessibleInterface(*found);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QString columnDescription(int column) const override { return QString::number(column + 1); }
    QString rowDescription(int row) const override { return QString::number(row + 1); }
    int columnCount() const override { return Logic().DotColumns(); }
    int rowCount() const override { return Logic().DotRows(); }
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

private:
    // Mutable because cellAt, a const method of Qt's interface, fills it.
    mutable QHash<int, QAccessible::Id> cells_;
};

bool DotCell::isValid() const {
    // A cell stays registered even if the editable area gets smaller; a dot outside the current
    // area then reports itself as invalid.
    return table_.isValid() && row_ <= table_.rowCount() && column_ <= table_.columnCount();
}

QAccessibleInterface* DotCell::parent() const {
    return const_cast<DotTable*>(&table_);
}

QString DotCell::text(QAccessible::Text t) const {
    if (t != QAccessible::Name)
        return {};
    // The state is part of the name, so drawing or erasing a dot changes what is read out.
    return QString::fromStdString(table_.Logic().DotName(column_, row_));
}

QRect DotCell::rect() const {
    const EditCanvas* canvas = table_.Canvas();
    // The 1 steps over the grid line, which leaves 14 x 14 pixels. Column 3 starts at 2 + 15 * 2 +
    // 1 = 33. CursorFrame computes the same square in widget coordinates.
    const QPoint corner(kEditFrame + kDotPitch * (column_ - 1) + 1,
                        kEditFrame + kDotPitch * (row_ - 1) + 1);
    return {canvas->mapToGlobal(corner), QSize(kDotPitch - 1, kDotPitch - 1)};
}

QAccessible::State DotCell::state() const {
    QAccessible::State s;
    const EditCanvas* canvas = table_.Canvas();
    s.focusable = true;
    // A dot has the focus only if the canvas has it and the cursor is on that dot, in step with
    // DotTable::focusChild.
    s.focused = canvas->hasFocus() && canvas->CursorDot() == QPoint(column_, row_);
    s.invisible = !canvas->isVisible();
    return s;
}

QAccessibleInterface* DotTables(const QString&, QObject* object) {
    // For other objects, and for canvases without dots such as the base glyph and the preview,
    // null lets Qt use its usual interface.
    auto* canvas = qobject_cast<EditCanvas*>(object);
    return canvas && canvas->Dots() ? new DotTable(canvas) : nullptr;
}

} // namespace

EditCanvas::EditCanvas(Canvas& canvas, QWidget* parent) : CanvasWidget(canvas, parent, kEditFrame) {
    // The pointer's dot is shown while no button is held, too.
    setMouseTracking(true);
}

void EditCanvas::ShowDotsOf(const DlgEdit& logic) {
    // The static initialiser runs once, so opening more editors does not install the factory
    // again.
    static const bool installed = [] {
        QAccessible::installFactory(DotTables);
        return true;
    }();
    (void)installed;
    // Only the address is kept, so the logic must outlive the canvas.
    dots_ = &logic;
    setFocusPolicy(Qt::StrongFocus);
}

int EditCanvas::DotIndex(QPoint dot) const {
    if (!dots_ || dot.x() < 1 || dot.y() < 1)
        return -1;
    // In a glyph 12 dots wide, dot (3, 2) has index 12 + 2 = 14. The upper limits are not tested
    // here; DotTable::child refuses an index past the end.
    return (dot.y() - 1) * dots_->DotColumns() + dot.x() - 1;
}

void EditCanvas::AnnounceCursorDot(bool moved) {
    if (!dots_)
        return;
    const QString name = QString::fromStdString(dots_->DotName(cursor_.x(), cursor_.y()));
    // A different name on the same dot means that the dot was set or cleared.
    const bool renamed = name != cursorName_;
    // Stored before the return below, so a change made while the focus is elsewhere is not taken
    // for a new one later.
    cursorName_ = name;
    if (!hasFocus() || DotIndex(cursor_) < 0 || !(moved || renamed))
        return;
    // Once a change: a dot the cursor moves to is said whole by its focus.
    QAccessibleEvent event(this, moved ? QAccessible::Focus : QAccessible::NameChanged);
    // The event is sent for the canvas; the child index points it at the cell of the cursor dot.
    event.setChild(DotIndex(cursor_));
    QAccessible::updateAccessibility(&event);
}

void EditCanvas::mousePressEvent(QMouseEvent* event) {
    // buttons() gives all the buttons held, not just the one that was pressed, so a second press
    // during a stroke reports both.
    emit mouseDown(Buttons(event->buttons()), CanvasPosition(event->position()));
}

// Qt sends the second press of a quick pair as a double click. Without this, every other click of
// a fast series would draw nothing.
void EditCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void EditCanvas::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMove(Buttons(event->buttons()), CanvasPosition(event->position()));
}

void EditCanvas::mouseReleaseEvent(QMouseEvent* event) {
    // On release buttons() no longer holds the released button, so the logic receives 0 when the
    // last one goes up.
    emit mouseUp(Buttons(event->buttons()));
}

void EditCanvas::SetCursorDot(QPoint dot) {
    if (dot == cursor_) {
        // The cursor has not moved, but its dot may have been drawn or erased, and the
        // announcement finds that out by its name.
        AnnounceCursorDot(false);
        return;
    }
    // CursorFrame reads cursor_, so the old square has to be marked for repainting before the
    // assignment and the new one after it.
    update(CursorFrame());
    cursor_ = dot;
    update(CursorFrame());
    AnnounceCursorDot(true);
}

QRect EditCanvas::CursorFrame() const {
    // Without a cursor dot the rectangle is empty: update has nothing to repaint and paintEvent
    // draws no frame.
    if (cursor_.x() < 1 || cursor_.y() < 1)
        return {};
    return {kEditFrame + kDotPitch * (cursor_.x() - 1) + 1,
            kEditFrame + kDotPitch * (cursor_.y() - 1) + 1, kDotPitch - 1, kDotPitch - 1};
}

void EditCanvas::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc go on to the dialog's Set and Cancel.
    const std::optional<NavKey> key = NavKeyOf(*event);
    // Keys the editor has no use for go to the base class, where an unused key can travel on to
    // the dialog.
    if (focusPolicy() == Qt::NoFocus || !key || *key == NavKey::Open) {
        CanvasWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    emit keyPressed(*key);
}

void EditCanvas::focusInEvent(QFocusEvent* event) {
    CanvasWidget::focusInEvent(event);
    // The frame shows only while the canvas has the focus, so gaining and losing it both repaint
    // that square.
    update(CursorFrame());
    // After the table's own focus, which follows this event: the dot is what
    // the user is on.
    QTimer::singleShot(0, this, [this] { AnnounceCursorDot(true); });
}

void EditCanvas::focusOutEvent(QFocusEvent* event) {
    CanvasWidget::focusOutEvent(event);
    update(CursorFrame());
}

void EditCanvas::paintEvent(QPaintEvent* event) {
    CanvasWidget::paintEvent(event);
    const QRect frame = CursorFrame();
    // The frame lies over the picture the base class has just painted, and is skipped when the
    // repainted area does not touch it.
    if (!hasFocus() || frame.isEmpty() || !event->rect().intersects(frame))
        return;
    QPainter painter(this);
    PaintFrame(painter, frame, kCursorWidth, Qt::black);
}

// Builds the widgets first, then the menu, and calls Render last, because Render needs the labels,
// the canvases and the actions to be there. The logic is held by reference and has to outlive the
// window.
DlgEditWindow::DlgEditWindow(DlgEdit& logic, QtHost& host, QWidget* parent)
    : ModalWindow(parent), logic_(logic), host_(host) {
    UseDialogFrame(*this, "DlgEdit", QString::fromStdString(logic.Caption));

    area_ = AddClientArea(*this, "DlgEditClientArea", {kClientWidth, kClientHeight});

    QLabel* code = AddLabel("LblCharCode", {24, 16, 97, 25}, Qt::AlignCenter);
    code->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    code->setLineWidth(kEditFrame);
    QFont codeFont = font();
    codeFont.setPointSizeF(15.75);
    codeFont.setBold(true);
    codeFont.setItalic(true);
    code->setFont(codeFont);
    // Labels are registered under the address of the logic's label, which Render reads the text
    // from.
    labels_[&logic.LblCharCode] = code;
    // This text is fixed, so the label is left out of labels_ and Render does not touch it.
    AddLabel("LblPicBase", {16, 112, 49, 17}, Qt::AlignHCenter | Qt::AlignTop)
        ->setText(QTrC("glyph editor label", "Base"));
    labels_[&logic.LblComment] =
        AddLabel("LblComment", {16, 248, 113, 81}, Qt::AlignLeft | Qt::AlignTop);
    labels_[&logic.LblPoint] =
        AddLabel("LblPoint", {336, 424, 73, 17}, Qt::AlignHCenter | Qt::AlignTop);

    // Each picture joins canvases_, which Render brings up to date. All three are EditCanvas
    // objects, but only the editing canvas gets the dots and has its signals connected.
    auto addPicture = [this](const char* name, Canvas& canvas, QPoint at) {
        auto* picture = new EditCanvas(canvas, area_);
        picture->setObjectName(name);
        picture->move(at);
        canvases_.push_back(picture);
        return picture;
    };
    EditCanvas* base = addPicture("PicDT2", logic.PicDT2, {24, 56});
    base->setAccessibleName(QTrC("glyph editor label", "Base"));
    base->setAccessibleDescription(QTr("The glyph as it was when the editor opened"));
    EditCanvas* preview = addPicture("PicDT3", logic.PicDT3, {88, 56});
    preview->setAccessibleName(QTrC("glyph editor", "Preview"));
    preview->setAccessibleDescription(QTr("The glyph as it prints"));
    EditCanvas* canvas = addPicture("PicDT", logic.PicDT, {168, 40});
    canvas_ = canvas;
    canvas->ShowDotsOf(logic);
    connect(canvas, &EditCanvas::keyPressed, this,
            [this](NavKey key) { Forward([&] { logic_.PicDT_KeyDown(key); }); });
    connect(canvas, &EditCanvas::mouseDown, this, [this](int buttons, QPointF at) {
        Forward([&] { logic_.PicDT_MouseDown(buttons, at.x(), at.y()); });
    });
    connect(canvas, &EditCanvas::mouseMove, this, [this](int buttons, QPointF at) {
        Forward([&] { logic_.PicDT_MouseMove(buttons, at.x(), at.y()); });
    });
    connect(canvas, &EditCanvas::mouseUp, this,
            [this](int buttons) { Forward([&] { logic_.PicDT_MouseUp(buttons); }); });

    struct Button {
        const char* name;
        const char* caption;
        const char* description;
        QRect place;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // logic as an argument.
        void (*click)(DlgEdit&);
    } buttons[] = {
        {"CmdSlideUp",
         TrNoopC("glyph editor button", "&Up"),
         TrNoop("Shifts the glyph up one dot"),
         {232, 8, 57, 25},
         [](DlgEdit& e) { e.CmdSlideUp_Click(); }},
        {"CmdSlideLeft",
         TrNoopC("glyph editor button", "&Left"),
         TrNoop("Shifts the glyph left one dot"),
         {112, 184, 49, 25},
         [](DlgEdit& e) { e.CmdSlideLeft_Click(); }},
        {"CmdSlideRight",
         TrNoopC("glyph editor button", "&Right"),
         TrNoop("Shifts the glyph right one dot"),
         {360, 184, 49, 25},
         [](DlgEdit& e) { e.CmdSlideRight_Click(); }},
        {"CmdSlideDown",
         TrNoopC("glyph editor button", "&Down"),
         TrNoop("Shifts the glyph down one dot"),
         {240, 416, 57, 25},
         [](DlgEdit& e) { e.CmdSlideDown_Click(); }},
        {"CmdCancel",
         TrNoopC("glyph editor button", "&Cancel"),
         "",
         {16, 352, 57, 25},
         [](DlgEdit& e) { e.CmdCancel_Click(); }},
        {"CmdSet",
         TrNoopC("glyph editor button", "&Set"),
         "",
         {16, 400, 57, 25},
         [](DlgEdit& e) { e.CmdSet_Click(); }},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QTrC("glyph editor button", b.caption), area_);
        button->setObjectName(b.name);
        button->setGeometry(b.place);
        if (b.description[0] != '\0')
            button->setAccessibleDescription(QTr(b.description));
        // Enter is Set wherever the focus is.
        button->setAutoDefault(false);
        // Copied out of the table, which is gone once the constructor returns, while the
        // connection lives on with the button.
        const auto click = b.click;
        connect(button, &QPushButton::clicked, this,
                [this, click] { Forward([this, click] { click(logic_); }); });
    }
    // Found by the object name given in the loop above, so it can only be looked up after that
    // loop.
    auto* set = area_->findChild<QPushButton*>("CmdSet");
    set->setDefault(true);
    // The keys draw from the start; Enter is still Set, Esc Cancel.
    canvas->setFocus();

    // Render sets the enabled state of the menu actions, so they must exist before it runs.
    BuildMenu();
    Render();
    adjustSize();
}

// Centred on the screen, frame included, once the frame is known.
void DlgEditWindow::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    // Done at the first showing only; if the window is shown again it stays where the user put it.
    if (centred_)
        return;
    centred_ = true;
    QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    QRect frame = frameGeometry();
    // The whole frame is centred in the part of the screen that panels and taskbars leave free.
    frame.moveCenter(shown->availableGeometry().center());
    move(frame.topLeft());
}

QLabel* DlgEditWindow::AddLabel(const char* name, QRect place, Qt::Alignment align) {
    // The client area owns the label as its parent, and `place` is measured from that area's
    // corner.
    auto* label = new QLabel(area_);
    label->setObjectName(name);
    label->setAlignment(align);
    label->setGeometry(place);
    return label;
}

void DlgEditWindow::BuildMenu() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName("DlgEditMenuBar");
    layout()->setMenuBar(bar);
    for (const MenuItem& item : logic_.MenuItems()) {
        const QString name = QString::fromStdString(item.name);
        // A Menu entry opens the menu that the items after it go into, so the list has to start
        // with one. It is not put into actions_, and Action returns null for its name.
        if (item.kind == MenuKind::Menu) {
            menu_ = bar->addMenu(QString::fromStdString(item.caption));
            menu_->setObjectName(name);
            menu_->menuAction()->setObjectName(name);
            continue;
        }
        QAction* action = item.kind == MenuKind::Separator
                              ? menu_->addSeparator()
                              : menu_->addAction(QString::fromStdString(item.caption));
        action->setObjectName(name);
        actions_[item.name] = action;
        if (item.kind == MenuKind::Separator)
            continue;
        action->setShortcuts(QKeySequence::listFromString(QString::fromStdString(item.shortcut)));
        // The lambda outlives this loop, so it takes its own copy of the name.
        const std::string control = item.name;
        connect(action, &QAction::triggered, this,
                [this, control] { Forward([&] { logic_.MenuClick(control); }); });
    }
}

QString DlgEditWindow::SpokenName() const {
    // TRANSLATORS: the glyph editor as a screen reader names it; %1 is its caption, %2 the code
    return QString::fromStdString(
        Fmt(TrC("glyph editor spoken name", "%1 %2"), logic_.Caption, logic_.LblCharCode.text));
}

QAction* DlgEditWindow::Action(const std::string& name) const {
    const auto found = actions_.find(name);
    return found != actions_.end() ? found->second : nullptr;
}

void DlgEditWindow::Render() {
    for (auto& [label, widget] : labels_) {
        const QString text = QtText(label->text);
        // Only a text that differs is set, which spares the widget a needless update each time
        // Render runs; the name and the menu items below are treated alike.
        if (widget->text() != text)
            widget->setText(text);
    }
    for (CanvasWidget* canvas : canvases_)
        canvas->Sync();
    // Passed on even when the cursor has not moved: that is how a dot changed under it gets
    // announced.
    canvas_->SetCursorDot({logic_.CursorColumn(), logic_.CursorRow()});
    if (accessibleName() != SpokenName())
        setAccessibleName(SpokenName());
    for (const MenuItem& item : logic_.MenuItems()) {
        QAction* action = Action(item.name);
        // Menu entries of kind Menu have no action, hence the null test.
        if (action && action->isEnabled() != item.enabled)
            action->setEnabled(item.enabled);
    }
}

void DlgEditWindow::Forward(const std::function<void()>& event) {
    ForwardDialogEvent(*this, logic_, event);
}

void DlgEditWindow::reject() {
    // Rejecting the dialog, as Esc does, takes the same way as the Cancel button, so the logic
    // decides about closing.
    Forward([this] { logic_.CmdCancel_Click(); });
}

void DlgEditWindow::closeEvent(QCloseEvent* event) {
    // After Set or Cancel the logic has already asked to close; only a close that comes from the
    // window itself still has to run Form_Unload.
    if (!logic_.CloseRequested())
        Forward([this] { logic_.Form_Unload(); });
    event->accept();
}

void DlgEditWindow::Register() {
    QtHost::RegisterDialog("DlgEdit", [](ModalDialog& d, QtHost& host, QWidget* parent) {
        // The cast relies on the registered name: it must be the one DlgEdit::DialogName returns
        // and no other dialog may use it.
        return new DlgEditWindow(static_cast<DlgEdit&>(d), host, parent);
    });
}

} // namespace quillet::ui
