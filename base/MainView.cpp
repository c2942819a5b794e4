// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/MainView.h"

#include "base/Program.h"
#include "base/Tr.h"

#include <stdexcept>
#include <utility>

namespace quillet {

namespace {

// Builds the main window's menus as one flat list in menu order and keeps enabled and ticked
// states in step with the program. The constructor fills the list through small builders, each
// tied to one parent menu, sets the initial states, and then binds the items to a table of rules.
// From then on, looking up an item or asking for the list first runs the bound rules against the
// current program, so commands need not update those states themselves. The list of bound rules
// runs parallel to the item list, so both must keep the same length and order.
struct MenuBuilder {
    std::vector<MenuItem>& items;
    std::string parent;
    int separators = 0;
    std::string sepPrefix;

    MenuBuilder& Item(std::string name, std::string caption, std::string shortcut = "") {
        // The parent is copied, not moved, because the builder needs it again for its next item.
        items.push_back(
            {std::move(name), parent, MenuKind::Item, std::move(caption), std::move(shortcut)});
        return *this;
    }
    // Adds only the submenu's own entry, under this builder's parent. Its children need a second
    // builder whose parent is this name, run before this one goes on if they are to follow their
    // menu in the list.
    MenuBuilder& Sub(std::string name, std::string caption) {
        items.push_back({std::move(name), parent, MenuKind::Menu, std::move(caption), ""});
        return *this;
    }
    MenuBuilder& Sep(std::string name = "") {
        // An explicit name leaves the counter alone: the File menu has three numbered separators
        // before MnuFileImportSepa, so the next unnamed one becomes MnuFileSepa4.
        if (name.empty())
            name = sepPrefix + std::to_string(++separators);
        items.push_back({std::move(name), parent, MenuKind::Separator, "-", ""});
        return *this;
    }
};

// The unused int is there to fit the function pointer type in MenuRule.
bool Unlocked(const Program& p, int) {
    return !p.Locked;
}

// Reading back needs the serial line or a parallel port's reverse channel.
bool CanReadBack(const Program& p, int) {
    return !p.Locked && (p.Interface == kInterfaceSerial || p.LPTBidirection);
}

// Each rule once; items not named here keep what their commands write.
const MenuRule kMenuRules[] = {
    {"MnuFileNew", Unlocked, nullptr},
    {"MnuFileOpen", Unlocked, nullptr},
    {"MnuFileSaveNew", Unlocked, nullptr},
    {"MnuFileRead", CanReadBack, nullptr},
    {"MnuFileVerify", CanReadBack, nullptr},
    {"MnuFileImport", Unlocked, nullptr},
    {"MnuFileImportPicture", Unlocked, nullptr},
    {"MnuFileExport", Unlocked, nullptr},
    {"MnuFileWrite", Unlocked, nullptr},
    {"MnuFileFMemClear", Unlocked, nullptr},
    {"MnuFilePrint", Unlocked, nullptr},
    {"MnuSet", Unlocked, nullptr},
    {"MnuEdit", Unlocked, nullptr},
    {"MnuView", Unlocked, nullptr},
    {"MnuHelp", Unlocked, nullptr},
    // Glyphs are never reinterpreted under another model.
    {"MnuSetModel", +[](const Program& p, int) { return !p.ModelFixed; }, nullptr},
    {"MnuSetFont", +[](const Program& p, int) { return p.HasFontB; }, nullptr},
    {"MnuSetFontFont", nullptr, +[](const Program& p, int font) { return p.CurrentFont == font; }},
    {"MnuSetRowScan", nullptr, +[](const Program& p, int) { return p.RowScanFlag; }},
    {"MnuSetOldVer", nullptr,
     +[](const Program& p, int) { return p.CommandVariant == CommandPair::Old; }},
    {"MnuSetQuickRead", nullptr, +[](const Program& p, int) { return p.QuickReading; }},
    {"MnuViewIFSignal", nullptr, +[](const Program& p, int) { return p.SignalMonitorOn; }},
    {"MnuViewSample", nullptr, +[](const Program& p, int) { return p.SampleLineOn; }},
};

} // namespace

std::string MainView::Indexed(const std::string& name, int index) {
    return name + "(" + std::to_string(index) + ")";
}

// In "MnuCareer(2)" the bracket is at position 9 and the length is 12, so one character from
// position 10 is parsed. Bracketed text that is no number is still cut off the name, but the index
// stays -1.
std::string MainView::SplitIndexed(const std::string& name, int& index) {
    index = -1;
    const size_t open = name.find('(');
    // An empty name has no bracket, so the test ends before back(), which needs at least one
    // character.
    if (open == std::string::npos || name.back() != ')')
        return name;
    try {
        index = std::stoi(name.substr(open + 1, name.size() - open - 2));
    } catch (...) {
        index = -1;
    }
    return name.substr(0, open);
}

MainView::MainView() {
    auto& m = menu_;
    auto top = [&](const std::string& name, const std::string& caption) {
        m.push_back({name, "", MenuKind::Menu, caption, ""});
    };

    top("MnuFile", TrC("main menu", "&File"));
    MenuBuilder f{m, "MnuFile", 0, "MnuFileSepa"};
    f.Item("MnuFileNew", TrC("main menu", "&New"), "Ctrl+N")
        .Item("MnuFileOpen", TrC("main menu", "&Open ..."), "Ctrl+O")
        .Sep();
    f.Item("MnuFileSave", TrC("main menu", "&Save"), "Ctrl+S")
        .Item("MnuFileSaveNew", TrC("main menu", "Save &as ..."))
        .Sep();
    f.Item("MnuFileRead", TrC("main menu", "&Read data ..."))
        .Item("MnuFileVerify", TrC("main menu", "&Verify data ..."))
        .Sep();
    f.Item("MnuFileImport", TrC("main menu", "&Import from font ..."));
    f.Item("MnuFileImportPicture", TrC("main menu", "Import from pi&cture ..."))
        .Item("MnuFileExport", TrC("main menu", "&Export ..."));
    f.Sep("MnuFileImportSepa");
    f.Item("MnuFileWrite", TrC("main menu", "&Write data ..."))
        .Item("MnuFileFMemClear", TrC("main menu", "NV &User memory clear ..."));
    f.Sep().Item("MnuFilePrint", TrC("main menu", "&Print font ..."), "Ctrl+P").Sep();
    // Names count from 0 but access keys from 1: MnuCareer(0) starts out with the caption "&1) ".
    for (int i = 0; i < 5; ++i)
        f.Item(Indexed("MnuCareer", i), "&" + std::to_string(i + 1) + ") ");
    f.Sep("MnuCareerSepa").Item("MnuFileExit", TrC("main menu", "E&xit"), "Ctrl+Q");

    top("MnuSet", TrC("main menu", "&Set"));
    MenuBuilder s{m, "MnuSet", 0, "MnuSetSepa"};
    s.Item("MnuSetInterface", TrC("main menu", "&Interface ..."))
        .Sub("MnuSetSignalWait", TrC("main menu", "Signal &Wait time"));
    {
        MenuBuilder w{m, "MnuSetSignalWait", 0, ""};
        // The access key is a digit of the time where one is free: eight
        // times share too few digits, so 30 takes the s of "sec.".
        const char* waits[] = {" &3", " &5", "1&0", "&15", "&20", "30", "&45", "&60"};
        for (int i = 0; i < 8; ++i) {
            // TRANSLATORS: %1 is a number of seconds, such as 15
            const char* caption =
                i == 5 ? TrC("wait time menu", "%1 &sec.") : TrC("wait time menu", "%1 sec.");
            // Fmt puts the marked digits in place of %1: untranslated, index 3 gives "&15 sec."
            // and index 5 gives "30 &sec.".
            w.Item(Indexed("MnuSetWaitTime", i), Fmt(caption, waits[i]));
        }
    }
    // The outer builder kept its parent and counter while the nested one ran. It refers to the
    // vector and not to an element, so growth in between does no harm.
    s.Sep()
        .Item("MnuSetModel", TrC("main menu", "&Model ..."))
        .Sep()
        .Sub("MnuSetFont", TrC("main menu", "&Font"));
    {
        MenuBuilder fo{m, "MnuSetFont", 0, ""};
        fo.Item(Indexed("MnuSetFontFont", 0), TrC("main menu", "Font &A"))
            .Item(Indexed("MnuSetFontFont", 1), TrC("main menu", "Font &B"));
    }
    s.Sep("MnuSetModelEditSepa")
        .Item("MnuSetModelEdit", TrC("main menu", "Model &Registration ..."));
    s.Item("MnuSetCareerClr", TrC("main menu", "&Career clear")).Sep();
    s.Item("MnuSetRowScan", TrC("main menu", "Row &scan type"))
        .Item("MnuSetOldVer", TrC("main menu", "&Old Version"));
    s.Item("MnuSetQuickRead", TrC("main menu", "&Quick Reading"));

    top("MnuEdit", TrC("main menu", "&Edit"));
    MenuBuilder e{m, "MnuEdit", 0, "MnuEditSepa"};
    e.Item("MnuEditEdit", TrC("main menu", "&Edit ..."), "Ctrl+E")
        .Sep()
        .Item("MnuEditCut", TrC("main menu", "Cu&t"), "Ctrl+X")
        .Sep();
    e.Item("MnuEditCopy", TrC("main menu", "&Copy"), "Ctrl+C")
        .Sep()
        .Item("MnuEditPaste", TrC("main menu", "&Paste"), "Ctrl+V")
        .Sep();
    e.Item("MnuEditClear", TrC("main menu", "Clea&r"), "Ctrl+D");

    top("MnuView", TrC("main menu", "&View"));
    MenuBuilder v{m, "MnuView", 0, "MnuViewSepa"};
    v.Item("MnuViewIFSignal", TrC("main menu", "Interface &Signal"))
        .Sub("MnuViewSignalInterval", TrC("main menu", "Signal &Interval"));
    {
        MenuBuilder iv{m, "MnuViewSignalInterval", 0, ""};
        const int intervals[] = {200, 300, 500, 700, 1000};
        for (int i = 0; i < 5; ++i)
            // TRANSLATORS: %1 is a number of milliseconds, such as 300
            iv.Item(Indexed("MnuViewInterval", i),
                    Fmt(TrC("signal interval menu", "%1ms"), "&" + Num(intervals[i])));
    }
    v.Sep()
        .Item("MnuViewReview", TrC("main menu", "&Re-view"))
        .Sep()
        .Item("MnuViewFontSize", TrC("main menu", "&Font Information"));
    v.Sep("MnuViewSampleSepa").Item("MnuViewSample", TrC("main menu", "Sa&mple text"));

    top("MnuHelp", TrC("main menu", "&Help"));
    MenuBuilder h{m, "MnuHelp", 0, ""};
    h.Item("MnuHelpVersion", TrC("main menu", "&Version information ..."));

    // Design-time states.
    for (int i = 0; i < 5; ++i)
        Menu("MnuCareer", i).visible = false;
    Menu("MnuCareerSepa").visible = false;
    Menu("MnuSetModelEditSepa").visible = false;
    Menu("MnuSetModelEdit").visible = false;
    Menu("MnuSetCareerClr").visible = false;
    // No rule names this item, so the value stays until something writes it again.
    Menu("MnuEditPaste").enabled = false;
    LblRowScan.text = TrC("main window label", "Row scan type");

    // Must come after the last item is added, since an item's place in menu_ is also its place in
    // rules_.
    for (const MenuItem& item : menu_) {
        std::pair<const MenuRule*, int> bound{nullptr, -1};
        const std::string name = SplitIndexed(item.name, bound.second);
        // The whole name without its index is compared: "MnuSetFontFont(1)" finds the
        // MnuSetFontFont rule with index 1, not the rule of its parent MnuSetFont.
        for (const MenuRule& rule : kMenuRules)
            if (name == rule.name)
                bound.first = &rule;
        // Items without a rule get a null entry too, which keeps the positions aligned. The
        // pointers lead into a constant table, so they stay valid in a copied view.
        rules_.push_back(bound);
    }

    PicFont[kDummySlot].toolTip = TrC("glyph cell", "Dummy");
}

// Const because readers call it too; menu_ is mutable for this reason. A ruled state written by
// hand lasts only until the next call for that item once a program is set.
void MainView::Follow(size_t at) const {
    // The constructor writes the design-time states before the rules are bound.
    if (at >= rules_.size())
        return;
    const auto& [rule, index] = rules_[at];
    // Until ShowStateOf supplies a program, even ruled items keep their written states. A copied
    // view still points to the old program, which is why Program calls ShowStateOf again after
    // copying.
    if (!rule || !program_)
        return;
    if (rule->enabled)
        menu_[at].enabled = rule->enabled(*program_, index);
    if (rule->checked)
        menu_[at].checked = rule->checked(*program_, index);
}

// Refreshes the states at the time of the call only. A caller that keeps the reference must ask
// again after the program changes.
const std::vector<MenuItem>& MainView::MenuItems() const {
    for (size_t at = 0; at < menu_.size(); ++at)
        Follow(at);
    return menu_;
}

// Shares the const lookup, including its refresh and its exception. Casting const away is allowed
// here because this overload runs on a non-const view.
MenuItem& MainView::Menu(const std::string& name) {
    return const_cast<MenuItem&>(static_cast<const MainView&>(*this).Menu(name));
}

const MenuItem& MainView::Menu(const std::string& name) const {
    for (size_t at = 0; at < menu_.size(); ++at)
        if (menu_[at].name == name) {
            Follow(at);
            return menu_[at];
        }
    // A misspelt name throws instead of giving a null result; in the constructor this stops the
    // view from being built.
    throw std::out_of_range("no menu item " + name);
}

} // namespace quillet
