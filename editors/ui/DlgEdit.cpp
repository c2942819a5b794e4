// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/ui/DlgEdit.h"

#include "base/Tr.h"
#include "base/ui/Accessibility.h"
#include "base/ui/Controls.h"
#include "base/ui/Language.h"
#include "editors/DlgEdit.h"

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
#include <QVBoxLayout>

namespace quillet::ui {

namespace {

constexpr int kClientWidth = 424;
constexpr int kClientHeight = 449;

constexpr int kCursorWidth = 2;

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

} // namespace

EditCanvas::EditCanvas(Canvas& canvas, QWidget* parent) : CanvasWidget(canvas, parent, kEditFrame) {
    // The pointer's dot is shown while no button is held, too.
    setMouseTracking(true);
}

void EditCanvas::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(Buttons(event->buttons()), CanvasPosition(event->position()));
}

void EditCanvas::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void EditCanvas::mouseMoveEvent(QMouseEvent* event) {
    emit mouseMove(Buttons(event->buttons()), CanvasPosition(event->position()));
}

void EditCanvas::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseUp(Buttons(event->buttons()));
}

void EditCanvas::SetCursorDot(QPoint dot) {
    if (dot == cursor_)
        return;
    update(CursorFrame());
    cursor_ = dot;
    update(CursorFrame());
}

QRect EditCanvas::CursorFrame() const {
    if (cursor_.x() < 1 || cursor_.y() < 1)
        return {};
    return {kEditFrame + kDotPitch * (cursor_.x() - 1) + 1,
            kEditFrame + kDotPitch * (cursor_.y() - 1) + 1, kDotPitch - 1, kDotPitch - 1};
}

void EditCanvas::keyPressEvent(QKeyEvent* event) {
    // Enter and Esc go on to the dialog's Set and Cancel.
    const std::optional<NavKey> key = NavKeyOf(*event);
    if (focusPolicy() == Qt::NoFocus || !key || *key == NavKey::Open) {
        CanvasWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    emit keyPressed(*key);
}

void EditCanvas::focusInEvent(QFocusEvent* event) {
    CanvasWidget::focusInEvent(event);
    update(CursorFrame());
}

void EditCanvas::focusOutEvent(QFocusEvent* event) {
    CanvasWidget::focusOutEvent(event);
    update(CursorFrame());
}

void EditCanvas::paintEvent(QPaintEvent* event) {
    CanvasWidget::paintEvent(event);
    const QRect frame = CursorFrame();
    if (!hasFocus() || frame.isEmpty() || !event->rect().intersects(frame))
        return;
    QPainter painter(this);
    PaintFrame(painter, frame, kCursorWidth, Qt::black);
}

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
    labels_[&logic.LblCharCode] = code;
    AddLabel("LblPicBase", {16, 112, 49, 17}, Qt::AlignHCenter | Qt::AlignTop)
        ->setText(QTrC("glyph editor label", "Base"));
    labels_[&logic.LblComment] =
        AddLabel("LblComment", {16, 248, 113, 81}, Qt::AlignLeft | Qt::AlignTop);
    labels_[&logic.LblPoint] =
        AddLabel("LblPoint", {336, 424, 73, 17}, Qt::AlignHCenter | Qt::AlignTop);

    auto addPicture = [this](const char* name, Canvas& canvas, QPoint at) {
        auto* picture = new EditCanvas(canvas, area_);
        picture->setObjectName(name);
        picture->move(at);
        canvases_.push_back(picture);
        return picture;
    };
    addPicture("PicDT2", logic.PicDT2, {24, 56});
    addPicture("PicDT3", logic.PicDT3, {88, 56});
    EditCanvas* canvas = addPicture("PicDT", logic.PicDT, {168, 40});
    canvas_ = canvas;
    canvas->setFocusPolicy(Qt::StrongFocus);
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
        QRect place;
        void (*click)(DlgEdit&);
    } buttons[] = {
        {"CmdSlideUp",
         TrNoopC("glyph editor button", "Up"),
         {232, 8, 57, 25},
         [](DlgEdit& e) { e.CmdSlideUp_Click(); }},
        {"CmdSlideLeft",
         TrNoopC("glyph editor button", "Left"),
         {112, 184, 49, 25},
         [](DlgEdit& e) { e.CmdSlideLeft_Click(); }},
        {"CmdSlideRight",
         TrNoopC("glyph editor button", "Right"),
         {360, 184, 49, 25},
         [](DlgEdit& e) { e.CmdSlideRight_Click(); }},
        {"CmdSlideDown",
         TrNoopC("glyph editor button", "Down"),
         {240, 416, 57, 25},
         [](DlgEdit& e) { e.CmdSlideDown_Click(); }},
        {"CmdCancel",
         TrNoopC("glyph editor button", "Cancel"),
         {16, 352, 57, 25},
         [](DlgEdit& e) { e.CmdCancel_Click(); }},
        {"CmdSet",
         TrNoopC("glyph editor button", "Set"),
         {16, 400, 57, 25},
         [](DlgEdit& e) { e.CmdSet_Click(); }},
    };
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QTrC("glyph editor button", b.caption), area_);
        button->setObjectName(b.name);
        button->setGeometry(b.place);
        // Enter is Set wherever the focus is.
        button->setAutoDefault(false);
        const auto click = b.click;
        connect(button, &QPushButton::clicked, this,
                [this, click] { Forward([this, click] { click(logic_); }); });
    }
    auto* set = area_->findChild<QPushButton*>("CmdSet");
    set->setDefault(true);
    // The keys draw from the start; Enter is still Set, Esc Cancel.
    canvas->setFocus();

    BuildMenu();
    Render();
    adjustSize();
}

