// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Recovery.h"

#include "base/Cells.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillet {

namespace {

// A set is up to four files that share a prefix and a token and differ in these endings. The lock
// shows that a copy still runs, the two glyph files hold the fonts, and the marker says which
// fonts were written whole. Write removes the marker first and writes it last, so a set cut short
// is recognised by its absence. ClaimOrphan locks a set whose owner is gone, after which
// RestoreClaimed reads it and DropClaimed or KeepClaimed ends the claim.
const char* const kLockEnding = ".lock";
const char* const kSetEnding = ".set";
const char* const kFontEndings[2] = {"-A.cgh", "-B.cgh"};
// What a write leaves behind while it runs: the name and ".XXXXXX".
constexpr size_t kTempSuffix = 7;

// Does not wait: a lock held elsewhere gives false at once, and only an interrupting signal causes
// another try. The lock lasts until the descriptor is closed, also when the process dies, which is
// how a set becomes free after a crash.
bool LockExclusive(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

void Remove(const std::string& path) {
    std::error_code ignored;
    // A missing file is no error here, so callers remove names without looking first.
    std::filesystem::remove(path, ignored);
}

bool EndsWith(const std::string& text, const std::string& ending) {
    // The text must be longer than the ending, so a file name with no token in front of its ending
    // does not match.
    return text.size() > ending.size() &&
           text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

bool IsFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The open file is still the one at `path`: no other copy removed or
// replaced it before it was locked.
bool StillAt(int fd, const std::string& path) {
    struct stat opened {
    }, named{};
    // A lock belongs to the file and not to its name. Comparing device and inode tells whether the
    // name still leads to the file that was locked.
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// A lock file that appears under its name already locked, so that no other
// copy can take it in between. A folder that cannot link files gets the
// file moved into place instead when `mayReplace` (the name is this run's
// own); otherwise it is made only when absent and then locked.
int CreateLocked(const std::string& path, bool mayReplace) {
    // Another round is made only when another copy interfered with the temporary file: it locked
    // it first (EAGAIN) or removed it before the link (ENOENT).
    for (int attempt = 0; attempt < 8; ++attempt) {
        std::string temp = path + ".XXXXXX";
        // The X's are overwritten in place, giving `path` plus seven characters, the form
        // ClaimOrphan recognises as a leftover. O_CLOEXEC keeps a program started from here from
        // inheriting the descriptor and holding the lock on.
        const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
        if (fd < 0)
            return -1;
        int error = 0;
        if (!LockExclusive(fd))
            error = EAGAIN; // another copy took the new file for a leftover
        else if (::link(temp.c_str(), path.c_str()) != 0)
            error = errno;
        // These errors are taken to mean that the folder cannot link, so trying again would not
        // help.
        if (error == EPERM || error == ENOTSUP || error == EOPNOTSUPP || error == EMLINK ||
            error == ENOSYS) {
            // The rename moves the locked file itself, so `fd` still holds the lock under the new
            // name.
            if (mayReplace && ::rename(temp.c_str(), path.c_str()) == 0) {
                ::fchmod(fd, 0644);
                return fd;
            }
            Remove(temp);
            ::close(fd);
            if (mayReplace)
                return -1;
            // O_EXCL refuses a name that exists. Between this call and the lock another copy can
            // lock or remove the file, so both are checked before it counts as made.
            const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            if (made >= 0 && LockExclusive(made) && StillAt(made, path))
                return made;
            if (made >= 0)
                ::close(made);
            return -1;
        }
        // After a link the file has two names. Removing the temporary one leaves the file and its
        // lock in place.
        Remove(temp);
        if (error == 0) {
            ::fchmod(fd, 0644);
            return fd;
        }
        ::close(fd);
        // A link never replaces a file, so a name already taken ends the attempt, even when
        // `mayReplace` is set.
        if (error == EEXIST)
            return -1;
        if (error != EAGAIN && error != ENOENT)
            return -1;
    }
    return -1;
}

// The lock of a set that is there already, held only when nobody holds it
// and it is still in its place.
int LockExisting(const std::string& path) {
    // Opened without O_CREAT, so a missing lock file stays missing and ClaimOrphan can tell that
    // case from a held one.
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (LockExclusive(fd) && StillAt(fd, path))
        return fd;
    ::close(fd);
    return -1;
}

// A file someone holds a lock on.
bool HeldByOther(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The test takes the lock for a moment if it is free, and the close below lets it go again.
    const bool held = !LockExclusive(fd);
    ::close(fd);
    return held;
}

// The current font's geometry and byte layout for `font`, with the scan type kept.
void UseFontOf(Program& q, int font) {
    // RowScanFlag must be set before the call, since it picks the row or the column byte counts.
    q.CurrentFont = font;
    const FontGeometry& g = q.Geometry(font);
    q.SizeW = g.SizeW, q.SizeH = g.SizeH, q.StdW = g.StdW, q.StdH = g.StdH;
    q.BytesW = q.RowScanFlag ? g.BytesRowW : g.BytesColW;
    q.BytesH = q.RowScanFlag ? g.BytesRowH : g.BytesColH;
}

// "; Key = value" comment lines of a recovery file.
std::string CommentValue(const std::string& content, const std::string& key) {
    const std::string prefix = "; " + key + " = ";
    size_t at = 0;
    while ((at = content.find(prefix, at)) != std::string::npos) {
        // Only a match at the start of a line counts, and the first one wins. From a line "; Font
        // = A" the key "Font" gives "A"; a key that is not found gives "".
        if (at == 0 || content[at - 1] == '\n') {
            const size_t begin = at + prefix.size();
            const size_t end = content.find_first_of("\r\n", begin);
            return content.substr(begin,
                                  end == std::string::npos ? std::string::npos : end - begin);
        }
        at += prefix.size();
    }
    return "";
}

} // namespace

std::string NewRecoveryToken() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    char text[48];
    // Process id 1234 at 255 nanoseconds would give "1234-ff". The longest result, 11 characters,
    // a dash and 16 hex digits, fits the buffer.
    std::snprintf(text, sizeof text, "%d-%llx", static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(ns));
    return text;
}

// Closing drops the locks but leaves the files. A run that ends without Discard thus leaves its
// set for a later ClaimOrphan.
Recovery::~Recovery() {
    if (fd_ >= 0)
        ::close(fd_);
    ReleaseClaim();
}

std::string Recovery::PathOf(const std::string& token, const std::string& ending) const {
    return JoinPath(folder_, kRecoveryPrefix + token + ending);
}

bool Recovery::Open(const std::string& folder, const std::string& token) {
    folder_ = folder;
    token_ = token;
    if (fd_ >= 0)
        ::close(fd_);
    // The token is this run's own, so a folder without links may have the name replaced.
    fd_ = CreateLocked(PathOf(token_, kLockEnding), true);
    return fd_ >= 0;
}

void Recovery::AlsoSearch(const std::string& folder) {
    if (!folder.empty() && folder != folder_)
        searched_.push_back(folder);
}

bool Recovery::Write(const Program& p) {
    // Without the lock another copy could take the set for an orphan while it is being written.
    if (fd_ < 0)
        return false;
    // A set being replaced is not whole until its new marker is there.
    Remove(PathOf(token_, kSetEnding));
    // One character for each slot, in slot order; RestoreClaimed reads them back by position.
    std::string marks[2];
    for (int font = 0; font < 2; ++font)
        for (int slot = 0; slot < kGlyphCount; ++slot)
            marks[font] += p.EditMark(slot, font) == '1' ? '1' : '0';
    bool written = true;
    std::string fonts;
    for (int font = 0; font < (p.HasFontB ? 2 : 1); ++font) {
        // Switching fonts changes the current font and its sizes, so it is done on a copy and the
        // editor's own state stays as it is.
        Program q = p;
        UseFontOf(q, font);
        const std::string header =
            std::string("; Font data that was being edited when Quillet was ended") + kCrLf +
            "; Model = " + ModelName(p) + kCrLf + "; Font = " + (font == 0 ? "A" : "B") + kCrLf +
            "; Scan = " + (p.RowScanFlag ? "Row" : "Column") + kCrLf +
            "; Current = " + (p.CurrentFont == 0 ? "A" : "B") + kCrLf + "; Marks = " + marks[font] +
            kCrLf + ";";
        // The write stands before `&& written`, so Font-B is still tried when Font-A failed.
        written =
            WriteFileAtomically(PathOf(token_, kFontEndings[font]), FontFileText(q, header)) &&
            written;
        fonts += font == 0 ? "A" : "B";
    }
    // A Font-B file from an earlier write, when the set still had that font, would otherwise come
    // back on restore.
    if (!p.HasFontB)
        Remove(PathOf(token_, kFontEndings[1]));
    // Without the marker the files that were written can still be claimed, but ClaimedShortfall
    // reports them as incomplete.
    if (!written)
        return false;
    return WriteFileAtomically(PathOf(token_, kSetEnding),
                               std::string("; The font files of this set were written whole") +
                                   kCrLf + "; Fonts = " + fonts + kCrLf);
}

void Recovery::Discard() {
    if (fd_ < 0)
        return;
    // The lock file goes last, so no other copy can claim the set while its files are being
    // removed.
    for (const char* ending : {kSetEnding, kFontEndings[0], kFontEndings[1]})
        Remove(PathOf(token_, ending));
    Remove(PathOf(token_, kLockEnding));
    ::close(fd_);
    fd_ = -1;
}

bool Recovery::ClaimOrphan() {
    // A claim still held is let go first, its files untouched, so the same set can be found again
    // unless KeepClaimed noted it.
    ReleaseClaim();
    std::vector<std::string> folders{folder_};
    folders.insert(folders.end(), searched_.begin(), searched_.end());
    for (const std::string& folder : folders) {
        const auto path = [&folder](const std::string& token, const std::string& ending) {
            return JoinPath(folder, kRecoveryPrefix + token + ending);
        };
        // Every set in the folder, with the leftovers of its interrupted writes.
        std::map<std::string, std::vector<std::string>> sets;
        std::error_code error;
        // A folder that cannot be opened gives an empty walk instead of an exception. The names
        // are gathered before anything is removed, so the folder does not change under the walk.
        for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(kRecoveryPrefix, 0) != 0)
                continue;
            std::string rest = name.substr(std::string(kRecoveryPrefix).size());
            // "77-ab.lock.Xy12Zq" ends in a dot and six characters. Cut back to "77-ab.lock", it
            // is a leftover of the set "77-ab".
            const bool temp = rest.size() > kTempSuffix && rest[rest.size() - kTempSuffix] == '.';
            if (temp)
                rest.resize(rest.size() - kTempSuffix);
            for (const std::string ending :
                 {kLockEnding, kSetEnding, kFontEndings[0], kFontEndings[1]})
                if (EndsWith(rest, ending)) {
                    // The entry is made for whole files too, so a set is known from a single file
                    // of it, with or without leftovers.
                    auto& leftovers = sets[rest.substr(0, rest.size() - ending.size())];
                    if (temp)
                        leftovers.push_back(entry.path().string());
                    break;
                }
        }
        for (const auto& [token, leftovers] : sets) {
            // This run's own set and the sets passed to KeepClaimed are left out. The key must be
            // built as KeepClaimed builds it.
            if ((folder == folder_ && token == token_) || kept_.count(folder + "/" + token))
                continue;
            const std::string lock = path(token, kLockEnding);
            // A copy that is starting holds the lock it is about to put in place.
            bool starting = false;
            // A locked temporary lock file means its maker is between creating and linking it.
            // Removing it now would make that copy's link fail.
            for (const std::string& leftover : leftovers)
                starting = starting || (EndsWith(leftover.substr(0, leftover.size() - kTempSuffix),
                                                 kLockEnding) &&
                                        HeldByOther(leftover));
            if (starting)
                continue;
            const bool hasGlyphs =
                IsFile(path(token, kFontEndings[0])) || IsFile(path(token, kFontEndings[1]));
            int fd = LockExisting(lock);
            if (fd < 0 && IsFile(lock))
                continue; // a copy that still runs holds its lock
            if (fd < 0 && hasGlyphs) {
                // Glyph files that lost their lock file get a new one, so that two copies cannot
                // claim them at once. It must not replace: if another copy made the lock first,
                // the set is that copy's.
                fd = CreateLocked(lock, false);
                if (fd < 0)
                    continue;
            }
            // Nobody writes this set any more: what an interrupted write left goes.
            for (const std::string& leftover : leftovers)
                Remove(leftover);
            // A marker or a lock alone holds nothing to restore. `fd` can be -1 here, when the set
            // had no lock file either.
            if (!hasGlyphs) {
                Remove(path(token, kSetEnding));
                if (fd >= 0) {
                    // Removed while still locked: a copy that opened the file just before finds
                    // through StillAt that its name is gone.
                    Remove(lock);
                    ::close(fd);
                }
                continue;
            }
            if (claimed_.fd >= 0) {
                // One set at a time; the walk goes on only to clear away.
                ::close(fd);
                continue;
            }
            claimed_.folder = folder;
            claimed_.token = token;
            claimed_.fd = fd;
            std::string content;
            for (int font = 0; font < 2; ++font) {
                std::string text;
                // Both fonts carry the same model line, so the first file with content supplies
                // it.
                claimed_.present[font] = ReadWholeFile(path(token, kFontEndings[font]), text);
                if (claimed_.present[font] && content.empty())
                    content = text;
            }
            claimed_.model = CommentValue(content, "Model");
            std::string marker;
            // Whole means that the marker was read, names at least one font, and each font it
            // names was read. "Fonts = AB" with only Font-A readable is incomplete; "Fonts = A"
            // with Font-A is whole.
            claimed_.complete = ReadWholeFile(path(token, kSetEnding), marker);
            const std::string fonts = CommentValue(marker, "Fonts");
            claimed_.complete = claimed_.complete && !fonts.empty();
            for (int font = 0; font < 2; ++font)
                if (fonts.find(font == 0 ? 'A' : 'B') != std::string::npos)
                    claimed_.complete = claimed_.complete && claimed_.present[font];
        }
    }
    return claimed_.fd >= 0;
}

