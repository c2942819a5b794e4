// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/ModelTable.h"
#include "fontcore/Model.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Status.h"
#include "base/Tr.h"

#include <algorithm>

namespace quillet {

// Loads the model table from its file, saves a changed list and finds models by name. Table
// entries count from 1, and entry 1 is the built-in Standard record: reading puts it in from the
// code and writing leaves it out, so the first line after the file's header is entry 2.
// WriteModelTable changes the table in memory only after the file has been written.
std::string ModelTableHeader(const LocalDateTime& t) {
    return std::string(kModelTableHeader) + DateText(t) + "   " + TimeText(t);
}

bool ReadModelTable(Program& p, Host& host) {
    p.Title.LblMessage = Tr("Get model data...");
    host.DoEvents();

    std::string content;
    if (!ReadWholeFile(JoinPath(p.FilesFolder(), kModelTableFile), content))
        return false;
    const std::vector<std::string> lines = SplitLines(content);
    const std::string header = lines.empty() ? std::string() : lines[0];
    // Just the first two letters are compared, in either case; the rest of the header, with its
    // date and time, plays no part.
    if ((ToUpperAscii(header) + "  ").substr(0, 2) != "QL")
        return false;

    p.ModelCount = 1;
    p.ModelTable[1] = std::string(kStandardRecord);
    for (size_t next = 1;; ++next) {
        // Reading succeeds at the end of the lines or when the table is full; lines beyond that
        // are ignored, whatever their length.
        if (next >= lines.size() || p.ModelCount == kModelTableSize) {
            const auto count = static_cast<unsigned long>(p.ModelCount);
            // TRANSLATORS: %1 is the count of printer models read.
            p.Title.LblMessage = Fmt(TrN("Models=  %1 ", "Models=  %1 ", count), Num(p.ModelCount));
            WaitMs(host, 300);
            return true;
        }
        // One line of another length, even an empty one, makes the whole read fail. Entries stored
        // before it remain in the table and in ModelCount.
        if (Utf8Length(lines[next]) != kModelRecordLength)
            return false;
        p.ModelTable[++p.ModelCount] = lines[next];
    }
}

bool WriteModelTable(Program& p, Host& host, const std::vector<std::string>& list) {
    const size_t n = std::min<size_t>(list.size(), kModelTableSize);
    std::string content = ModelTableHeader(host.LocalTime()) + kCrLf;
    // The list counts from 0, so starting at 1 leaves out Standard.
    for (size_t i = 1; i < n; ++i)
        content += list[i] + kCrLf;

    // The test for an empty list comes first, so such a list fails without touching the file.
    if (n == 0 || !WriteFileAtomically(JoinPath(p.FilesFolder(), kModelTableFile), content)) {
        host.MessageBox({Tr("It failed in the registration of the model."),
                         TrC("message title", "Error!!"), MsgIcon::Warning, MsgButtons::Ok,
                         MsgAnswer::Ok});
        return false;
    }
    // Moves the list up by one: list[0] becomes entry 1. Entries after n are emptied so that no
    // old model stays behind a shorter list.
    for (int i = 1; i <= kModelTableSize; ++i)
        p.ModelTable[i] = static_cast<size_t>(i) <= n ? list[i - 1] : std::string();
    p.ModelCount = static_cast<int>(n);
    host.MessageBox({Tr("Model data was stored."), TrC("message title", "Registration of Model"),
                     MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok});
    return true;
}

bool SameModelName(std::string_view a, std::string_view b) {
    // Only ASCII letters are folded, so names that differ in the case of an accented letter count
    // as different.
    return ToUpperAscii(TrimBlanks(a)) == ToUpperAscii(TrimBlanks(b));
}

std::string ModelName(const Program& p) {
    // CurrentModel must be a valid table index here; it is not checked.
    return ParseModelRecord(p.ModelTable[static_cast<size_t>(p.CurrentModel)]).Name;
}

int ModelIndexNamed(const Program& p, std::string_view name) {
    // The second bound keeps the index inside the array even if ModelCount is larger. With
    // duplicate names the lowest entry wins.
    for (int i = 1; i <= p.ModelCount && i < static_cast<int>(p.ModelTable.size()); ++i)
        if (SameModelName(ParseModelRecord(p.ModelTable[static_cast<size_t>(i)]).Name, name))
            return i;
    return 0;
}

} // namespace quillet