// Centred on the screen, frame included, once the frame is known.
void DlgEditWindow::showEvent(QShowEvent* event) {
    ModalWindow::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!shown)
        return;
    QRect frame = frameGeometry();
    frame.moveCenter(shown->availableGeometry().center());
    move(frame.topLeft());
}

QLabel* DlgEditWindow::AddLabel(const char* name, QRect place, Qt::Alignment align) {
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
        const std::string control = item.name;
        connect(action, &QAction::triggered, this,
                [this, control] { Forward([&] { logic_.MenuClick(control); }); });
    }
}

QAction* DlgEditWindow::Action(const std::string& name) const {
    const auto found = actions_.find(name);
    return found != actions_.end() ? found->second : nullptr;
}

void DlgEditWindow::Render() {
    for (auto& [label, widget] : labels_) {
        const QString text = QtText(label->text);
        if (widget->text() != text)
            widget->setText(text);
    }
    for (CanvasWidget* canvas : canvases_)
        canvas->Sync();
    canvas_->SetCursorDot({logic_.CursorColumn(), logic_.CursorRow()});
    const QString dot = QString::fromStdString(logic_.CursorName());
    if (canvas_->accessibleName() != dot) {
        canvas_->setAccessibleName(dot);
        AnnounceNameChange(canvas_);
    }
    for (const MenuItem& item : logic_.MenuItems()) {
        QAction* action = Action(item.name);
        if (action && action->isEnabled() != item.enabled)
            action->setEnabled(item.enabled);
    }
}

void DlgEditWindow::Forward(const std::function<void()>& event) {
    ForwardDialogEvent(*this, logic_, event);
}

void DlgEditWindow::reject() {
    Forward([this] { logic_.CmdCancel_Click(); });
}

void DlgEditWindow::closeEvent(QCloseEvent* event) {
    if (!logic_.CloseRequested())
        Forward([this] { logic_.Form_Unload(); });
    event->accept();
}

void DlgEditWindow::Register() {
    QtHost::RegisterDialog("DlgEdit", [](ModalDialog& d, QtHost& host, QWidget* parent) {
        return new DlgEditWindow(static_cast<DlgEdit&>(d), host, parent);
    });
}

} // namespace quillet::ui
