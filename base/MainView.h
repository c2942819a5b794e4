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

struct Cell {
    Canvas picture{kCellWidth, kCellHeight};
    std::string toolTip;
};

class MainView {
public:
    MainView();

    // Menu items in menu order; the Qt window builds its menu bar from this.
    const std::vector<MenuItem>& MenuItems() const { return menu_; }
    MenuItem& Menu(const std::string& name);
    const MenuItem& Menu(const std::string& name) const;
    static std::string Indexed(const std::string& name, int index);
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

    // ShpProgress: a bar drawn over the status line.
    int progressWidth = 0;
    bool progressVisible = false;

    Timer TmrIFSignal{false, 300, 0};

    bool hourglass = false;

private:
    std::vector<MenuItem> menu_;
};

} // namespace quillet
