// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/ui/DlgMkMdl.h"

#include "base/Tr.h"
#include "base/ui/Controls.h"
#include "base/ui/Language.h"
#include "editors/DlgMkMdl.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace quillet::ui {

namespace {

constexpr int kClientWidth = 600;
constexpr int kClientHeight = 452;

// The geometry grid: a row per field, Font-A and Font-B lists side by side.
constexpr int kGridTop = 40;
// Rows are 30 pixels apart for controls 26 high. Every second row is followed by a further
// kGroupGap, which sets the Width/Height pairs apart.
constexpr int kRowStep = 30;
constexpr int kGroupGap = 8;
constexpr int kFontColumn[] = {388, 460};
// Rules start at x 244, so this width ends them at 588, past the Font-B lists (460 + 60 = 520) and
// inside the 600-pixel client area.
constexpr int kRuleWidth = 344;
constexpr int kListWidth = 60;

// The top of the row of record field `field` (0-7); rows 8 and on lie below the grid.
int FieldTop(int field) {
    // The integer division adds one gap per finished pair: field 3 gives 40 + 90 + 8 = 138, and
    // row 8, the first below the grid, gives 40 + 240 + 32 = 312.
    return kGridTop + kRowStep * field + kGroupGap * (field / 2);
}

// The parent owns the frame, so callers can ignore the returned pointer.
QFrame* Rule(QWidget* parent, QRect place) {
    auto* rule = new QFrame(parent);
    rule->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    rule->setGeometry(place);
    return rule;
}

} // namespace

// The builders create the widgets and connect their signals; Render then fills them from the
// logic. Render dereferences widgets from several builders, so it has to come after all of them,
// and the focus call needs name_ from BuildModelList.
DlgMkMdlWindow::DlgMkMdlWindow(DlgMkMdl& logic, QtHost& host, QWidget* parent)
    : ModalWindow(parent), logic_(logic), host_(host) {
    UseDialogFrame(*this, "DlgMkMdl", QTrC("window title", DlgMkMdl::kCaption));

    QWidget* area = AddClientArea(*this, "DlgMkMdlClientArea", {kClientWidth, kClientHeight});

    BuildMenu();
    BuildModelList(area);
    BuildFontLists(area);
    BuildAddress(area);
    Render();
    name_->setFocus();
}

void DlgMkMdlWindow::BuildMenu() {
    auto* bar = new QMenuBar(this);
    bar->setObjectName("DlgMkMdlMenuBar");
    // layout() must not be null here, so the dialog needs its layout before BuildMenu runs.
    layout()->setMenuBar(bar);
    QMenu* file = bar->addMenu(QTrC("model registration menu", "&File"));
    file->setObjectName("MnuFile");
    file->menuAction()->setObjectName("MnuFile");
    QAction* save = file->addAction(QTrC("model registration menu", "Save"));
    save->setObjectName("MnuFileSave");
    file->addSeparator()->setObjectName("MnuFileSepa1");
    QAction* close = file->addAction(QTrC("model registration menu", "Close"));
    close->setObjectName("MnuFileClose");
    // The keys repeat the object names of the two actions; Action() finds only what is entered
    // here.
    actions_ = {{"MnuFileSave", save}, {"MnuFileClose", close}};
    connect(save, &QAction::triggered, this,
            [this] { Forward([this] { logic_.MnuFileSave_Click(host_); }); });
    connect(close, &QAction::triggered, this,
            [this] { Forward([this] { logic_.MnuFileClose_Click(); }); });
}

void DlgMkMdlWindow::BuildModelList(QWidget* area) {
    AddLabel(area, "LblModel", QTrC("model registration label", "Model Name"), {16, 10, 140, 24});
    name_ = new QLineEdit(area);
    name_->setObjectName("TxtModel");
    // The limit also cuts text that Render sets, not just what is typed.
    name_->setMaxLength(DlgMkMdl::kNameLength);
    name_->setGeometry(16, 36, 140, 26);
    // textChanged fires for setText as well as for typing, which is why Render blocks this field's
    // signals while it writes.
    connect(name_, &QLineEdit::textChanged, this, [this](const QString& text) {
        Forward([this, text] {
            // The text is stored before the change handler runs, so the handler sees the new name.
            logic_.TxtModel = text.toStdString();
            logic_.TxtModel_Change();
        });
    });
    add_ =
        AddButton(area, "CmdAddModel", QTrC("model registration button", "Add"), {164, 36, 60, 26});
    // As the dialog's default button, Add is also pressed by Enter in the name field.
    add_->setDefault(true);
    connect(add_, &QPushButton::clicked, this,
            [this] { Forward([this] { logic_.CmdAddModel_Click(host_); }); });

    AddLabel(area, "LblModelList", QTrC("model registration label", "Model list"),
             {16, 72, 140, 22});
    models_ = new QListWidget(area);
    models_->setObjectName("LstModel");
    models_->setGeometry(16, 96, 140, 346);
    // The row is -1 when no item is current, and that value is stored in LstModelIndex like any
    // other. Keyboard moves arrive here too, not only clicks.
    connect(models_, &QListWidget::currentRowChanged, this, [this](int row) {
        Forward([this, row] {
            logic_.LstModelIndex = row;
            logic_.LstModel_Click();
        });
    });
    // The first press of a double click has already made the item current, so LstModelIndex holds
    // its row by the time this runs.
    connect(models_, &QListWidget::itemDoubleClicked, this,
            [this] { Forward([this] { logic_.LstModel_DblClick(); }); });

    up_ = AddButton(area, "CmdModelUp", QTrC("model registration button", "Up"), {164, 96, 60, 28});
    down_ = AddButton(area, "CmdModelDown", QTrC("model registration button", "Down"),
                      {164, 130, 60, 28});
    delete_ = AddButton(area, "CmdDelete", QTrC("model registration button", "Delete"),
                        {164, 414, 60, 28});
    connect(up_, &QPushButton::clicked, this,
            [this] { Forward([this] { logic_.CmdModelUp_Click(); }); });
    connect(down_, &QPushButton::clicked, this,
            [this] { Forward([this] { logic_.CmdModelDown_Click(); }); });
    connect(delete_, &QPushButton::clicked, this,
            [this] { Forward([this] { logic_.CmdDelete_Click(); }); });
}

