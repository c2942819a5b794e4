// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Career.h"

#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"

#include <algorithm>
#include <cctype>

namespace quillet {

namespace {

// Keeps the recent-file list, newest first, together with the menu items that mirror it.
// CareerList and CareerCount in Program are the shared state, and captions and visibility are
// derived from them. ShowCareerList builds the menu from a loaded list, UpdateCareer then reorders
// or extends it, and ClearCareer empties both. UpdateCareer reveals just the item it adds, so it
// relies on the earlier ones being visible already.
constexpr int kMaxEntries = 5;

std::string AccessPrefix(int index) {
    static const char digits[] = "0123456789ABCDEF";
    // Index 0 gives the digit 1 and index 4 gives 5; the mask keeps the lookup inside the 16
    // digits.
    return std::string("&") + digits[(index + 1) & 15] + ") ";
}

bool IsDrivePath(const std::string& path) {
    return path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) &&
           path[1] == ':' && path[2] == '\\';
}

// Linux file names are case-sensitive, so two POSIX paths name one file only
// when they are equal; drive paths keep the case-blind comparison of their file system.
bool SameFile(const std::string& a, const std::string& b) {
    if (IsDrivePath(a) && IsDrivePath(b))
        return ToUpperAscii(a) == ToUpperAscii(b);
    return a == b;
}

void ShowSeparator(Program& p) {
    p.Main.Menu("MnuCareerSepa").visible = p.CareerCount >= 1;
}

} // namespace

std::string CareerCaption(int index, const std::string& entry) {
    return AccessPrefix(index) +
           (HasHexFontEnding(entry) ? ToUpperAscii(entry) : std::string("????????"));
}

void UpdateCareer(Program& p, int index) {
    auto& list = p.CareerList;
    p.CareerCount = std::clamp(p.CareerCount, 0, kMaxEntries);
    // A path already listed is replaced by its own index. At index 0 neither branch below runs and
    // only the captions are refreshed.
    if (index == kNewCareerPath) {
        for (int i = 0; i < p.CareerCount; ++i)
            if (SameFile(list[static_cast<size_t>(i)], p.CurrentFilePath)) {
                index = i;
                break;
            }
    }
    // Rotating by one keeps the order of the other entries: index 2 turns A B C D into C A B D.
    if (index >= 1 && index < kMaxEntries) {
        // Only a listed entry can move up; an index past the list moves nothing.
        if (index < p.CareerCount)
            std::rotate(list.begin(), list.begin() + index, list.begin() + index + 1);
    } else if (index == kNewCareerPath) {
        // A full list drops to 4 here, so the shift moves entries 0..3 onto 1..4, overwriting the
        // oldest, and the increment restores 5.
        if (p.CareerCount == kMaxEntries)
            p.CareerCount = kMaxEntries - 1;
        std::move_backward(list.begin(), list.begin() + p.CareerCount,
                           list.begin() + p.CareerCount + 1);
        list[0] = p.CurrentFilePath;
        ++p.CareerCount;
        p.Main.Menu("MnuCareer", p.CareerCount - 1).visible = true;
        ShowSeparator(p);
    }
    for (int i = 0; i < p.CareerCount; ++i)
        p.Main.Menu("MnuCareer", i).caption = CareerCaption(i, list[static_cast<size_t>(i)]);
}

void ClearCareer(Program& p, Host& host) {
    for (int i = 0; i < kMaxEntries; ++i) {
        p.CareerList[static_cast<size_t>(i)].clear();
        p.Main.Menu("MnuCareer", i).visible = false;
    }
    p.Main.Menu("MnuCareerSepa").visible = false;
    p.CareerCount = 0;
    ShowStatus(p, host, Tr("Career clear!!"));
}

void ShowCareerList(Program& p) {
    p.CareerCount = std::clamp(p.CareerCount, 0, kMaxEntries);
    for (int i = 0; i < kMaxEntries; ++i) {
        MenuItem& item = p.Main.Menu("MnuCareer", i);
        item.visible = i < p.CareerCount;
        if (item.visible)
            item.caption = AccessPrefix(i) + p.CareerList[static_cast<size_t>(i)];
    }
    ShowSeparator(p);
}

} // namespace quillet
