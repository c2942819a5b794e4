// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/Characters.h"

#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"

#include "base/Tr.h"

#include <algorithm>
#include <cstdio>

namespace quillet::fontio {

namespace {

// Turns UTF-8 text or a comma-separated list of code points into the characters of an import, and
// checks that they fit between a start code and FFh. ParseCharacters leads: it hands the text to
// DecodeUtf8 or ParseCodepoints, then applies the checks common to both. It and ParseCodepoints
// explain a failure in a translated message, while the decoders and ParseStartCode just report it.
// The encoders go the other way, from code points to bytes. No state is kept between calls.
constexpr char32_t kLastCodepoint = 0x10FFFF;

// Both ends belong to the range, which Unicode reserves for the halves of UTF-16 pairs.
bool IsSurrogate(char32_t cp) {
    return cp >= 0xD800 && cp <= 0xDFFF;
}

} // namespace

// The count is passed twice: once to choose the singular or plural text, once as the number shown.
std::string TooManyCharacters(size_t count) {
    // TRANSLATORS: %2 is the most a set holds (128).
    return Fmt(TrN("%1 characters given; a set holds at most %2 (codes 80h to FFh)",
                   "%1 characters given; a set holds at most %2 (codes 80h to FFh)", count),
               Num(static_cast<long long>(count)), Num(kGlyphCount));
}

// `at` must be below the text's size, since the lead byte is read without a check. `codepoint` is
// written only on success.
size_t Utf8SequenceAt(std::string_view text, size_t at, char32_t& codepoint) {
    const auto lead = static_cast<unsigned char>(text[at]);
    size_t extra;
    char32_t cp, least;
    if (lead < 0x80) {
        // `extra` is the number of bytes still to come and `least` the smallest value that needs
        // this length. The bytes C0 80 decode to 0, below 80h, and are refused as overlong.
        extra = 0, cp = lead, least = 0;
    } else if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, least = 0x10000;
    } else {
        // A continuation byte without its lead, or F8h and above, begins no sequence.
        return 0;
    }
    // This is the index of the sequence's last byte, so a text that breaks off inside a character
    // is refused before any byte past its end is read.
    if (at + extra >= text.size())
        return 0;
    for (size_t k = 1; k <= extra; ++k) {
        const auto next = static_cast<unsigned char>(text[at + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Each further byte adds six bits: E2 82 AC goes from 2 to 82h to 20ACh.
        cp = (cp << 6) | (next & 0x3F);
    }
    if (cp < least || cp > kLastCodepoint || IsSurrogate(cp))
        return 0;
    codepoint = cp;
    return extra + 1;
}

// Appends to the list without clearing it. On failure the characters before the bad byte remain
// there, so the caller must look at the result.
bool DecodeUtf8(std::string_view text, std::vector<char32_t>& codepoints) {
    for (size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        const size_t length = Utf8SequenceAt(text, i, cp);
        if (length == 0)
            return false;
        codepoints.push_back(cp);
        i += length;
    }
    return true;
}

// Does not check its input: a surrogate would be encoded like any other value of three bytes.
std::string EncodeUtf8(char32_t cp) {
    std::string out;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return out;
}

std::string EncodeUtf8(const std::u32string& codepoints) {
    std::string out;
    for (char32_t cp : codepoints)
        out += EncodeUtf8(cp);
    return out;
}

// Appends to `codepoints`, which may hold part of the list after a failure. An empty text or a
// trailing comma makes an empty item, and that is an error too.
bool ParseCodepoints(std::string_view text, size_t limit, std::vector<char32_t>& codepoints,
                     std::string& error, std::string_view name) {
    // One to six hex digits after "U+", few enough that the conversion cannot overflow.
    const auto one = [](std::string_view item, char32_t& cp) {
        const std::string t = TrimBlanks(item);
        if (t.size() < 3 || t.size() > 8 || (t[0] != 'U' && t[0] != 'u') || t[1] != '+' ||
            t.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos)
            return false;
        cp = static_cast<char32_t>(std::stoul(t.substr(2), nullptr, 16));
        return cp <= kLastCodepoint && !IsSurrogate(cp);
    };
    size_t total = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string item = TrimBlanks(text.substr(start, end - start));
        start = end + 1;
        // A single code point is treated as a range that ends where it begins. A range given
        // backwards fails.
        const size_t dash = item.find('-');
        char32_t first = 0, last = 0;
        const bool ok = dash == std::string::npos
                            ? one(item, first) && (last = first, true)
                            : one(std::string_view(item).substr(0, dash), first) &&
                                  one(std::string_view(item).substr(dash + 1), last) &&
                                  first <= last;
        if (!ok) {
            // TRANSLATORS: %1 is an option name such as --codepoints, %2 what was given.
            const char* pattern = Tr("%1 takes items such as U+20AC or U+0041-U+005A, not \"%2\"");
            error = Fmt(pattern, name, item);
            return false;
        }
        // Surrogates are not characters: a range over them skips them.
        const char32_t lo = std::max<char32_t>(first, 0xD800),
                       hi = std::min<char32_t>(last, 0xDFFF);
        // Surrogates inside the range are taken off the count: U+D7FF-U+E000 spans 2050 values,
        // less 2048, which leaves 2.
        total += static_cast<size_t>(last - first) + 1 - (lo <= hi ? hi - lo + 1 : 0);
        // Past the limit nothing more is stored, but parsing and counting go on. A huge range
        // therefore costs no memory, the message gives the full number, and a malformed item later
        // in the list is still reported as such.
        for (char32_t cp = first; total <= limit && cp <= last; ++cp)
            if (!IsSurrogate(cp))
                codepoints.push_back(cp);
    }
    if (total > limit) {
        error = TooManyCharacters(total);
        return false;
    }
    return true;
}

// `code` is also written when the value is too low: "7F" sets 127 and returns false.
bool ParseStartCode(std::string_view text, int& code) {
    std::string digits = TrimBlanks(text);
    if (!digits.empty() && (digits.back() == 'h' || digits.back() == 'H'))
        digits.pop_back();
    // At most two digits keep the value from passing FFh; a single digit gets through here but
    // fails the test for 80h.
    if (digits.empty() || digits.size() > 2 ||
        digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    code = std::stoi(digits, nullptr, 16);
    return code >= 0x80;
}

// Control characters would break the lines they are written in.
bool Printable(char32_t cp) {
    return cp >= 0x20 && !(cp >= 0x7F && cp <= 0x9F) && cp != 0x2028 && cp != 0x2029;
}

bool ParseCharacters(std::string_view text, bool asCodepoints, int startCode,
                     std::vector<char32_t>& codepoints, std::string& error, std::string_view name) {
    codepoints.clear();
    if (!asCodepoints) {
        if (!DecodeUtf8(text, codepoints)) {
            // TRANSLATORS: %1 is an option name such as --characters.
            error = Fmt(Tr("%1 is not UTF-8 text"), name);
            return false;
        }
        if (codepoints.size() > static_cast<size_t>(kGlyphCount)) {
            error = TooManyCharacters(codepoints.size());
            return false;
        }
    } else if (!ParseCodepoints(text, kGlyphCount, codepoints, error, name)) {
        return false;
    }
    if (codepoints.empty()) {
        error = Tr("no characters given");
        return false;
    }
    // The code of the last character: 96 characters from A0h end exactly at FFh, and a 97th would
    // need 100h.
    const int last = startCode + static_cast<int>(codepoints.size()) - 1;
    if (last > 0xFF) {
        char lastCode[16];
        std::snprintf(lastCode, sizeof lastCode, "%Xh", last);
        // TRANSLATORS: %2 is the first code such as A0h, %3 the code past FFh such as 10Ah.
        error = Fmt(TrN("%1 characters from code %2 run past FFh (the last would be %3)",
                        "%1 characters from code %2 run past FFh (the last would be %3)",
                        codepoints.size()),
                    Num(static_cast<long long>(codepoints.size())), CodeLabel(startCode - 0x80),
                    std::string_view(lastCode));
        return false;
    }
    return true;
}

} // namespace quillet::fontio
