// SPDX-License-Identifier: GPL-3.0-or-later
#include "LayerCheck.h"

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace quillet::layers {

namespace fs = std::filesystem;

namespace {

// Reports quoted includes that break the order of the layers. RanksOf turns the layer list into a
// rank for each folder, PlaceOf finds the rank of a path by its first part, and Why compares the
// places of the including and the included file. CheckIncludes walks the folders and lets
// CheckFile test each source line by line.
struct Place {
    int rank = -1;
    std::string folder;
    bool ui = false;
};

// "base link nvmem|editors" gives base 0, link 1, and nvmem and editors both 2. A folder named
// twice keeps its last rank.
std::map<std::string, int> RanksOf(const std::string& order) {
    std::map<std::string, int> ranks;
    std::istringstream layers(order);
    std::string layer;
    for (int rank = 0; layers >> layer; ++rank) {
        std::istringstream folders(layer);
        std::string folder;
        while (std::getline(folders, folder, '|'))
            if (!folder.empty())
                ranks[folder] = rank;
    }
    return ranks;
}

// Where a path such as "link/ui/DlgIF.h" sits; rank -1 when outside the layers.
Place PlaceOf(const std::map<std::string, int>& ranks, const fs::path& relative) {
    Place place;
    auto part = relative.begin();
    if (part == relative.end())
        return place;
    const auto found = ranks.find(part->string());
    if (found == ranks.end())
        return place;
    place.rank = found->second;
    place.folder = found->first;
    ++part;
    // True only if ui is the second part and something follows it: link/ui/DlgIF.h counts, link/ui
    // and link/a/ui/b.h do not.
    place.ui = part != relative.end() && std::next(part) != relative.end() && *part == "ui";
    return place;
}

bool IsSource(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".c" || ext == ".inc";
}

// An empty answer means the include is allowed. The ui rule comes first and holds even within one
// folder or towards a lower one; folders of equal rank may not include each other.
std::string Why(const Place& from, const Place& to) {
    if (to.ui && !from.ui)
        return "only a ui/ folder may include a ui/ header";
    if (to.rank > from.rank)
        return to.folder + "/ sits above " + from.folder + "/";
    if (to.rank == from.rank && to.folder != from.folder)
        return to.folder + "/ and " + from.folder + "/ stand side by side";
    return {};
}

void CheckFile(const fs::path& root, const fs::path& file, const Place& from,
               const std::map<std::string, int>& ranks, std::vector<Violation>& found) {
    // Only quoted includes match, and only at the start of a line, so system headers and
    // commented-out lines are passed over.
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
        std::ifstream in(file);
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::smatch m;
        if (!std::regex_search(text, m, include))
            continue;
        const Place to = PlaceOf(ranks, fs::path(m[1].str()));
        if (to.rank < 0)
            continue;
        std::string why = Why(from, to);
        if (!why.empty())
            found.push_back({fs::relative(file, root).generic_string(), line, m[1].str(), why});
    }
}

} // namespace

std::vector<Violation> CheckIncludes(const fs::path& root, const std::string& order) {
    const auto ranks = RanksOf(order);
    std::vector<Violation> found;
    // A test sits where the folder it tests sits.
    for (const fs::path& base : {root, root / "tests"}) {
        for (const auto& [folder, rank] : ranks) {
            // Not every folder has tests, and the iterator would throw on a directory that does
            // not exist.
            if (!fs::is_directory(base / folder))
                continue;
            for (const auto& entry : fs::recursive_directory_iterator(base / folder)) {
                if (!entry.is_regular_file() || !IsSource(entry.path()))
                    continue;
                // Taken relative to base, so tests/link/a.cpp is ranked as link; the report uses
                // the path from root and keeps the tests/ part.
                const Place from = PlaceOf(ranks, fs::relative(entry.path(), base));
                CheckFile(root, entry.path(), from, ranks, found);
            }
        }
    }
    return found;
}

} // namespace quillet::layers