// Creates one number list and ties it to the logic both ways: the user's choice goes straight into
// list.ListIndex without passing through Forward, and Render shows ListIndex again through lists_.
// Both keep the address of `list`, so it must stay in place as long as the window uses it.
QComboBox* DlgMkMdlWindow::AddNumberList(QWidget* area, const QString& name, NumberList& list,
                                         bool hex, QRect place) {
    QComboBox* box = AddList(area, name, QtList(DlgMkMdl::Entries(list, hex)), place);
    // Connected only after the box has its entries, so index changes while it is being filled do
    // not overwrite ListIndex.
    connect(box, &QComboBox::currentIndexChanged, this,
            [&list](int index) { list.ListIndex = index; });
    lists_.emplace_back(box, &list);
    return box;
}

void DlgMkMdlWindow::BuildFontLists(QWidget* area) {
    QFont bold = font();
    bold.setBold(true);
    const char* headings[] = {"Font-A", "Font-B"};
    const char* headingNames[] = {"LblFontA", "LblFontB"};
    // In these loops `font` is a column number, 0 for Font-A and 1 for Font-B, and hides the
    // widget's font() used above.
    for (int font = 0; font < 2; ++font)
        AddLabel(area, headingNames[font], headings[font], {kFontColumn[font], 12, kListWidth, 22},
                 Qt::AlignCenter)
            ->setFont(bold);
    ignore_ = AddCheck(area, "ChkFontBIgnore", QTrC("model registration check box", "Ignore"),
                       {528, 12, 66, 22});
    connect(ignore_, &QCheckBox::toggled, this,
            [this](bool on) { Forward([this, on] { logic_.ChkFontBIgnore = on; }); });

    // The captions are kept as plain strings and translated in the loop below, so the context
    // given here and the one passed to QTrC there must stay the same.
    struct Group {
        const char* name;
        const char* caption;
        const char* note; // a second line under the caption
    } groups[] = {{"LblSize", TrNoopC("model registration label", "Size"),
                   TrNoopC("model registration label", "(Dots)")},
                  {"LblStdSize", TrNoopC("model registration label", "Std size"), nullptr},
                  {"LblBytesCol", TrNoopC("model registration label", "Bytes(Col)"), nullptr},
                  {"LblBytesRow", TrNoopC("model registration label", "Bytes(Row)"), nullptr}};
    for (int g = 0; g < 4; ++g) {
        // Group g covers fields 2g and 2g + 1, so group 1 starts at field 2, at 40 + 60 + 8 = 108.
        const int top = FieldTop(2 * g);
        AddLabel(area, groups[g].name, QTrC("model registration label", groups[g].caption),
                 {244, top, 84, 26});
        if (groups[g].note)
            AddLabel(area, "LblDots", QTrC("model registration label", groups[g].note),
                     {244, top + kRowStep, 84, 26});
        // Centres the rule between two groups. For group 1 the row above ends at 96 and this one
        // starts at 108, so the rule takes 102 to 104.
        if (g > 0)
            Rule(area, {244, top - kGroupGap / 2 - 2, kRuleWidth, 2});
    }
    for (int field = 0; field < 8; ++field) {
        const int y = FieldTop(field);
        AddLabel(area, QString("LblWH(%1)").arg(field),
                 field % 2 == 0 ? QTrC("model registration label", "Width")
                                : QTrC("model registration label", "Height"),
                 {330, y, 54, 26});
        for (int font = 0; font < 2; ++font) {
            // This must be a reference, because AddNumberList keeps the address of the element it
            // is given. Each array needs at least eight elements.
            auto& lists = font == 0 ? logic_.CboFontA : logic_.CboFontB;
            AddNumberList(area, QString::fromStdString(DlgMkMdl::FontListName(font, field)),
                          lists[static_cast<size_t>(field)], false,
                          {kFontColumn[font], y, kListWidth, 26});
        }
    }
}

