// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/Text.h"

#include "base/Tr.h"
#include "fontio/Characters.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/ubidi.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>
#include <unicode/ushape.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace quillet::text {

namespace {

// Offsets into the result count UTF-16 units, not code points: a character above U+FFFF takes two.
// The offsets in the functions below are all of this kind.
icu::UnicodeString ToIcu(const std::u32string& text) {
    return icu::UnicodeString::fromUTF32(reinterpret_cast<const UChar32*>(text.data()),
                                         static_cast<int32_t>(text.size()));
}

// `start` and `limit` must lie on code point boundaries. The step is the character's own length,
// so U+1F600 moves `i` by two and is appended once.
std::u32string FromIcu(const icu::UnicodeString& text, int32_t start, int32_t limit) {
    std::u32string out;
    for (int32_t i = start; i < limit;) {
        const UChar32 c = text.char32At(i);
        out += static_cast<char32_t>(c);
        i += U16_LENGTH(c);
    }
    return out;
}

std::u32string FromIcu(const icu::UnicodeString& text) {
    return FromIcu(text, 0, text.length());
}

// One character iterator for the thread: making one loads ICU's rules.
icu::BreakIterator& CharacterBreaks() {
    // Setting a text changes the iterator, so threads cannot share one. If the initializer throws,
    // the variable stays uninitialized and the next call tries again.
    thread_local std::unique_ptr<icu::BreakIterator> breaks = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status) || !made)
            throw std::runtime_error(Tr("the Unicode library has no character rules"));
        return made;
    }();
    return *breaks;
}

// Where each cluster of the text begins, in UTF-16 units, and its end.
std::vector<int32_t> ClusterStarts(const icu::UnicodeString& text) {
    icu::BreakIterator& breaks = CharacterBreaks();
    breaks.setText(text);
    std::vector<int32_t> starts;
    for (int32_t at = breaks.first(); at != icu::BreakIterator::DONE; at = breaks.next())
        starts.push_back(at);
    if (starts.empty() || starts.back() != text.length())
        starts.push_back(text.length());
    return starts;
}

// A cluster counts only if each of its code points is a direction control; one that also holds a
// visible character is kept.
bool IsBidiControl(const Cluster& cluster) {
    return std::all_of(cluster.begin(), cluster.end(), [](char32_t c) {
        return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_BIDI_CONTROL);
    });
}

bool IsLineEnd(const Cluster& cluster) {
    return cluster == U"\n" || cluster == U"\r" || cluster == U"\r\n";
}

} // namespace

// On failure `text` keeps what was decoded before the bad byte. The reported offset counts from
// the start of `bytes`, including a skipped byte order mark.
bool ReadUtf8Text(std::string_view bytes, std::u32string& text, std::string& error) {
    text.clear();
    size_t at = 0;
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF")
        at = 3;
    while (at < bytes.size()) {
        char32_t cp = 0;
        const size_t length = fontio::Utf8SequenceAt(bytes, at, cp);
        if (length == 0) {
            error = Fmt(Tr("invalid UTF-8 at byte offset %1"), Num(static_cast<long long>(at)));
            return false;
        }
        text += cp;
        at += length;
    }
    return true;
}

// There is always a current line to append to, so an empty text yields one empty line. "a\n"
// yields just "a" with the flag set, and "\n\n" yields two empty lines.
std::vector<std::u32string> TextLines(const std::u32string& text, bool& endsWithLineEnd) {
    std::vector<std::u32string> lines(1);
    endsWithLineEnd = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c != U'\n' && c != U'\r') {
            lines.back() += c;
            endsWithLineEnd = false;
            continue;
        }
        // Skipping the LF of a CR LF pair makes it one line end; otherwise an empty line would
        // appear between the two.
        if (c == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n')
            ++i;
        lines.emplace_back();
        endsWithLineEnd = true;
    }
    // The last line end opened a line that nothing followed; the flag carries that fact instead.
    if (endsWithLineEnd)
        lines.pop_back();
    return lines;
}

std::u32string ComposedForm(const std::u32string& text) {
    UErrorCode status = U_ZERO_ERROR;
    // ICU owns this shared instance, so it is not deleted here.
    const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_FAILURE(status))
        throw std::runtime_error(Tr("the Unicode library has no NFC data"));
    const icu::UnicodeString composed = nfc->normalize(ToIcu(text), status);
    if (U_FAILURE(status))
        throw std::runtime_error(Tr("the text cannot be put in composed form"));
    return FromIcu(composed);
}

