// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Placing the controls of a dialog window: each gets its documented control
// name, its caption and its place in pixels.
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QCheckBox;
class QDialog;
class QFont;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace quillet::ui {

// A modal dialog in the program's look: its control name and caption, a fixed
// frame with a title and a close box (no minimise or maximise), Times New Roman.
void UseDialogFrame(QDialog& window, const QString& name, const QString& caption);

// The window's client area of a fixed size, under the menu bar the window may
// add to its layout.
QWidget* AddClientArea(QDialog& window, const QString& name, QSize size);

QLabel* AddLabel(QWidget* parent, const QString& name, const QString& text, QRect place,
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);
QPushButton* AddButton(QWidget* parent, const QString& name, const QString& caption, QRect place);
QCheckBox* AddCheck(QWidget* parent, const QString& name, const QString& caption, QRect place);
QRadioButton* AddOption(QWidget* parent, const QString& name, const QString& caption, QRect place);
// A fixed drop-down list of the given entries.
QComboBox* AddList(QWidget* parent, const QString& name, const QStringList& entries, QRect place);

// The label stands for the control: its access key moves there, and a screen
// reader says its caption for the control (lists say their entry otherwise).
void LabelControl(QLabel* label, QWidget* control);
// A caption as it reads, without the access key's mark.
QString WithoutAccessKey(const QString& caption);

// The text with a line break allowed anywhere inside a word too wide for
// `width` pixels (a path without blanks), so that word wrapping shows it whole.
QString BreakableAnywhere(const QString& text, const QFont& font, int width);

// The room a window's inner part has on the screen it opens on: the screen's
// free area less the frame the window system adds, known once the window or
// the window it opens over is shown, till then room for a title bar. Invalid
// without a screen.
QSize RoomOnScreen(const QWidget* window);

// Moves a shown window so that its whole frame is on its screen; a frame
// larger than the screen keeps its top left on it, where it can be taken.
void KeepOnScreen(QWidget* window);

QStringList QtList(const std::vector<std::string>& entries);

// Sets a control's state from the logic without reporting it back as a user's change.
void ShowIndex(QComboBox* list, int index);
void ShowChecked(QCheckBox* box, bool checked);

} // namespace quillet::ui
