// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Glyphs that were being edited when the session ended: a hex font file of
// each font, kept in the data folder until the next start restores or drops
// them. Every running copy holds a lock file of its own name for its whole
// run, so a copy takes only the files of a copy that is no longer running.
#include "base/Host.h"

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

    // Claims this copy's name in the folder. False when the lock file cannot
    // be made; Write then fails too.
    bool Open(const std::string& folder, const std::string& token);
    // A hex font file of each font of the set, with the model, the scan type,
    // the current font and the edit marks in its comments.
    bool Write(const Program& program);
    // Removes this copy's files: the run ended without anything to keep.
    void Discard();

    // Takes the files of one copy that is no longer running, if there are
    // any, and holds them until Restore or Drop. Sets left without glyph
    // files are cleared away on the way.
    bool ClaimOrphan();
    const std::string& ClaimedToken() const { return claimedToken_; }
    // Puts the claimed glyphs into the font set, marked as they were, and
    // leaves it modified; false when no glyph file could be read.
    bool RestoreClaimed(Program& program, Host& host);
    // Removes the claimed files.
    void DropClaimed();

    std::string PathOf(const std::string& token, const std::string& ending) const;

private:
    std::string folder_;
    std::string token_;
    int fd_ = -1;
    std::string claimedToken_;
    int claimedFd_ = -1;
};

} // namespace quillet
