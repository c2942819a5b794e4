// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/MainView.h"

#include "base/Program.h"

#include <stdexcept>
#include <utility>

namespace quillet {

namespace {

struct MenuBuilder {
    std::vector<MenuItem>& items;
    std::string parent;
    int separators = 0;
    std::string sepPrefix;

    MenuBuilder& Item(std::string name, std::string caption, std::string shortcut = "") {
        items.push_back(
            {std::move(name), parent, MenuKind::Item, std::move(caption), std::move(shortcut)});
        return *this;
    }
    MenuBuilder& Sub(std::string name, std::string caption) {
        items.push_back({std::move(name), parent, MenuKind::Menu, std::move(caption), ""});
        return *this;
    }
    MenuBuilder& Sep(std::string name = "") {
        if (name.empty())
            name = sepPrefix + std::to_string(++separators);
        items.push_back({std::move(name), parent, MenuKind::Separator, "-", ""});
        return *this;
    }
};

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

std::string MainView::SplitIndexed(const std::string& name, int& index) {
    index = -1;
    const size_t open = name.find('(');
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

    top("MnuFile", "&File");
    MenuBuilder f{m, "MnuFile", 0, "MnuFileSepa"};
    f.Item("MnuFileNew", "&New", "Ctrl+N").Item("MnuFileOpen", "&Open ...", "Ctrl+O").Sep();
    f.Item("MnuFileSave", "&Save", "Ctrl+S").Item("MnuFileSaveNew", "Save &as ...").Sep();
    f.Item("MnuFileRead", "&Read data ...").Item("MnuFileVerify", "&Verify data ...").Sep();
    f.Item("MnuFileImport", "&Import from font ...");
    f.Item("MnuFileImportPicture", "Import from pi&cture ...").Item("MnuFileExport", "&Export ...");
    f.Sep("MnuFileImportSepa");
    f.Item("MnuFileWrite", "&Write data ...").Item("MnuFileFMemClear", "NV &User memory clear ...");
    f.Sep().Item("MnuFilePrint", "&Print font ...", "Ctrl+P").Sep();
    for (int i = 0; i < 5; ++i)
        f.Item(Indexed("MnuCareer", i), "&" + std::to_string(i + 1) + ") ");
    f.Sep("MnuCareerSepa").Item("MnuFileExit", "E&xit", "Ctrl+Q");

    top("MnuSet", "&Set");
    MenuBuilder s{m, "MnuSet", 0, "MnuSetSepa"};
    s.Item("MnuSetInterface", "&Interface ...").Sub("MnuSetSignalWait", "Signal &Wait time");
    {
        MenuBuilder w{m, "MnuSetSignalWait", 0, ""};
        // The access key is a digit of the time where one is free: eight
        // times share too few digits, so 30 takes the s of "sec.".
        const char* waits[] = {" &3 sec.", " &5 sec.", "1&0 sec.", "&15 sec.",
                               "&20 sec.", "30 &sec.", "&45 sec.", "&60 sec."};
        for (int i = 0; i < 8; ++i)
            w.Item(Indexed("MnuSetWaitTime", i), waits[i]);
    }
    s.Sep().Item("MnuSetModel", "&Model ...").Sep().Sub("MnuSetFont", "&Font");
    {
        MenuBuilder fo{m, "MnuSetFont", 0, ""};
        fo.Item(Indexed("MnuSetFontFont", 0), "Font &A")
            .Item(Indexed("MnuSetFontFont", 1), "Font &B");
    }
    s.Sep("MnuSetModelEditSepa").Item("MnuSetModelEdit", "Model &Registration ...");
    s.Item("MnuSetCareerClr", "&Career clear").Sep();
    s.Item("MnuSetRowScan", "Row &scan type").Item("MnuSetOldVer", "&Old Version");
    s.Item("MnuSetQuickRead", "&Quick Reading");

    top("MnuEdit", "&Edit");
    MenuBuilder e{m, "MnuEdit", 0, "MnuEditSepa"};
    e.Item("MnuEditEdit", "&Edit ...", "Ctrl+E").Sep().Item("MnuEditCut", "Cu&t", "Ctrl+X").Sep();
    e.Item("MnuEditCopy", "&Copy", "Ctrl+C").Sep().Item("MnuEditPaste", "&Paste", "Ctrl+V").Sep();
    e.Item("MnuEditClear", "Clea&r", "Ctrl+D");

    top("MnuView", "&View");
    MenuBuilder v{m, "MnuView", 0, "MnuViewSepa"};
    v.Item("MnuViewIFSignal", "Interface &Signal").Sub("MnuViewSignalInterval", "Signal &Interval");
    {
        MenuBuilder iv{m, "MnuViewSignalInterval", 0, ""};
        const char* intervals[] = {"&200ms", "&300ms", "&500ms", "&700ms", "&1000ms"};
        for (int i = 0; i < 5; ++i)
            iv.Item(Indexed("MnuViewInterval", i), intervals[i]);
    }
    v.Sep().Item("MnuViewReview", "&Re-view").Sep().Item("MnuViewFontSize", "&Font Information");
    v.Sep("MnuViewSampleSepa").Item("MnuViewSample", "Sa&mple text");

    top("MnuHelp", "&Help");
    MenuBuilder h{m, "MnuHelp", 0, ""};
    h.Item("MnuHelpVersion", "&Version information ...");

    // Design-time states.
    for (int i = 0; i < 5; ++i)
        Menu("MnuCareer", i).visible = false;
    Menu("MnuCareerSepa").visible = false;
    Menu("MnuSetModelEditSepa").visible = false;
    Menu("MnuSetModelEdit").visible = false;
    Menu("MnuSetCareerClr").visible = false;
    Menu("MnuEditPaste").enabled = false;

    for (const MenuItem& item : menu_) {
        std::pair<const MenuRule*, int> bound{nullptr, -1};
        const std::string name = SplitIndexed(item.name, bound.second);
        for (const MenuRule& rule : kMenuRules)
            if (name == rule.name)
                bound.first = &rule;
        rules_.push_back(bound);
    }

    PicFont[kDummySlot].toolTip = "Dummy";
}

void MainView::Follow(size_t at) const {
    // The constructor writes the design-time states before the rules are bound.
    if (at >= rules_.size())
        return;
    const auto& [rule, index] = rules_[at];
    if (!rule || !program_)
        return;
    if (rule->enabled)
        menu_[at].enabled = rule->enabled(*program_, index);
    if (rule->checked)
        menu_[at].checked = rule->checked(*program_, index);
}

const std::vector<MenuItem>& MainView::MenuItems() const {
    for (size_t at = 0; at < menu_.size(); ++at)
        Follow(at);
    return menu_;
}

MenuItem& MainView::Menu(const std::string& name) {
    return const_cast<MenuItem&>(static_cast<const MainView&>(*this).Menu(name));
}

const MenuItem& MainView::Menu(const std::string& name) const {
    for (size_t at = 0; at < menu_.size(); ++at)
        if (menu_[at].name == name) {
            Follow(at);
            return menu_[at];
        }
    throw std::out_of_range("no menu item " + name);
}

} // namespace quillet
