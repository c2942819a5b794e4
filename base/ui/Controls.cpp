// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ui/Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>

namespace quillet::ui {

namespace {

// Builds dialogs at fixed pixel positions and keeps them usable. A window gets its frame and
// client area first, then the Add functions create controls as children of the given parent, which
// owns them. Other helpers fit long texts to a width, measure and correct the window's place on
// the screen, and set control states without emitting signals.
template <class W> W* Place(W* widget, const QString& name, QRect place) {
    widget->setObjectName(name);
    widget->setGeometry(place);
    return widget;
}

} // namespace

void UseDialogFrame(QDialog& window, const QString& name, const QString& caption) {
    window.setObjectName(name);
    window.setWindowTitle(caption);
    // CustomizeWindowHint switches off the default title bar hints, so just the ones listed here
    // apply.
    window.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window.setModal(true);
    QFont font("Times New Roman");
    font.setPointSizeF(11.25);
    window.setFont(font);
}

QWidget* AddClientArea(QDialog& window, const QString& name, QSize size) {
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout holds the window at its size hint, so the window grows by itself when something
    // is added above the area, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* area = new QWidget(&window);
    area->setObjectName(name);
    area->setFixedSize(size);
    layout->addWidget(area);
    return area;
}

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, QRect place,
                 Qt::Alignment align) {
    auto* label = Place(new QLabel(text, parent), name, place);
    label->setAlignment(align);
    return label;
}

QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    auto* button = Place(new QPushButton(caption, parent), name, place);
    // Only the dialog's default button answers Enter.
    button->setAutoDefault(false);
    return button;
}

QCheckBox* AddCheck(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    return Place(new QCheckBox(caption, parent), name, place);
}

QRadioButton* AddOption(QWidget* parent, const QString& name, const QString& caption, QRect place) {
    return Place(new QRadioButton(caption, parent), name, place);
}

QComboBox* AddList(QWidget* parent, const QString& name, const QStringList& entries, QRect place) {
    auto* list = Place(new QComboBox(parent), name, place);
    list->addItems(entries);
    list->setEditable(false);
    list->setMaxVisibleItems(16);
    return list;
}

void LabelControl(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    // A screen reader would otherwise meet the mark itself: "&Font" is passed on as "Font".
    control->setAccessibleName(WithoutAccessKey(label->text()));
}

QString WithoutAccessKey(const QString& caption) {
    QString text;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // The character after a mark is taken as it is, so "&Open" becomes "Open" and "R&&D"
        // becomes "R&D". A mark at the very end has nothing to lead and stays.
        if (caption[i] == '&' && i + 1 < caption.size())
            ++i;
        text += caption[i];
    }
    return text;
}

// Splits the text at white space, keeps that white space, and puts zero-width spaces only into
// words wider than `width`. The result looks the same but holds extra characters, so use it for
// display and not as a path.
QString BreakableAnywhere(const QString& text, const QFont& font, int width) {
    static const QChar kZeroWidthSpace(0x200B);
    const QFontMetrics metrics(font);
    // Between characters as the reader sees them, never inside one.
    auto anywhere = [](const QString& piece) {
        QString broken;
        QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, piece);
        qsizetype from = 0;
        // toNextBoundary() gives -1 after the last boundary, which ends the loop. No space goes
        // before the first character.
        for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
            if (from > 0)
                broken += kZeroWidthSpace;
            broken += piece.mid(from, at - from);
            from = at;
        }
        return broken;
    };
    // A path breaks after its folders' slashes first, a folder name too
    // long for a line anywhere in it.
    auto breakable = [&](const QString& word) {
        if (metrics.horizontalAdvance(word) <= width)
            return word;
        QString broken;
        qsizetype from = 0;
        while (from < word.size()) {
            qsizetype end = word.indexOf('/', from);
            // The slash stays with the folder before it: "/usr/share" is cut into "/", "usr/" and
            // "share".
            end = end < 0 ? word.size() : end + 1;
            const QString piece = word.mid(from, end - from);
            if (!broken.isEmpty())
                broken += kZeroWidthSpace;
            broken += metrics.horizontalAdvance(piece) <= width ? piece : anywhere(piece);
            from = end;
        }
        return broken;
    };
    QString shown;
    qsizetype wordStart = 0;
    // Runs one step past the end, so that the last word is added even when no white space follows
    // it.
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !text[i].isSpace())
            continue;
        shown += breakable(text.mid(wordStart, i - wordStart));
        if (i < text.size())
            shown += text[i];
        wordStart = i + 1;
    }
    return shown;
}

namespace {

// A title bar and borders, where the window system has not said yet.
int FrameGuess(const QWidget* window) {
    constexpr int kTitleBarRoom = 32;
    // A style's title bar of 24 pixels gives 32, one of 30 gives 38.
    return std::max(kTitleBarRoom,
                    window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window) + 8);
}

// The frame is what the window system adds around the inner part; the size is zero while none is
// known.
QSize FrameOf(const QWidget* window) {
    return window->frameGeometry().size() - window->geometry().size();
}

} // namespace

QSize RoomOnScreen(const QWidget* window) {
    const QWidget* over = window->parentWidget() ? window->parentWidget()->window() : nullptr;
    // A window not shown yet opens on the screen of the one it opens over.
    const QScreen* screen = over && !window->isVisible() ? over->screen() : window->screen();
    if (!screen)
        return {};
    QSize frame;
    // The window's own frame comes first, then that of the window it opens over, and the guess
    // last.
    if (window->isVisible())
        frame = FrameOf(window);
    if (frame.isEmpty() && over && over->isVisible())
        frame = FrameOf(over);
    if (frame.isEmpty())
        frame = QSize(0, FrameGuess(window));
    return screen->availableGeometry().size() - frame;
}

void KeepOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen || !window->isVisible())
        return;
    const QRect free = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (free.contains(frame))
        return;
    // The right edge is limited first and the left edge last, so the left wins when both cannot
    // fit. On a screen from 0 to 1919, a frame 400 wide at 1700 moves to 1520; one 2000 wide would
    // get -80 and is set to 0.
    const int x = std::max(free.left(), std::min(frame.left(), free.right() - frame.width() + 1));
    const int y = std::max(free.top(), std::min(frame.top(), free.bottom() - frame.height() + 1));
    window->move(x, y);
}

QStringList QtList(const std::vector<std::string>& entries) {
    QStringList list;
    for (const std::string& entry : entries)
        list << QString::fromStdString(entry);
    return list;
}

void ShowIndex(QComboBox* list, int index) {
    if (list->currentIndex() == index)
        return;
    // Signals stay blocked until the function returns, so handlers connected to the list do not
    // run for a change made by the logic.
    const QSignalBlocker quiet(list);
    list->setCurrentIndex(index);
}

void ShowChecked(QCheckBox* box, bool checked) {
    if (box->isChecked() == checked)
        return;
    // Blocked for the same reason as in ShowIndex.
    const QSignalBlocker quiet(box);
    box->setChecked(checked);
}

} // namespace quillet::ui
