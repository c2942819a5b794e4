// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ui/DlgIF.h"

#include "base/ui/Controls.h"
#include "base/ui/Language.h"
#include "link/DlgIF.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>

namespace quillet::ui {

namespace {

// Builds the interface dialog at fixed pixel positions and keeps its widgets in step with a DlgIF
// logic object. The constructor fills the lists from the logic and connects the radio buttons,
// lists and check boxes so that a user's choice is written straight into the logic's fields.
// Render carries values the other way, from the logic to the widgets. Set and Cancel reach the
// logic's click handlers through ForwardDialogEvent. The window holds a reference and raw pointers
// into the logic, which must therefore outlive it.
constexpr int kWidth = 504;
constexpr int kHeight = 296;

// The entries as they stand, or in the user's words where `context` is given.
template <size_t N, typename E>
QStringList Entries(const FixedList<N, E>& list, const char* context = nullptr) {
    QStringList entries;
    for (const E& entry : list.entries) {
        // QTrC is given a C string, so the entry is first copied into a std::string, whose c_str()
        // ends in a null.
        const std::string text(entry);
        entries << (context ? QTrC(context, text.c_str()) : QString::fromStdString(text));
    }
    return entries;
}

// A port's device may be wider than its list: the open list shows every
// entry whole. Measured over all entries, not the rows the view has laid out.
void WidenOpenList(QComboBox* list) {
    QAbstractItemView* view = list->view();
    int widest = 0;
    for (int i = 0; i < list->count(); ++i)
        widest = std::max(widest, view->fontMetrics().horizontalAdvance(list->itemText(i)));
    // The frame counts on both sides and 16 pixels are spare: a widest entry of 180 with a frame
    // of 1 gives 198. This is only a minimum, so the view may still be wider.
    view->setMinimumWidth(widest + 2 * view->frameWidth() + 16);
}

// Draws the box around one side. The side's controls are children of the window, not of this
// frame, so their positions are window coordinates and moving the frame leaves them behind. It is
// made before them because Qt stacks later siblings on top.
QFrame* Side(QWidget* parent, const char* name, QRect place) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(place);
    return frame;
}

} // namespace