void DlgMkMdlWindow::BuildAddress(QWidget* area) {
    // Row 8 starts at 312, and one more gap puts the address row at 320.
    const int addrTop = FieldTop(8) + kGroupGap;
    Rule(area, {244, addrTop - kGroupGap - 2, kRuleWidth, 2});
    AddLabel(area, "LblStartAddr", QTrC("model registration label", "Start Addr"),
             {244, addrTop, 84, 26});
    AddLabel(area, "LblDataLength", QTrC("model registration label", "Data length"),
             {244, addrTop + 34, 84, 26});
    // Lists 0 to 3 stand on the start address row and lists 4 and 5 on the data length row, 34
    // pixels lower. List 5 gets column 1, so x is 330 + 58 = 388 and y is 354.
    for (int i = 0; i < 6; ++i) {
        const int column = i < 4 ? i : i - 4;
        const int y = i < 4 ? addrTop : addrTop + 34;
        AddNumberList(area, QString("CboAddr(%1)").arg(i), logic_.CboAddr[static_cast<size_t>(i)],
                      true, {330 + 58 * column, y, 54, 26});
    }
    AddLabel(area, "LblStartAddrH", "H", {566, addrTop, 16, 26});
    AddLabel(area, "LblDataLengthH", "H", {450, addrTop + 34, 16, 26});

    const int compTop = addrTop + 72;
    AddLabel(area, "LblFontComp", QTrC("model registration label", "Font Composition"),
             {244, compTop + 14, 120, 22});
    preview_ = new CanvasWidget(logic_.PicFontComp, area, 2);
    preview_->setObjectName("PicFontComp");
    preview_->move(kFontColumn[0], compTop);
    preview_->setToolTip(QTr("Click to change the composition"));
    connect(preview_, &CanvasWidget::clicked, this,
            [this] { Forward([this] { logic_.PicFontComp_Click(); }); });
}

QAction* DlgMkMdlWindow::Action(const std::string& name) const {
    const auto found = actions_.find(name);
    // An unknown name gives nullptr, so callers must check the result.
    return found != actions_.end() ? found->second : nullptr;
}

// Copies the logic's state into the widgets. Text, rows and selection are written only where they
// differ, with signals blocked so that the writes do not come back through Forward as user events.
void DlgMkMdlWindow::Render() {
    const QString name = QString::fromStdString(logic_.TxtModel);
    // While the user types, the field already matches the logic. Setting it again would send the
    // cursor to the end and drop the undo history.
    if (name_->text() != name) {
        const QSignalBlocker quiet(name_);
        name_->setText(name);
    }
    const QStringList entries = QtList(logic_.LstModel);
    QStringList shown;
    for (int i = 0; i < models_->count(); ++i)
        shown << models_->item(i)->text();
    // Stays in force to the end of the function. Without it, clear() would report row -1, and the
    // handler would overwrite LstModelIndex before it is read below.
    const QSignalBlocker quiet(models_);
    if (shown != entries) {
        models_->clear();
        models_->addItems(entries);
    }
    // A rebuilt list has no current row, so an index of 2 is applied again even if row 2 was
    // current before. An index of -1 clears the current row.
    if (models_->currentRow() != logic_.LstModelIndex)
        models_->setCurrentRow(logic_.LstModelIndex);

    add_->setEnabled(logic_.CmdAddModelEnabled);
    delete_->setEnabled(logic_.CmdDeleteEnabled);
    up_->setEnabled(logic_.CmdModelUpEnabled);
    down_->setEnabled(logic_.CmdModelDownEnabled);
    for (auto& [box, list] : lists_)
        ShowIndex(box, list->ListIndex);
    ShowChecked(ignore_, logic_.ChkFontBIgnore);
    preview_->Sync();
}

// Control events other than number list choices pass through here, as does reject(), so they all
// reach the logic by the same helper.
void DlgMkMdlWindow::Forward(const std::function<void()>& event) {
    ForwardDialogEvent(*this, logic_, event);
}

// The base reject() is not called, so this override does not close the window itself but leaves
// that to the logic's Close handler.
void DlgMkMdlWindow::reject() {
    Forward([this] { logic_.MnuFileClose_Click(); });
}

void DlgMkMdlWindow::keyPressEvent(QKeyEvent* event) {
    // QDialog turns Escape into reject(), which here would mean File > Close. Accepting the key
    // and returning early prevents that and keeps it from reaching a parent widget; other keys,
    // such as Enter for the default button, go on to the base class.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    ModalWindow::keyPressEvent(event);
}

void DlgMkMdlWindow::Register() {
    QtHost::RegisterWindow<DlgMkMdlWindow, DlgMkMdl>("DlgMkMdl");
}

} // namespace quillet::ui
