// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/TextImport.h"

#include "base/Tr.h"
#include "fontio/Characters.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <stdexcept>

namespace quillet::text {

namespace {

// Finds the characters of a text that need printer cells, trims them to the cells there are and
// prepares each one for drawing. CharactersOfText fills a TextNeeds; NeedsSummary and FitCells
// then work on that list and count on its order, most frequent first. DrawingOf works on a single
// cluster and turns an Arabic presentation form back into plain letters with joiners around them.
constexpr char32_t kJoiner = 0x200D; // ZERO WIDTH JOINER

// A cell's character in a message: the first few, and how many more.
std::string Listed(const std::vector<ClusterCount>& characters, size_t from, size_t to) {
    constexpr size_t kShown = 8;
    std::string text;
    for (size_t i = from; i < to && i < from + kShown; ++i)
        text += (i == from ? "" : ", ") + fontio::CharacterName(characters[i].cluster);
    // Of 11 characters the first 8 are named and the message ends in "and 3 more". `from` must not
    // lie beyond `to`, or the unsigned difference wraps.
    if (to - from > kShown)
        // TRANSLATORS: %1 lists some characters, %2 counts the ones left unlisted.
        text = Fmt(TrN("%1 and %2 more", "%1 and %2 more", to - from - kShown), text,
                   Num(static_cast<long long>(to - from - kShown)));
    return text;
}

} // namespace

bool CharactersOfText(std::string_view utf8, Shaping shaping, TextNeeds& needs,
                      std::string& error) {
    // Cleared first, so a failed read leaves no characters of an earlier text behind.
    needs = {};
    std::u32string text;
    if (!ReadUtf8Text(utf8, text, error))
        return false;
    needs.shaped = shaping == Shaping::On || (shaping == Shaping::Auto && HasJoiningArabic(text));
    needs.characters = CountClusters(text, needs.shaped);
    if (needs.characters.empty()) {
        error = Tr("the text holds only ASCII, which the printer has already: nothing to import");
        return false;
    }
    return true;
}

std::string NeedsSummary(const TextNeeds& needs) {
    const size_t n = needs.characters.size();
    // TRANSLATORS: %2 lists the characters.
    return Fmt(TrN("%1 cell: %2", "%1 cells: %2", n), Num(static_cast<long long>(n)),
               Listed(needs.characters, 0, n));
}

bool FitCells(TextNeeds& needs, int cells, bool mostFrequent, std::vector<ClusterCount>& left,
              std::string& error) {
    left.clear();
    // A negative count becomes 0 here; cast as it is, it would turn into a huge room and
    // everything would fit.
    const size_t room = static_cast<size_t>(std::max(cells, 0));
    const size_t n = needs.characters.size();
    if (n <= room)
        return true;
    if (!mostFrequent) {
        // TRANSLATORS: The form follows %1, the cells needed; %2 is the cells free, %3 the
        // characters left out, %4 lists them. Keep --most-frequent as it is: an option name.
        error = Fmt(TrN("the text needs %1 cells and %2 are free; the %3 rarest would be left out: "
                        "%4 (--most-frequent takes the %2 most frequent)",
                        "the text needs %1 cells and %2 are free; the %3 rarest would be left out: "
                        "%4 (--most-frequent takes the %2 most frequent)",
                        n),
                    Num(static_cast<long long>(n)), Num(static_cast<long long>(room)),
                    Num(static_cast<long long>(n - room)), Listed(needs.characters, room, n));
        return false;
    }
    // The tail holds the rarest characters and must be copied before resize drops it: with 10
    // characters and room for 6, entries 6 to 9 go to `left` and 0 to 5 stay.
    left.assign(needs.characters.begin() + static_cast<std::ptrdiff_t>(room),
                needs.characters.end());
    needs.characters.resize(room);
    return true;
}

fontio::DrawnCharacter DrawingOf(const Cluster& cluster) {
    fontio::DrawnCharacter drawn{cluster, {}, false, false};
    if (cluster.empty())
        return drawn;
    const auto first = static_cast<UChar32>(cluster[0]);
    const auto form =
        static_cast<UDecompositionType>(u_getIntPropertyValue(first, UCHAR_DECOMPOSITION_TYPE));
    if (form != U_DT_INITIAL && form != U_DT_MEDIAL && form != U_DT_FINAL && form != U_DT_ISOLATED)
        return drawn;
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(status);
    icu::UnicodeString letters;
    if (U_FAILURE(status) || !nfkc->getRawDecomposition(first, letters))
        return drawn;
    // Only Arabic forms: other compatibility forms (a circled letter, a
    // superscript) are drawn as they are.
    if (!(cluster[0] >= 0xFB50 && cluster[0] <= 0xFDFF) &&
        !(cluster[0] >= 0xFE70 && cluster[0] <= 0xFEFF))
        return drawn;
    // Arabic runs right to left, so the letter before stands on the right: a final form joins
    // there, an initial form on the left, a medial form on both sides. U+FE91, the initial beh,
    // becomes U+0628 U+200D.
    drawn.joinsRight = form == U_DT_MEDIAL || form == U_DT_FINAL;
    drawn.joinsLeft = form == U_DT_MEDIAL || form == U_DT_INITIAL;
    if (drawn.joinsRight)
        drawn.shaped += kJoiner;
    // A lam-alef ligature gives two letters, so the loop takes them all, stepping over one or two
    // UTF-16 units.
    for (int32_t i = 0; i < letters.length();) {
        const UChar32 c = letters.char32At(i);
        drawn.shaped += static_cast<char32_t>(c);
        i += U16_LENGTH(c);
    }
    // Marks that follow the form in its cluster stay with the letters, ahead of the closing
    // joiner.
    drawn.shaped += cluster.substr(1);
    if (drawn.joinsLeft)
        drawn.shaped += kJoiner;
    return drawn;
}

} // namespace quillet::text