std::string Recovery::ClaimedShortfall() const {
    // Also "" when nothing is claimed, so the text alone does not show that a set is held.
    if (claimed_.fd < 0 || claimed_.complete)
        return "";
    if (claimed_.present[0] && claimed_.present[1])
        return Tr("Font-A and Font-B were recovered, but their set was not completed");
    // TRANSLATORS: %1 is a font's name, Font-A or Font-B.
    return Fmt(Tr("Only %1 could be recovered"), kFontNames[claimed_.present[0] ? 0 : 1]);
}

Recovery::RestoreResult Recovery::RestoreClaimed(Program& p, Host& host) {
    // The claim stays held whatever the result, so the caller still has to end it with DropClaimed
    // or KeepClaimed.
    if (claimed_.fd < 0)
        return RestoreResult::Unreadable;
    const auto path = [this](const char* ending) {
        return JoinPath(claimed_.folder, kRecoveryPrefix + claimed_.token + ending);
    };
    std::string content[2];
    bool present[2] = {false, false};
    for (int font = 0; font < 2; ++font)
        present[font] = ReadWholeFile(path(kFontEndings[font]), content[font]);
    // Model, scan type and current font are taken from the first file that can be read, Font-A
    // before Font-B.
    const int any = present[0] ? 0 : present[1] ? 1 : -1;
    if (any < 0)
        return RestoreResult::Unreadable;
    const std::string& first = content[any];
    const bool rowScan = CommentValue(first, "Scan") == "Row";
    int current = CommentValue(first, "Current") == "B" ? 1 : 0;

    // Glyph lines read under another model's layout would be garbled.
    const int model = ModelIndexNamed(p, CommentValue(first, "Model"));
    // Index 0 stands for a name that was not found. Nothing in `p` has changed up to here.
    if (model == 0)
        return RestoreResult::ModelRefused;
    host.SetHourglass(true);
    const int before = p.CurrentModel;
    p.CurrentModel = model;
    ApplyModel(p, host);
    // ApplyModel reports a refusal through CancelFlag, so the earlier model is applied again
    // before giving up.
    if (p.CancelFlag) {
        p.CurrentModel = before;
        ApplyModel(p, host);
        host.SetHourglass(false);
        return RestoreResult::ModelRefused;
    }
    for (int font = 0; font < 2; ++font) {
        // A Font-B file is passed over when the model now applied has no second font.
        if (!present[font] || (font == 1 && !p.HasFontB))
            continue;
        // The order matters: UseFontOf reads the scan flag, and the glyph lines are stored only
        // once the font and its byte layout are set.
        p.RowScanFlag = rowScan;
        UseFontOf(p, font);
        StoreGlyphLines(p, content[font]);
        const std::string marks = CommentValue(content[font], "Marks");
        // Bounded by both lengths: a mark line that is missing or too short leaves the remaining
        // slots' marks alone.
        for (int slot = 0; slot < kGlyphCount && slot < static_cast<int>(marks.size()); ++slot)
            p.SetEditMark(slot, font, marks[static_cast<size_t>(slot)] == '1' ? '1' : '0');
    }
    if (!p.HasFontB)
        current = 0;
    p.RowScanFlag = rowScan;
    // The loop leaves the last restored font current, so the font that was being edited is chosen
    // again here.
    UseFontOf(p, current);
    p.Main.LblFontName.text = FontNameLabel(p);
    p.Main.LblRowScan.visible = rowScan;
    // The glyphs now come from no open file. Keeping the old path would tie them to a file with
    // other contents, so the path, its label and the Save entry are reset together.
    p.CurrentFilePath.clear();
    p.Main.LblFileName.text = "- - -";
    p.Main.Menu("MnuFileSave").enabled = false;
    p.GlyphsChanged();
    RedrawAllCells(p, host);
    host.SetHourglass(false);
    ShowStatus(p, host, Tr("Font data was restored"));
    return RestoreResult::Restored;
}

void Recovery::DropClaimed() {
    if (claimed_.fd < 0)
        return;
    for (const char* ending : {kSetEnding, kFontEndings[0], kFontEndings[1]})
        Remove(JoinPath(claimed_.folder, kRecoveryPrefix + claimed_.token + ending));
    // The lock is removed last and closed only afterwards by ReleaseClaim, so the set stays
    // claimed until all of it is gone.
    Remove(JoinPath(claimed_.folder, kRecoveryPrefix + claimed_.token + kLockEnding));
    ReleaseClaim();
}

void Recovery::KeepClaimed() {
    if (claimed_.fd < 0)
        return;
    // The files and the lock file stay on disk, so a later run can still claim the set.
    kept_.insert(claimed_.folder + "/" + claimed_.token);
    ReleaseClaim();
}

void Recovery::ReleaseClaim() {
    if (claimed_.fd >= 0)
        ::close(claimed_.fd);
    // Resets `fd` to -1 as well, which the other methods take to mean that nothing is claimed.
    claimed_ = Claimed{};
}

} // namespace quillet
