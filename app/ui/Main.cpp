// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/Main.h"

#include "app/MainForm.h"
#include "app/ui/GlyphGrid.h"
#include "base/Program.h"
#include "base/ui/Controls.h"
#include "base/ui/Language.h"
#include "base/ui/QtHost.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace quillet::ui {

namespace {

// Builds the main window and ties its widgets to the form logic and the program's view data. User
// events go through Forward, which runs one command at a time, renders the result and checks
// whether the form has closed. Render copies the view into the widgets and touches most of them
// just where they differ; the host can also call it as a renderer. A polling timer drives the
// interface monitor beside this path. Closing takes two passes: the first asks the form to unload,
// the second is accepted once the form says it is closed.
constexpr int kClientWidth = 617;
constexpr int kClientHeight = 334;

// Child widgets do not paint their palette's window colour unless automatic filling is switched
// on.
void Fill(QWidget* w, QColor color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, color);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void SetTextColor(QWidget* w, QColor color) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, color);
    w->setPalette(pal);
}

// Filled by position at the calls, so the order of the fields matters: {12, true, false, true,
// centred, Qt::blue} is 12 points, bold, not italic, framed, centred and blue.
struct LabelStyle {
    double points = 11.25;
    bool bold = false;
    bool italic = false;
    bool framed = false;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    QColor text = Qt::black;
    QColor background = QColor(); // invalid: the window's
};

QLabel* MakeLabel(QWidget* parent, const QString& name, const QString& text, QRect place,
                  const LabelStyle& style) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = parent->font();
    f.setPointSizeF(style.points);
    f.setBold(style.bold);
    f.setItalic(style.italic);
    label->setFont(f);
    label->setAlignment(style.align);
    if (style.framed) {
        label->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        label->setLineWidth(2);
    }
    SetTextColor(label, style.text);
    if (style.background.isValid())
        Fill(label, style.background);
    // A place without a width, such as {16, 16, 0, 0}, takes its size from the text, so translated
    // captions are not cut. This has to follow the font, which decides that size.
    if (place.width() <= 0) {
        label->adjustSize();
        place.setSize(label->size());
    }
    label->setGeometry(place);
    return label;
}

// A line wider than the label is broken at its first blank ("COM1:" above a
// network printer's address); what still does not fit is shown whole in the
// tool tip.
QString FitLines(QLabel* label, const QString& text) {
    const QFontMetrics metrics(label->font());
    const int width = label->contentsRect().width();
    QStringList lines;
    bool clipped = false;
    for (const QString& line : text.split('\n')) {
        const int blank = line.indexOf(' ');
        // A blank at position 0 would leave an empty first line, so it does not count as a place
        // to break.
        if (metrics.horizontalAdvance(line.trimmed()) > width && blank > 0) {
            // Broken once: "LPT1: front desk" becomes "LPT1:" and "front desk", and the second
            // part is not split again.
            lines << line.left(blank) << line.mid(blank + 1).trimmed();
        } else {
            lines << line;
        }
        clipped = clipped || metrics.horizontalAdvance(lines.back().trimmed()) > width;
    }
    // An empty tool tip removes one left from an earlier, longer text.
    label->setToolTip(clipped ? text : QString());
    return lines.join('\n');
}

} // namespace

