// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The observable state of the main window's controls. Procedures write it;
// the Qt window renders it; tests assert on it without a display.
#include "base/Canvas.h"
#include "base/Host.h"

#include <array>
#include <string>
#include <vector>

namespace quillet {

struct Program;

struct Label {
    std::string text;
    bool visible = true;
};

enum class MenuKind { Menu, Item, Separator };

struct MenuItem {
    std::string name;   // control name, indexed items as "MnuCareer(2)"
    std::string parent; // name of the menu it belongs to; "" for the menu bar
    MenuKind kind = MenuKind::Item;
    std::string caption;  // with its access key marked by "&"
    std::string shortcut; // "Ctrl+N" or ""
    bool enabled = true;
    bool visible = true;
    bool checked = false;
};

inline constexpr int kCellCount = 129; // 128 codes and the Dummy cell
inline constexpr int kDummySlot = 128;
inline constexpr int kCellWidth = 18;
inline constexpr int kCellHeight = 30;

// The sample line's drawing area: room for 24 rows of dots four pixels high.
inline constexpr int kSampleWidth = 585;
inline constexpr int kSampleHeight = 104;
inline constexpr int kLargestSampleDot = 4;

struct Cell {
    Canvas picture{kCellWidth, kCellHeight};
    std::string toolTip;
};

// An item whose enabled state or tick mark follows from program state; the
// other side stays as written. An indexed item is named without its index and
// gets it passed.
struct MenuRule {
    const char* name;
    bool (*enabled)(const Program&, int index);
    bool (*checked)(const Program&, int index);
};

class MainView {
public:
    MainView();

    // The program whose state the rules read.
    void ShowStateOf(const Program* program) { program_ = program; }

    // Menu items in menu order; the Qt window builds its menu bar from this.
    const std::vector<MenuItem>& MenuItems() const;
    MenuItem& Menu(const std::string& name);
    const MenuItem& Menu(const std::string& name) const;
    static std::string Indexed(const std::string& name, int index);
    // "MnuCareer(2)" -> "MnuCareer", 2; a plain name gives -1.
    static std::string SplitIndexed(const std::string& name, int& index);
    MenuItem& Menu(const std::string& name, int index) { return Menu(Indexed(name, index)); }

    Label LblFileName{"- - -"};
    Label LblModelName{"Standard"};
    Label LblFontName{"Font-A  (12x24)"};
    Label LblRowScan{"Row scan type", false};
    Label LblInterface;
    Label LblInterfaceDetail;
    Label LblMessage;
    Label LblSigDTR{"DTR", false};
    Label LblSigBusy{"BUSY", false};
    Label LblSigPE{"PE", false};
    Label LblSigFault{"FAULT", false};
    Label LblSigSelect{"SEL", false};

    std::array<Cell, kCellCount> PicFont;
    // View > "Sa&mple text": the sample line as the printer would print it.
    Canvas PicSample{kSampleWidth, kSampleHeight};

    // ShpProgress: a bar drawn over the status line.
    int progressWidth = 0;
    bool progressVisible = false;

    Timer TmrIFSignal{false, 300, 0};

    bool hourglass = false;

private:
    // Brings an item's ruled states up to date with the program.
    void Follow(size_t at) const;

    mutable std::vector<MenuItem> menu_;
    // The rule of each item of menu_, and the item's index.
    std::vector<std::pair<const MenuRule*, int>> rules_;
    const Program* program_ = nullptr;
};

} // namespace quillet
