// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/ui/DlgTitle.h"

#include "app/DlgTitle.h"
#include "base/Program.h"
#include "base/ui/Language.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>

namespace quillet::ui {

namespace {

// Builds the title box, a fixed-size panel with a logo, labels and one button, and keeps it in
// step with the logic object behind it. The constructor lays the controls out once; Render then
// copies texts, background colour and the button's visibility from the program's title view. A
// click on the button and Esc take one path: the logic handles the click, the view is rendered
// again, and the dialog ends if the logic has asked to close. Close events obey the same flag.
// Register gives the host the factory that makes this window for a logic object.
constexpr int kWidth = 400;
constexpr int kHeight = 248;

// The logo: a large "Q" drawn as printer dots.
class Logo : public QWidget {
public:
    explicit Logo(QWidget* parent) : QWidget(parent) { setFixedSize(72, 72); }

protected:
    void paintEvent(QPaintEvent*) override {
        static const char* rows[] = {
            "..#####..", ".##...##.", "##.....##", "##.....##", "##.....##",
            "##..#..##", "##...#.##", ".##...##.", "..#####..", "......##.",
        };
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 160));
        // Ten rows of nine characters. The last column starts at 4 + 8 * 7.2 = 61.6 and the last
        // row at 1 + 9 * 7 = 64, so the 6-pixel dots stay inside the 72-pixel square.
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 9; ++c)
                if (rows[r][c] == '#')
                    p.drawEllipse(QRectF(4 + c * 7.2, 1 + r * 7.0, 6, 6));
        p.setPen(Qt::darkGray);
        p.setBrush(Qt::NoBrush);
        // An outline drawn with a pen reaches one pixel past the rectangle's width and height;
        // without the adjustment its right and bottom edges would be cut off.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
};

// Starts from the parent's font and changes size and weight, so the window's font has to be set
// before the first call. The parent owns the label.
QLabel* Text(QWidget* parent, const char* name, const QString& text, QRect place, double points,
             bool bold, bool italic, Qt::Alignment align) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QFont f = parent->font();
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    label->setFont(f);
    label->setAlignment(align);
    label->setGeometry(place);
    return label;
}

} // namespace

DlgTitleWindow::DlgTitleWindow(DlgTitle& logic, QtHost& host, QWidget* parent)
    : ModalWindow(parent), logic_(logic), host_(host) {
    setObjectName("DlgTitle");
    // No frame, no window buttons, no task-bar entry of its own.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setModal(true);
    QFont f("Times New Roman");
    f.setPointSizeF(11.25);
    setFont(f);
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);

    // Made before the other controls, since later children are stacked above earlier ones and this
    // frame covers the whole window.
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setLineWidth(3);
    frame->setGeometry(0, 0, kWidth, kHeight);

    auto* logo = new Logo(this);
    logo->setObjectName("ImgLogo");
    logo->move(20, 20);

    Text(this, "LblTitle", kTitleText, {108, 14, 276, 44}, 28, true, true, Qt::AlignLeft);
    Text(this, "LblForOrvane", QTr(kForOrvaneText), {112, 62, 272, 24}, 14, true, false,
         Qt::AlignLeft);
    Text(this, "LblHaving", QTr(kHavingText), {16, 104, kWidth - 32, 22}, 12, false, false,
         Qt::AlignHCenter);
    version_ =
        Text(this, "LblVersion", "", {16, 130, kWidth - 32, 22}, 12, true, false, Qt::AlignHCenter);
    copyright_ = Text(this, "LblCopyright", "", {16, 158, kWidth - 32, 20}, 9, false, false,
                      Qt::AlignHCenter);
    message_ = Text(this, "LblMessage", "", {16, 206, 268, 22}, 11.25, false, false,
                    Qt::AlignRight | Qt::AlignVCenter);

    ret_ = new QPushButton(QTrC("title box button", "ret"), this);
    ret_->setObjectName("CmdRET");
    ret_->setGeometry(304, 202, 80, 28);
    ret_->setDefault(true);
    ret_->setAutoDefault(true);
    connect(ret_, &QPushButton::clicked, this, [this] { CmdRETClicked(); });

    // Centred on the main window, or on the screen while that is not shown.
    QRect over = parent && parent->isVisible() ? parent->frameGeometry() : QRect();
    if (!over.isValid() && QGuiApplication::primaryScreen())
        over = QGuiApplication::primaryScreen()->availableGeometry();
    // Half the size is taken off the centre to get the top left corner: a centre of (960, 540)
    // puts the box at (760, 416).
    if (over.isValid())
        move(over.center() - QPoint(kWidth / 2, kHeight / 2));
}

void DlgTitleWindow::Render() {
    const TitleView& view = logic_.program().Title;
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(view.background.r, view.background.g, view.background.b));
    setPalette(pal);
    const QString message = QString::fromStdString(view.LblMessage);
    if (message_->text() != message)
        message_->setText(message);
    version_->setText(QString::fromStdString(view.LblVersion));
    copyright_->setText(QString::fromStdString(view.LblCopyright));
    ret_->setVisible(view.CmdRETVisible);
}

void DlgTitleWindow::CmdRETClicked() {
    try {
        logic_.CmdRET_Click(host_);
    } catch (...) {
        // An exception must not pass out into Qt's event loop, so a failed click becomes a request
        // to close.
        logic_.RequestClose();
    }
    Render();
    // Asked after the click has been handled: without a request to close, the box stays open and
    // shows the new view.
    if (logic_.CloseRequested())
        done(QDialog::Accepted);
}

// Esc acts as the cancel button: "ret" in version mode, nothing at start-up.
void DlgTitleWindow::reject() {
    // The base class's reject is not called, so Esc cannot dismiss the box without the logic's
    // consent.
    CmdRETClicked();
}

// Also covers a close that comes from the window system, which is refused until the logic has
// asked to close.
void DlgTitleWindow::closeEvent(QCloseEvent* event) {
    if (logic_.CloseRequested())
        event->accept();
    else
        event->ignore();
}

void DlgTitleWindow::Register() {
    QtHost::RegisterDialog("DlgTitle", [](ModalDialog& d, QtHost& host, QWidget* parent) {
        // The cast is not checked at run time: the logic object opened under this name has to be a
        // DlgTitle.
        return new DlgTitleWindow(static_cast<DlgTitle&>(d), host, parent);
    });
}

} // namespace quillet::ui
