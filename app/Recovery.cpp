// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Recovery.h"

#include "base/Cells.h"
#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <unistd.h>

namespace quillet {

namespace {

const char* const kLockEnding = ".lock";
const char* const kFontEndings[2] = {"-A.cgh", "-B.cgh"};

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
    std::filesystem::remove(path, ignored);
}

// The current font's geometry and byte layout for `font`, with the scan type kept.
void UseFontOf(Program& q, int font) {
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

std::string ModelNameOf(const Program& p) {
    const std::string& record = p.ModelTable[static_cast<size_t>(p.CurrentModel)];
    return TrimBlanks(Utf8Substr(record, 0, 10));
}

// Applies the model of that name, or the first model when it is gone.
void ApplyModelNamed(Program& p, Host& host, const std::string& name) {
    int found = 1;
    for (int i = 1; i <= p.ModelCount && i < static_cast<int>(p.ModelTable.size()); ++i)
        if (TrimBlanks(Utf8Substr(p.ModelTable[static_cast<size_t>(i)], 0, 10)) == name) {
            found = i;
            break;
        }
    p.CurrentModel = found;
    ApplyModel(p, host);
    if (p.CancelFlag && found != 1) {
        p.CurrentModel = 1;
        ApplyModel(p, host);
    }
}

} // namespace

std::string NewRecoveryToken() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    char text[48];
    std::snprintf(text, sizeof text, "%d-%llx", static_cast<int>(::getpid()),
                  static_cast<unsigned long long>(ns));
    return text;
}

Recovery::~Recovery() {
    if (fd_ >= 0)
        ::close(fd_);
    if (claimedFd_ >= 0)
        ::close(claimedFd_);
}

std::string Recovery::PathOf(const std::string& token, const std::string& ending) const {
    return JoinPath(folder_, kRecoveryPrefix + token + ending);
}

bool Recovery::Open(const std::string& folder, const std::string& token) {
    folder_ = folder;
    token_ = token;
    const std::string path = PathOf(token_, kLockEnding);
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        return false;
    if (!LockExclusive(fd_)) {
        ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

bool Recovery::Write(const Program& p) {
    if (fd_ < 0)
        return false;
    std::string marks[2];
    for (int font = 0; font < 2; ++font)
        for (int slot = 0; slot < kGlyphCount; ++slot)
            marks[font] += p.EditMark(slot, font) == '1' ? '1' : '0';
    bool written = true;
    for (int font = 0; font < (p.HasFontB ? 2 : 1); ++font) {
        Program q = p;
        UseFontOf(q, font);
        const std::string header =
            std::string("; Font data that was being edited when Quillet was ended") + kCrLf +
            "; Model = " + ModelNameOf(p) + kCrLf + "; Font = " + (font == 0 ? "A" : "B") + kCrLf +
            "; Scan = " + (p.RowScanFlag ? "Row" : "Column") + kCrLf +
            "; Current = " + (p.CurrentFont == 0 ? "A" : "B") + kCrLf + "; Marks = " + marks[font] +
            kCrLf + ";";
        written =
            WriteFileAtomically(PathOf(token_, kFontEndings[font]), FontFileText(q, header)) &&
            written;
    }
    if (!p.HasFontB)
        Remove(PathOf(token_, kFontEndings[1]));
    return written;
}

void Recovery::Discard() {
    if (fd_ < 0)
        return;
    for (const char* ending : kFontEndings)
        Remove(PathOf(token_, ending));
    Remove(PathOf(token_, kLockEnding));
    ::close(fd_);
    fd_ = -1;
}

bool Recovery::ClaimOrphan() {
    DropClaimed();
    std::set<std::string> tokens;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(kRecoveryPrefix, 0) != 0)
            continue;
        std::string rest = name.substr(std::string(kRecoveryPrefix).size());
        for (const std::string ending : {kLockEnding, kFontEndings[0], kFontEndings[1]})
            if (rest.size() > ending.size() &&
                rest.compare(rest.size() - ending.size(), ending.size(), ending) == 0) {
                tokens.insert(rest.substr(0, rest.size() - ending.size()));
                break;
            }
    }
    for (const std::string& token : tokens) {
        if (token == token_)
            continue;
        const std::string lock = PathOf(token, kLockEnding);
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            continue;
        // A copy that still runs holds its lock.
        if (!LockExclusive(fd)) {
            ::close(fd);
            continue;
        }
        const bool hasGlyphs = std::filesystem::exists(PathOf(token, kFontEndings[0]), error) ||
                               std::filesystem::exists(PathOf(token, kFontEndings[1]), error);
        if (!hasGlyphs) {
            Remove(lock);
            ::close(fd);
            continue;
        }
        claimedToken_ = token;
        claimedFd_ = fd;
        return true;
    }
    return false;
}

bool Recovery::RestoreClaimed(Program& p, Host& host) {
    if (claimedFd_ < 0)
        return false;
    std::string content[2];
    bool present[2] = {false, false};
    for (int font = 0; font < 2; ++font)
        present[font] = ReadWholeFile(PathOf(claimedToken_, kFontEndings[font]), content[font]);
    const int any = present[0] ? 0 : present[1] ? 1 : -1;
    if (any < 0)
        return false;
    const std::string& first = content[any];
    const bool rowScan = CommentValue(first, "Scan") == "Row";
    int current = CommentValue(first, "Current") == "B" ? 1 : 0;

    host.SetHourglass(true);
    ApplyModelNamed(p, host, CommentValue(first, "Model"));
    for (int font = 0; font < 2; ++font) {
        if (!present[font] || (font == 1 && !p.HasFontB))
            continue;
        p.RowScanFlag = rowScan;
        UseFontOf(p, font);
        StoreGlyphLines(p, content[font]);
        const std::string marks = CommentValue(content[font], "Marks");
        for (int slot = 0; slot < kGlyphCount && slot < static_cast<int>(marks.size()); ++slot)
            p.SetEditMark(slot, font, marks[static_cast<size_t>(slot)] == '1' ? '1' : '0');
    }
    if (!p.HasFontB)
        current = 0;
    p.RowScanFlag = rowScan;
    UseFontOf(p, current);
    p.Main.LblFontName.text = FontNameLabel(p);
    p.Main.Menu("MnuSetFontFont", 0).checked = current == 0;
    p.Main.Menu("MnuSetFontFont", 1).checked = current == 1;
    p.Main.Menu("MnuSetRowScan").checked = rowScan;
    p.Main.LblRowScan.visible = rowScan;
    p.CurrentFilePath.clear();
    p.Main.LblFileName.text = "- - -";
    p.Main.Menu("MnuFileSave").enabled = false;
    p.ModifiedFlag = true;
    p.Main.Menu("MnuSetModel").enabled = false;
    RedrawAllCells(p, host);
    host.SetHourglass(false);
    ShowStatus(p, host, "Font data was restored");
    return true;
}

void Recovery::DropClaimed() {
    if (claimedFd_ < 0)
        return;
    for (const char* ending : kFontEndings)
        Remove(PathOf(claimedToken_, ending));
    Remove(PathOf(claimedToken_, kLockEnding));
    ::close(claimedFd_);
    claimedFd_ = -1;
    claimedToken_.clear();
}

} // namespace quillet