DlgIFWindow::DlgIFWindow(DlgIF& logic, QtHost& host, QWidget* parent)
    : ModalWindow(parent), logic_(logic), host_(host) {
    UseDialogFrame(*this, "DlgIF", QTrC("interface window", DlgIF::kCaption));
    setFixedSize(kWidth, kHeight);

    QFont bold = font();
    bold.setBold(true);
    // The index is the value OptInterface takes: 1 for serial, 0 for parallel. Only the order of
    // creation follows the layout from left to right.
    options_[1] = AddOption(this, "OptInterface(1)", QTrC("interface window", "&Serial I/F"),
                            {16, 10, 200, 24});
    options_[0] = AddOption(this, "OptInterface(0)", QTrC("interface window", "P&arallel I/F"),
                            {272, 10, 216, 24});
    for (QRadioButton* option : options_)
        option->setFont(bold);

    // The serial side.
    // The serial side is wide enough for a port with its device ("  COM1: /dev/ttyS0").
    Side(this, "FraCOM", {16, 38, 240, 196});
    const QString comCaptions[] = {
        QTrC("interface window", "&Port No."), QTrC("interface window", "&Baud rate"),
        QTrC("interface window", "Pa&rity bit"), QTrC("interface window", "C&ontrol")};
    const char* comLabels[] = {"LblCOMPort", "LblCOMBaud", "LblCOMParity", "LblCOMCont"};
    // The arrays for captions, labels, entries and lists run in step, and their order fixes
    // lists_[0] to lists_[3]. Ports and control entries are shown as they stand; baud rates and
    // parities are translated.
    const QStringList comEntries[] = {
        Entries(logic.CboCOMPort), Entries(logic.CboCOMBaud, DlgIF::kEntryContext),
        Entries(logic.CboCOMParity, DlgIF::kEntryContext), Entries(logic.CboCOMCont)};
    const char* comLists[] = {"CboCOMPort", "CboCOMBaud", "CboCOMParity", "CboCOMCont"};
    for (int i = 0; i < 4; ++i) {
        // Rows lie at 50, 82, 114 and 146, so the line with the data and stop bits at 178 stands
        // where a fifth row would.
        const int y = 50 + 32 * i;
        QLabel* label = AddLabel(this, comLabels[i], comCaptions[i], {28, y, 72, 24});
        lists_[static_cast<size_t>(i)] =
            AddList(this, comLists[i], comEntries[i], {104, y, 140, 24});
        LabelControl(label, lists_[static_cast<size_t>(i)]);
    }
    WidenOpenList(lists_[0]);
    AddLabel(this, "LblCOMBits", QTrC("interface window", "8 bits  ,  1 Stop bit"),
             {28, 178, 180, 20});
    checks_[0] =
        AddCheck(this, "ChkIgnoreDTR", QTrC("interface window", "&DTR ignore"), {28, 204, 176, 22});

    // The parallel side.
    Side(this, "FraLPT", {272, 38, 216, 196});
    QLabel* lptLabel =
        AddLabel(this, "LblLPTPort", QTrC("interface window", "Port &No."), {284, 50, 64, 24});
    lists_[4] = AddList(this, "CboLPTPort", Entries(logic.CboLPTPort), {348, 50, 130, 24});
    LabelControl(lptLabel, lists_[4]);
    WidenOpenList(lists_[4]);
    checks_[1] =
        AddCheck(this, "ChkLPTBiDirec", QTrC("interface window", "B&idirectional I/F  (Nibble)"),
                 {284, 82, 196, 22});
    // Its check boxes have the group box as parent, so they are placed relative to it: 16, 30 in
    // the box is 300, 142 in the window.
    auto* ignore = new QGroupBox(QTrC("interface window", "Signal Ignore"), this);
    ignore->setObjectName("FraLPTIgnore");
    ignore->setGeometry(284, 112, 192, 110);
    // TRANSLATORS: The parallel port's signals by their usual names.
    checks_[2] = AddCheck(ignore, "ChkIgnoreBusy", QTrC("interface window signal", "B&usy"),
                          {16, 30, 80, 22});
    checks_[3] =
        AddCheck(ignore, "ChkIgnorePE", QTrC("interface window signal", "P&E"), {100, 30, 80, 22});
    checks_[4] = AddCheck(ignore, "ChkIgnoreFault", QTrC("interface window signal", "&Fault"),
                          {16, 66, 80, 22});
    checks_[5] = AddCheck(ignore, "ChkIgnoreSelect", QTrC("interface window signal", "Se&lect"),
                          {100, 66, 80, 22});

    QPushButton* set =
        AddButton(this, "CmdSet", QTrC("interface window button", "Se&t"), {288, 252, 96, 30});
    QPushButton* cancel =
        AddButton(this, "CmdCancel", QTrC("interface window button", "Cancel"), {392, 252, 96, 30});
    set->setDefault(true);
    connect(set, &QPushButton::clicked, this,
            [this] { ForwardDialogEvent(*this, logic_, [this] { logic_.CmdSet_Click(host_); }); });
    // Goes through reject() rather than to the logic directly, so the button and Esc take the same
    // path.
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });

    // The user's choices go straight into the logic's controls.
    for (int i = 0; i < 2; ++i)
        connect(options_[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            // Choosing one button also turns the other off, and both report it. Only the one going
            // on writes, so the order of the two signals does not matter.
            if (on)
                logic_.OptInterface = i;
        });
    // Must keep the order of lists_, since element i receives the choice made in list i. The
    // connections come after the lists are filled: a combo box makes its first entry current on
    // filling, which would otherwise overwrite the logic's value.
    listIndex_ = {&logic.CboCOMPort.ListIndex, &logic.CboCOMBaud.ListIndex,
                  &logic.CboCOMParity.ListIndex, &logic.CboCOMCont.ListIndex,
                  &logic.CboLPTPort.ListIndex};
    for (size_t i = 0; i < lists_.size(); ++i) {
        // The lambda copies this pointer; a reference to the loop's variable would dangle by the
        // time the signal comes.
        int* index = listIndex_[i];
        connect(lists_[i], &QComboBox::currentIndexChanged, this,
                [index](int chosen) { *index = chosen; });
    }
    // Must keep the order of checks_: 0 is DTR, 1 is bidirectional, 2 to 5 are the ignored
    // parallel signals.
    ticked_ = {&logic.ChkIgnoreDTR, &logic.ChkLPTBiDirec,  &logic.ChkIgnoreBusy,
               &logic.ChkIgnorePE,  &logic.ChkIgnoreFault, &logic.ChkIgnoreSelect};
    for (size_t i = 0; i < checks_.size(); ++i) {
        bool* tick = ticked_[i];
        connect(checks_[i], &QCheckBox::toggled, this, [tick](bool on) { *tick = on; });
    }
    set->setFocus();
}

void DlgIFWindow::Render() {
    for (int i = 0; i < 2; ++i) {
        QRadioButton* option = options_[static_cast<size_t>(i)];
        // Qt refuses to turn off the checked button of an exclusive group. Going from 0 to 1, the
        // first pass therefore changes nothing, and the second checks button 1, which clears
        // button 0.
        if (option->isChecked() != (logic_.OptInterface == i)) {
            // Keeps a change made by the logic from coming back through the toggled handler as if
            // the user had made it.
            const QSignalBlocker quiet(option);
            option->setChecked(logic_.OptInterface == i);
        }
    }
    // The lists are brought up to date first because the tooltips below are taken from their
    // current text.
    for (size_t i = 0; i < lists_.size(); ++i)
        ShowIndex(lists_[i], *listIndex_[i]);
    // The chosen port's device, whole, where the closed list cuts it short.
    lists_[0]->setToolTip(lists_[0]->currentText().trimmed());
    lists_[4]->setToolTip(lists_[4]->currentText().trimmed());
    for (size_t i = 0; i < checks_.size(); ++i)
        ShowChecked(checks_[i], *ticked_[i]);
}

// The base class's reject() is not called, so the window does not close by itself here; what
// follows is left to CmdCancel_Click.
void DlgIFWindow::reject() {
    ForwardDialogEvent(*this, logic_, [this] { logic_.CmdCancel_Click(host_); });
}

void DlgIFWindow::Register() {
    QtHost::RegisterWindow<DlgIFWindow, DlgIF>("DlgIF");
}

} // namespace quillet::ui