std::vector<Cluster> Clusters(const std::u32string& text) {
    const icu::UnicodeString u = ToIcu(text);
    const std::vector<int32_t> starts = ClusterStarts(u);
    std::vector<Cluster> clusters;
    for (size_t i = 0; i + 1 < starts.size(); ++i)
        clusters.push_back(FromIcu(u, starts[i], starts[i + 1]));
    return clusters;
}

bool HasJoiningArabic(const std::u32string& text) {
    return std::any_of(text.begin(), text.end(), [](char32_t c) {
        UErrorCode status = U_ZERO_ERROR;
        // Letters that join to nothing, such as hamza U+0621, do not count, and the script test
        // leaves out other joining scripts such as Syriac.
        const auto joining = static_cast<UJoiningType>(
            u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_JOINING_TYPE));
        return uscript_getScript(static_cast<UChar32>(c), &status) == USCRIPT_ARABIC &&
               (joining == U_JT_DUAL_JOINING || joining == U_JT_RIGHT_JOINING);
    });
}

namespace {

// Shapes the line unit for unit: a lam-alef ligature takes the lam's place and
// a blank the alef's. `kept` says which units of the result stand for a letter.
icu::UnicodeString ShapeInPlace(const icu::UnicodeString& line, std::vector<bool>& kept) {
    const int32_t length = line.length();
    icu::UnicodeString shaped;
    kept.assign(static_cast<size_t>(length), true);
    if (length == 0)
        return shaped;
    UErrorCode status = U_ZERO_ERROR;
    // The string is open for writing from here until releaseBuffer, which sets its length, and
    // cannot be used in between.
    UChar* out = shaped.getBuffer(length);
    // The fixed length keeps unit i of the result at unit i of the line. PrintedLine relies on
    // this to find columns after shaping.
    const int32_t written = u_shapeArabic(line.getBuffer(), length, out, length,
                                          U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL |
                                              U_SHAPE_LENGTH_FIXED_SPACES_NEAR,
                                          &status);
    shaped.releaseBuffer(U_SUCCESS(status) ? written : 0);
    // Failure to shape is not an error: the line comes back unshaped with each unit kept.
    if (U_FAILURE(status) || written != length) {
        kept.assign(static_cast<size_t>(length), true);
        return line;
    }
    // Only a blank that was not a blank before is filler. Lam and alef become U+FEFB and a blank,
    // giving true, false; a space typed in the line stays.
    for (int32_t i = 0; i < length; ++i)
        kept[static_cast<size_t>(i)] = !(shaped.charAt(i) == u' ' && line.charAt(i) != u' ');
    return shaped;
}

} // namespace

// Drops the filler blanks, so the result can be shorter than the line: lam and alef come back as
// one character.
std::u32string ShapeArabic(const std::u32string& line) {
    std::vector<bool> kept;
    const icu::UnicodeString u = ToIcu(line);
    const icu::UnicodeString shaped = ShapeInPlace(u, kept);
    icu::UnicodeString out;
    for (int32_t i = 0; i < shaped.length(); ++i)
        if (kept[static_cast<size_t>(i)])
            out.append(shaped.charAt(i));
    return FromIcu(out);
}

