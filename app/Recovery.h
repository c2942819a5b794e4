// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyphs that were being edited when the session ended: a hex font file of
// each font and then a marker that the set is whole, kept in the data folder
// until the next start restores or drops them. Every running copy holds a
// lock file of its own name for its whole run, so a copy takes only the
// files of a copy that is no longer running.
#include "base/Host.h"
#include "fontcore/ModelTable.h"

#include <set>
#include <string>
#include <vector>

namespace quillet {

struct Program;

inline constexpr const char* kRecoveryPrefix = "Quillet-recover-";

// "pid-starttime": unique for each run of a copy, even after the process id
// comes round again.
std::string NewRecoveryToken();

class Recovery {
public:
    Recovery() = default;
    ~Recovery();
    Recovery(const Recovery&) = delete;
    Recovery& operator=(const Recovery&) = delete;

    // Claims this copy's name in the folder: the lock file appears already
    // locked. False when it cannot be made; Write then fails too.
    bool Open(const std::string& folder, const std::string& token);
    // Another folder whose sets are offered too (where a failed write went).
    void AlsoSearch(const std::string& folder);
    const std::string& Folder() const { return folder_; }

    // A hex font file of each font of the set, with the model, the scan type,
    // the current font and the edit marks in its comments, then the marker.
    // False when any of them could not be written.
    bool Write(const Program& program);
    // Removes this copy's files: the run ended without anything to keep.
    void Discard();

    // Takes the files of one copy that is no longer running, if there are
    // any, and holds them until Restore, Drop or Keep. Leftovers of
    // interrupted writes and sets without glyph files are cleared away on
    // the way.
    bool ClaimOrphan();
    const std::string& ClaimedToken() const { return claimed_.token; }
    const std::string& ClaimedFolder() const { return claimed_.folder; }
    // The model the claimed glyphs were drawn for.
    const std::string& ClaimedModel() const { return claimed_.model; }
    // "" for a whole set; otherwise what could be recovered, such as
    // "Only Font-A could be recovered".
    std::string ClaimedShortfall() const;

    enum class RestoreResult { Restored, Unreadable, ModelRefused };
    // Puts the claimed glyphs into the font set, marked as they were, and
    // leaves it modified. The set's model must be in the model table.
    RestoreResult RestoreClaimed(Program& program, Host& host);
    // Removes the claimed files.
    void DropClaimed();
    // Lets the claimed files go untouched; they are not offered again in
    // this run.
    void KeepClaimed();

    std::string PathOf(const std::string& token, const std::string& ending) const;

private:
    struct Claimed {
        std::string folder, token, model;
        bool present[2] = {false, false};
        bool complete = false;
        int fd = -1;
    };
    void ReleaseClaim();

    std::string folder_;
    std::vector<std::string> searched_;
    std::string token_;
    int fd_ = -1;
    Claimed claimed_;
    std::set<std::string> kept_; // folder + token of sets let go in this run
};

} // namespace quillet