MainWindow::MainWindow(Program& program, MainForm& form, QtHost& host)
    : p_(program), form_(form), host_(host) {
    setObjectName("Main");
    setWindowTitle(QTrC("window caption", "Quillet for Orvane Printers having NV user memory"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    QFont f("Times New Roman");
    f.setPointSizeF(11.25);
    setFont(f);

    auto* body = new QWidget(this);
    body->setObjectName("MainBody");
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Keeps the body at its layout's size, so it shrinks and grows as the sample line is hidden
    // and shown; FitToScreen reads that size.
    column->setSizeConstraint(QLayout::SetFixedSize);
    auto* area = new QWidget(body);
    area->setObjectName("MainClientArea");
    area->setFixedSize(kClientWidth, kClientHeight);
    column->addWidget(area);
    column->addWidget(BuildSample(body));
    // On a screen too small for the window (a high scale factor) the body
    // scrolls; where it fits, the scroll area is exactly the body's size.
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName("MainScroll");
    scroll_->setFrameShape(QFrame::NoFrame);
    // Keeps the scroll area itself out of the Tab order.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidget(body);
    setCentralWidget(scroll_);

    BuildLabels(area);
    BuildCells(area);
    BuildMenus();

    signalTimer_ = new QTimer(this);
    connect(signalTimer_, &QTimer::timeout, this, [this] {
        // The monitor ticks while any window of the program is open; only
        // the interface dialog and the transfers switch it off. A tick never
        // runs inside another tick.
        Timer& t = p_.Main.TmrIFSignal;
        if (ticking_ || !t.enabled || host_.NowMs() < t.dueMs)
            return;
        // Set before the handler runs, so the interval counts from the start of the tick and a new
        // due time set by the handler stands.
        t.dueMs = host_.NowMs() + t.intervalMs;
        ticking_ = true;
        RunGuarded([this] { form_.TmrIFSignal_Timer(); });
        ticking_ = false;
        RunGuarded([this] { Render(); });
    });
    // This is just how often the monitor's due time is checked. A tick due 50 ms after the start
    // is noticed at about 60 ms.
    signalTimer_->start(20);

    host_.SetMainWindow(this);
    // Labels, cells and menus have to exist by now, since Render uses them. The window serves as
    // the key under which the destructor removes the renderer again.
    host_.AddRenderer(this, [this] { Render(); });
    Render();
    FitToScreen();
    // The keys reach the glyphs from the start.
    grid_->setFocus();
}

MainWindow::~MainWindow() {
    // The registered function holds a pointer to this window, so it must not stay with the host
    // after the window is gone.
    host_.RemoveRenderer(this);
    host_.SetMainWindow(nullptr);
}

// labels_ pairs the address of each label in the view with its widget, and Render walks these
// pairs. The view's labels must therefore stay where they are in memory while the window lives.
// Fixed captions are not entered, as nothing updates them.
void MainWindow::BuildLabels(QWidget* area) {
    MainView& v = p_.Main;
    LabelStyle title{12, true};
    MakeLabel(area, "LblFileNameTTL", QTrC("main window", "File Name"), {16, 16, 0, 0}, title);
    MakeLabel(area, "LblModelNameTTL", QTrC("main window", "Model Name"), {16, 80, 0, 0}, title);
    MakeLabel(area, "LblInterfaceTTL", QTrC("main window", "Interface"), {16, 184, 0, 0}, title);

    const Qt::Alignment centred = Qt::AlignCenter;
    LabelStyle name{12, true, false, true, centred, Qt::blue};
    labels_[&v.LblFileName] = MakeLabel(area, "LblFileName", "", {16, 40, 137, 25}, name);
    labels_[&v.LblModelName] = MakeLabel(area, "LblModelName", "", {16, 104, 137, 25}, name);
    labels_[&v.LblFontName] =
        MakeLabel(area, "LblFontName", "", {16, 136, 129, 25}, {12, false, true, true, centred});
    labels_[&v.LblRowScan] = MakeLabel(area, "LblRowScan", "", {16, 160, 105, 17}, {});
    labels_[&v.LblInterface] = MakeLabel(area, "LblInterface", "", {16, 208, 145, 25},
                                         {12, true, true, true, centred, Qt::black, Qt::white});
    labels_[&v.LblInterfaceDetail] =
        MakeLabel(area, "LblInterfaceDetail", "", {16, 232, 145, 57},
                  {11.25, false, false, true, centred, Qt::black, Qt::white});
    // Kept apart because Render passes this one label's text through FitLines.
    detail_ = labels_[&v.LblInterfaceDetail];
    labels_[&v.LblMessage] = MakeLabel(
        area, "LblMessage", "", {0, 296, 265, 25},
        {11.25, false, false, true, Qt::AlignLeft | Qt::AlignVCenter, Qt::black, Qt::white});

    progress_ = new QWidget(area);
    progress_->setObjectName("ShpProgress");
    Fill(progress_, QColor(0, 0, 255));
    // Lies three pixels inside the message label and starts with no width; Render sets the width
    // as progress is made.
    progress_->setGeometry(3, 298, 0, 22);
    progress_->hide();

    auto* line = new QFrame(area);
    line->setObjectName("Line1");
    Fill(line, Qt::black);
    // Both end columns count: 608 - 272 + 1 = 337 pixels.
    line->setGeometry(272, 296, 608 - 272 + 1, 1);

    LabelStyle sig{14.25, true, false, false, centred, Qt::red};
    struct Sig {
        Label* label;
        const char* name;
        int x, width;
    } sigs[] = {{&v.LblSigDTR, "LblSigDTR", 280, 65},
                {&v.LblSigBusy, "LblSigBusy", 360, 65},
                {&v.LblSigPE, "LblSigPE", 432, 41},
                {&v.LblSigFault, "LblSigFault", 480, 65},
                {&v.LblSigSelect, "LblSigSelect", 560, 49}};
    for (const Sig& s : sigs)
        labels_[s.label] = MakeLabel(area, s.name, "", {s.x, 304, s.width, 25}, sig);

    // Column 10 is marked "Ah" and starts at x = 224 + 24 * 10 = 464, the same x as the cells
    // below it.
    for (int col = 0; col < 16; ++col)
        MakeLabel(area, QString("LblHexL(%1)").arg(col), QString::number(col, 16).toUpper() + "h",
                  {224 + 24 * col, 8, 25, 17}, {11.25, false, false, false, Qt::AlignHCenter});
    // Row 3 is marked "B0h", from 0x80 + 48, at y = 40 + 96 = 136, eight pixels below the top of
    // its cells.
    for (int row = 0; row < 8; ++row)
        MakeLabel(area, QString("LblHexH(%1)").arg(row),
                  QString::number(0x80 + 16 * row, 16).toUpper() + "h",
                  {176, 40 + 32 * row, 33, 17},
                  {11.25, false, false, false, Qt::AlignRight | Qt::AlignTop});
}

// Adds the cells in slot order, as GlyphGrid::AddCell needs, and keeps them in cells_ under the
// same index for Render. Clicks and keys both go through Forward.
void MainWindow::BuildCells(QWidget* area) {
    grid_ = new GlyphGrid(area, [this](int k) { return form_.PicFont_Name(k); });
    connect(grid_, &GlyphGrid::keyPressed, this,
            [this](NavKey key) { Forward([this, key] { form_.PicFont_KeyDown(key); }); });
    for (int k = 0; k < kCellCount; ++k) {
        // Sixteen cells to a row, except the dummy cell, which stands on its own to the left. Slot
        // 35 is column 3 of row 2 and lands at (224 + 72, 32 + 64) = (296, 96), under "3h" and
        // beside "A0h".
        const QPoint at =
            k == kDummySlot ? QPoint(152, 136) : QPoint(224 + 24 * (k % 16), 32 + 32 * (k / 16));
        CanvasWidget* cell = grid_->AddCell(p_.Main.PicFont[k].picture, k, at, k == kDummySlot);
        cell->setObjectName(QString::fromStdString(MainView::Indexed("PicFont", k)));
        connect(cell, &CanvasWidget::clicked, this,
                [this, k] { Forward([this, k] { form_.PicFont_Click(k); }); });
        connect(cell, &CanvasWidget::doubleClicked, this,
                [this, k] { Forward([this, k] { form_.PicFont_DblClick(k); }); });
        cells_.push_back(cell);
    }
}

QWidget* MainWindow::BuildSample(QWidget* parent) {
    sample_ = new QWidget(parent);
    sample_->setObjectName("FraSample");
    constexpr int kCanvasTop = 38, kBorder = 2;
    // The note starts four pixels below the canvas, whose border counts twice, at the top and at
    // the bottom.
    const int noteTop = kCanvasTop + kSampleHeight + 2 * kBorder + 4;
    sample_->setFixedSize(kClientWidth, noteTop + 24);

    auto* caption = MakeLabel(sample_, "LblSampleText", QTrC("main window", "Sample &text:"),
                              {16, 10, 0, 0}, {});
    sampleText_ = new QLineEdit(sample_);
    sampleText_->setObjectName("TxtSample");
    sampleText_->setGeometry(110, 6, 330, 25);
    // TRANSLATORS: keep \xNN as it is: what the user types for a code, such as \x81.
    sampleText_->setToolTip(QTr("Characters of the code map show the glyphs being drawn; \\xNN "
                                "names a code. Other printable ASCII shows the printer's own "
                                "characters."));
    // The buddy makes the caption's underlined letter a shortcut to the field.
    caption->setBuddy(sampleText_);
    // textEdited is emitted for the user's typing but not for setText, so RenderSample can write
    // the text back without starting a command.
    connect(sampleText_, &QLineEdit::textEdited, this, [this](const QString& text) {
        Forward([this, text] { form_.TxtSample_Change(text.toStdString()); });
    });

    auto* dotCaption =
        MakeLabel(sample_, "LblSampleDot", QTrC("main window", "&Dot size:"), {460, 10, 0, 0}, {});
    sampleDot_ = new QSpinBox(sample_);
    sampleDot_->setObjectName("SpnSampleDot");
    sampleDot_->setRange(1, kLargestSampleDot);
    // TRANSLATORS: after the size of a dot in screen pixels; keep the blank before it.
    sampleDot_->setSuffix(QTrC("dot size unit", " px"));
    sampleDot_->setGeometry(535, 6, 66, 25);
    dotCaption->setBuddy(sampleDot_);
    connect(sampleDot_, &QSpinBox::valueChanged, this, [this](int value) {
        // valueChanged also follows setValue. When RenderSample has just copied the program's
        // value, the two are equal and no command is sent.
        if (value != p_.SampleDotPixels)
            Forward([this, value] { form_.SpnSampleDot_Change(value); });
    });

    sampleCanvas_ = new CanvasWidget(p_.Main.PicSample, sample_, kBorder);
    sampleCanvas_->setObjectName("PicSample");
    sampleCanvas_->setAccessibleName(QTr("Sample line as the printer prints it"));
    sampleCanvas_->move(16, kCanvasTop);

    auto* note = MakeLabel(sample_, "LblSampleNote",
                           QTr("Black: the glyphs being drawn.  Grey: a stand-in for the "
                               "printer's own characters.  Red frame: no code for the character."),
                           {16, noteTop, kClientWidth - 32, 20}, {9});
    SetTextColor(note, QColor(64, 64, 64));
    // Starts hidden; RenderSample shows it when the program's state calls for it.
    sample_->hide();
    return sample_;
}

void MainWindow::RenderSample() {
    // Brings the picture up to date first; Sync at the end then passes it to the canvas.
    form_.PicSample_Refresh();
    const bool shown = p_.SampleLineOn && !p_.Locked;
    // Asks for visibility relative to the window, which also gives the right answer while the
    // window itself is not yet shown.
    if (sample_->isVisibleTo(this) != shown) {
        // Has to be read before hiding, because hiding a widget takes the focus away from it. The
        // focus then goes to the grid, so the keys keep working.
        const bool hadFocus = sample_->isAncestorOf(QApplication::focusWidget());
        sample_->setVisible(shown);
        FitToScreen();
        if (hadFocus && !shown)
            grid_->setFocus();
    }
    const QString text = QString::fromStdString(p_.SampleText);
    // Setting the same text again would move the cursor to the end while the user types in the
    // middle.
    if (sampleText_->text() != text)
        sampleText_->setText(text);
    if (sampleDot_->value() != p_.SampleDotPixels)
        sampleDot_->setValue(p_.SampleDotPixels);
    sampleCanvas_->Sync();
}

void MainWindow::FitToScreen() {
    QWidget* body = scroll_->widget();
    // Applies pending layout changes now; otherwise the size read next could still be the one from
    // before the sample line was shown or hidden.
    body->layout()->activate();
    const QSize whole = body->size();
    QSize room = RoomOnScreen(this);
    // The menu bar takes its height from the screen's room. If no room is known, the body is shown
    // whole.
    room = room.isValid() ? room - QSize(0, menuBar()->sizeHint().height()) : whole;
    QSize view = whole.boundedTo(room);
    // A scroll bar for one direction takes room from the other.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scroll_);
    // With a body of 617 by 500, room for 1000 by 400 and a bar of 16, the view becomes 633 by
    // 400: the vertical bar gets its own strip and hides no content.
    if (view.height() < whole.height())
        view.setWidth(std::min(room.width(), whole.width() + bar));
    if (view.width() < whole.width())
        view.setHeight(std::min(room.height(), whole.height() + bar));
    scroll_->setFixedSize(view);
    // The window's layout must take in the scroll area's new size before sizeHint is asked.
    layout()->activate();
    setFixedSize(sizeHint());
    KeepOnScreen(this);
}

void MainWindow::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenuBar");
    for (const MenuItem& item : p_.Main.MenuItems()) {
        const QString caption = QString::fromStdString(item.caption);
        // A parent menu has to come before its entries in the list, as at() throws for a name not
        // yet entered. Separators and items need a parent; a menu without one goes on the menu
        // bar.
        QMenu* parent = item.parent.empty() ? nullptr : menus_.at(item.parent);
        switch (item.kind) {
        case MenuKind::Menu: {
            QMenu* menu = parent ? parent->addMenu(caption) : bar->addMenu(caption);
            menu->setObjectName(QString::fromStdString(item.name));
            menu->menuAction()->setObjectName(QString::fromStdString(item.name));
            menus_[item.name] = menu;
            break;
        }
        case MenuKind::Separator: {
            QAction* sep = parent->addSeparator();
            sep->setObjectName(QString::fromStdString(item.name));
            actions_[item.name] = sep;
            break;
        }
        case MenuKind::Item: {
            QAction* action = parent->addAction(caption);
            action->setObjectName(QString::fromStdString(item.name));
            if (!item.shortcut.empty())
                action->setShortcut(QKeySequence(QString::fromStdString(item.shortcut)));
            // The handler keeps its own copy of the name, so it does not depend on the list entry
            // after the loop.
            const std::string name = item.name;
            connect(action, &QAction::triggered, this,
                    [this, name] { Forward([this, name] { form_.MenuClick(name); }); });
            actions_[item.name] = action;
            break;
        }
        }
    }
}

// Finds items and separators first, then menus, for which it gives the action that stands for the
// menu in its parent. Null for an unknown name.
QAction* MainWindow::Action(const std::string& name) const {
    const auto found = actions_.find(name);
    if (found != actions_.end())
        return found->second;
    const auto menu = menus_.find(name);
    return menu != menus_.end() ? menu->second->menuAction() : nullptr;
}

QMenu* MainWindow::MenuOf(const std::string& name) const {
    const auto found = menus_.find(name);
    return found != menus_.end() ? found->second : nullptr;
}

// Copies the view into the widgets and can be called at any time after construction, also by the
// host while a command is still running. Comparing first avoids needless updates.
void MainWindow::Render() {
    MainView& v = p_.Main;
    for (auto& [label, widget] : labels_) {
        const QString text = QtText(label->text);
        // The comparison below uses the broken text, since that is what the widget holds.
        const QString shown = widget == detail_ ? FitLines(widget, text) : text;
        if (widget->text() != shown)
            widget->setText(shown);
        if (widget->isVisibleTo(widget->parentWidget()) != label->visible)
            widget->setVisible(label->visible);
    }
    for (int k = 0; k < kCellCount; ++k) {
        CanvasWidget* cell = cells_[static_cast<size_t>(k)];
        const QString tip = QString::fromStdString(v.PicFont[k].toolTip);
        if (cell->toolTip() != tip)
            cell->setToolTip(tip);
        cell->Sync();
    }
    grid_->SetSelected(p_.SelectedIndex);
    // A command passes through states on its way (a glyph set, then marked
    // edited): a screen reader hears each cell's name as the command ends it.
    if (!busy_)
        grid_->AnnounceNameChanges();
    RenderSample();
    // A visible bar of no width counts as hidden.
    const bool bar = v.progressVisible && v.progressWidth > 0;
    if (bar)
        progress_->setGeometry(3, 298, v.progressWidth, 22);
    if (progress_->isVisibleTo(progress_->parentWidget()) != bar) {
        progress_->setVisible(bar);
        // The bar shares its place with the message label and has to lie above it.
        progress_->raise();
    }

    for (const MenuItem& item : v.MenuItems()) {
        QAction* action = Action(item.name);
        if (!action)
            continue;
        if (item.kind != MenuKind::Separator) {
            const QString caption = QString::fromStdString(item.caption);
            if (action->text() != caption)
                action->setText(caption);
        }
        if (action->isEnabled() != item.enabled)
            action->setEnabled(item.enabled);
        if (action->isVisible() != item.visible)
            action->setVisible(item.visible);
        if (item.kind == MenuKind::Item) {
            // An item becomes checkable when it is first checked, so items that have never been
            // checked take no check mark. A plain action would ignore setChecked.
            if (item.checked && !action->isCheckable())
                action->setCheckable(true);
            // setChecked does not emit triggered, so this starts no command.
            if (action->isChecked() != item.checked)
                action->setChecked(item.checked);
        }
    }
}

void MainWindow::Forward(const std::function<void()>& event) {
    // A command that lets events run must not start another one.
    if (busy_)
        return;
    busy_ = true;
    RunGuarded(event);
    // Lowered before rendering, because Render announces changed cell names just while no command
    // is busy.
    busy_ = false;
    RunGuarded([this] { Render(); });
    CheckClosed();
}

void MainWindow::CheckClosed() {
    // Put off to the next pass of the event loop, as this can run inside closeEvent, by way of
    // Forward, and must not close the window from within its own close event.
    if (form_.Closed())
        QTimer::singleShot(0, this, [this] { close(); });
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The constructor fitted the window before it was shown; this fits it again for the screen it
    // appears on.
    FitToScreen();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The second pass: the form has unloaded, so the monitor stops and the window may go.
    if (form_.Closed()) {
        signalTimer_->stop();
        event->accept();
        return;
    }
    event->ignore();
    // The first pass is refused and the form is asked instead. If it closes, CheckClosed queues
    // the second close; if not, or if a command is still busy, the window stays open.
    Forward([this] { form_.Form_Unload(); });
}

} // namespace quillet::ui