std::vector<PrintedCluster> PrintedLine(const std::u32string& line, bool shape) {
    // Composing first makes the clusters match the composed keys of a code map, and columns count
    // composed clusters: e with U+0301 takes one column.
    const icu::UnicodeString written = ToIcu(ComposedForm(line));
    // The column of every unit of the line as written.
    const std::vector<int32_t> writtenStarts = ClusterStarts(written);
    // The extra element gives the end offset a valid index; columns themselves start at 1.
    std::vector<int> columnOf(static_cast<size_t>(written.length()) + 1, 0);
    for (size_t c = 0; c + 1 < writtenStarts.size(); ++c)
        for (int32_t i = writtenStarts[c]; i < writtenStarts[c + 1]; ++i)
            columnOf[static_cast<size_t>(i)] = static_cast<int>(c) + 1;

    // The line to print, and where each of its units was written.
    icu::UnicodeString printed;
    std::vector<int32_t> origin;
    std::vector<bool> kept(static_cast<size_t>(written.length()), true);
    const icu::UnicodeString shaped =
        shape && HasJoiningArabic(FromIcu(written)) ? ShapeInPlace(written, kept) : written;
    for (int32_t i = 0; i < shaped.length(); ++i)
        if (kept[static_cast<size_t>(i)]) {
            printed.append(shaped.charAt(i));
            // Ties a printed unit to its written one. For lam, alef, beh the ligature has origin 0
            // and beh has origin 2, so beh is still reported at column 3 though it is the second
            // character printed.
            origin.push_back(i);
        }
    origin.push_back(written.length());

    std::vector<PrintedCluster> out;
    const std::vector<int32_t> starts = ClusterStarts(printed);
    // A lone entry means an empty line, which needs no direction analysis.
    if (starts.size() < 2)
        return out;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UBiDi, void (*)(UBiDi*)> bidi(ubidi_open(), ubidi_close);
    // The bidi object refers to the buffer of `printed` without copying it, so `printed` must stay
    // unchanged until the last run is read. The first strong character sets the base direction,
    // left to right if there is none.
    ubidi_setPara(bidi.get(), printed.getBuffer(), printed.length(), UBIDI_DEFAULT_LTR, nullptr,
                  &status);
    const int32_t runs = U_SUCCESS(status) ? ubidi_countRuns(bidi.get(), &status) : 0;
    if (U_FAILURE(status))
        throw std::runtime_error(Tr("the line's direction cannot be worked out"));

    const auto take = [&](size_t c) {
        const int32_t from = starts[c], to = starts[c + 1];
        Cluster cluster = FromIcu(printed, from, to);
        // Direction controls have already had their effect on the runs and print nothing. Dropping
        // them earlier would change the order; their columns still count.
        if (IsBidiControl(cluster))
            return;
        // A bracket in a right-to-left run faces the other way on paper.
        if ((ubidi_getLevelAt(bidi.get(), from) & 1) != 0 && cluster.size() == 1)
            cluster[0] = static_cast<char32_t>(u_charMirror(static_cast<UChar32>(cluster[0])));
        out.push_back(
            {std::move(cluster), columnOf[static_cast<size_t>(origin[static_cast<size_t>(from)])]});
    };
    // Runs come in visual order from left to right, so appending them in turn gives the order on
    // paper.
    for (int32_t r = 0; r < runs; ++r) {
        int32_t start = 0, length = 0;
        const UBiDiDirection direction = ubidi_getVisualRun(bidi.get(), r, &start, &length);
        // The clusters that begin in this run; a cluster never spans runs, as
        // marks take their letter's level.
        const auto first = std::lower_bound(starts.begin(), starts.end() - 1, start);
        // Leaving out the final entry keeps the end offset from being taken for a cluster. With
        // starts 0, 1, 3, 4, 6 and a run from 3 to 6, this selects clusters 2 and 3.
        const auto last = std::lower_bound(starts.begin(), starts.end() - 1, start + length);
        std::vector<size_t> here;
        for (auto it = first; it != last; ++it)
            here.push_back(static_cast<size_t>(it - starts.begin()));
        // Whole clusters are reversed, not units, so a mark stays behind its letter: 2, 3 is taken
        // as 3, 2.
        if (direction == UBIDI_RTL)
            std::reverse(here.begin(), here.end());
        for (size_t c : here)
            take(c);
    }
    return out;
}

bool IsAscii(const Cluster& cluster) {
    return cluster.size() == 1 && cluster[0] < 0x80;
}

std::vector<ClusterCount> CountClusters(const std::u32string& text, bool shape) {
    std::map<Cluster, size_t> counts;
    bool endsWithLineEnd = false;
    for (const std::u32string& line : TextLines(text, endsWithLineEnd))
        for (PrintedCluster& c : PrintedLine(line, shape))
            if (!IsAscii(c.cluster) && !IsLineEnd(c.cluster))
                ++counts[std::move(c.cluster)];
    std::vector<ClusterCount> out;
    for (auto& [cluster, count] : counts)
        out.push_back({cluster, count});
    // The map hands clusters over in code point order and the stable sort keeps that order among
    // equal counts: U+00E4 and U+00E9 with three each stay in that order, after a cluster with
    // five.
    std::stable_sort(out.begin(), out.end(), [](const ClusterCount& a, const ClusterCount& b) {
        return a.count > b.count;
    });
    return out;
}

} // namespace quillet::text
