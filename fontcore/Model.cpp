// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontcore/Model.h"

#include <cstdio>

namespace quillet {

// Reads, writes and checks the printer model record, a text of fixed columns counted in
// characters. ParseModelRecord cuts the fields out by position, FormatModelRecord writes them back
// in the same order, and ModelRecordIsValid tests what was parsed. All three walk this table for
// the font geometry, so its order is also the order of the three-digit columns: moving an entry
// changes the record format, not just the checks.
const std::array<GeometryRange, 8> kGeometryRanges{{
    {&FontGeometry::SizeW, 5, 12},
    {&FontGeometry::SizeH, 5, 24},
    {&FontGeometry::StdW, 5, 12},
    {&FontGeometry::StdH, 5, 24},
    {&FontGeometry::BytesColW, 1, 12},
    {&FontGeometry::BytesColH, 1, 3},
    {&FontGeometry::BytesRowW, 1, 2},
    {&FontGeometry::BytesRowH, 5, 24},
}};

namespace {

int LenientNumber(std::string_view text, int base) {
    long value = 0;
    bool any = false;
    for (char ch : text) {
        // Blanks are skipped between digits as well, so "1 2" reads as 12.
        if (ch == ' ')
            continue;
        const int digit = HexDigitValue(ch);
        // The base test stops decimal reading at a letter: "12A" gives 12 in base 10 but 298 in
        // base 16.
        if (digit < 0 || digit >= base)
            break;
        any = true;
        value = value * base + digit;
        if (value > 0x7FFFFFFF / base) // fields are short; guard against absurd input
            break;
    }
    return any ? static_cast<int>(value) : 0;
}

bool IsContinuation(unsigned char ch) {
    // UTF-8 bytes of the form 10xxxxxx continue a character, so counting the others counts
    // characters.
    return (ch & 0xC0) == 0x80;
}

// Byte offset of character number `index` (0-based), or text.size().
size_t CharOffset(std::string_view text, size_t index) {
    size_t pos = 0;
    while (pos < text.size() && index > 0) {
        // Steps over the first byte of a character, then over its continuation bytes, so the
        // offset does not land inside a character.
        ++pos;
        while (pos < text.size() && IsContinuation(static_cast<unsigned char>(text[pos])))
            ++pos;
        --index;
    }
    return pos;
}

} // namespace

std::string WordOfList(std::string_view words, int width, int index) {
    // Also protects substr(), which throws when its start is past the end. The width counts bytes:
    // with width 5, word 2 starts at byte 10. The last word may be shorter.
    if (index < 0 || static_cast<size_t>(index) * width >= words.size())
        return {};
    std::string_view f = words.substr(static_cast<size_t>(index) * width, width);
    while (!f.empty() && f.back() == ' ')
        f.remove_suffix(1);
    while (!f.empty() && f.front() == ' ')
        f.remove_prefix(1);
    return std::string(f);
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int LenientDecimal(std::string_view text) {
    return LenientNumber(text, 10);
}
int LenientHex(std::string_view text) {
    return LenientNumber(text, 16);
}

size_t Utf8Length(std::string_view text) {
    size_t n = 0;
    for (char ch : text)
        if (!IsContinuation(static_cast<unsigned char>(ch)))
            ++n;
    return n;
}

std::string Utf8Substr(std::string_view text, size_t firstChar, size_t count) {
    size_t begin = CharOffset(text, firstChar);
    // The second offset is measured from begin, hence the sum. A count beyond the text stops at
    // its end.
    size_t end = begin + CharOffset(text.substr(begin), count);
    return std::string(text.substr(begin, end - begin));
}

std::string TrimBlanks(std::string_view text) {
    // Only spaces count as blanks; tabs and line ends stay.
    size_t b = text.find_first_not_of(' ');
    if (b == std::string_view::npos)
        return {};
    size_t e = text.find_last_not_of(' ');
    return std::string(text.substr(b, e - b + 1));
}

std::string ToUpperAscii(std::string_view text) {
    std::string out(text);
    // Bytes outside a to z stay as they are, so UTF-8 text keeps its length and its accented
    // letters keep their case.
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z')
            ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

uint32_t ModelFields::StartAddressValue() const {
    // The casts come before the shifts because a uint8_t would be promoted to int, where a shift
    // by 24 can reach the sign bit. Bytes 00 60 00 00 give 0x6000.
    return static_cast<uint32_t>(StartAddress[0]) | static_cast<uint32_t>(StartAddress[1]) << 8 |
           static_cast<uint32_t>(StartAddress[2]) << 16 |
           static_cast<uint32_t>(StartAddress[3]) << 24;
}

uint16_t ModelFields::DataLengthValue() const {
    // Bytes 80 1F give 0x1F80, or 8064.
    return static_cast<uint16_t>(DataLength[0] | DataLength[1] << 8);
}

ModelFields ParseModelRecord(std::string_view record) {
    // Columns are counted in characters, 1-based as in the record layout.
    auto field = [&](size_t column, size_t width) { return Utf8Substr(record, column - 1, width); };
    ModelFields f;
    f.Name = TrimBlanks(field(1, 10));
    f.RowScan = field(11, 1) == "R";
    f.MsbFirst = field(12, 1) == "T";
    // Eight fields of three digits take 24 columns: 13 to 36 for Font-A and 37 to 60 for Font-B.
    auto geometry = [&](size_t column) {
        FontGeometry g;
        size_t c = column;
        for (const auto& range : kGeometryRanges) {
            g.*range.field = LenientDecimal(field(c, 3));
            c += 3;
        }
        return g;
    };
    f.FontA = geometry(13);
    f.FontB = geometry(37);
    for (int i = 0; i < 4; ++i) // columns 61-62 hold the most significant byte
        f.StartAddress[3 - i] = static_cast<uint8_t>(LenientHex(field(61 + 2 * i, 2)));
    f.DataLength[1] = static_cast<uint8_t>(LenientHex(field(69, 2)));
    f.DataLength[0] = static_cast<uint8_t>(LenientHex(field(71, 2)));
    return f;
}

std::string FormatModelRecord(const ModelFields& f) {
    std::string name = Utf8Substr(f.Name, 0, 10);
    // The name was cut to ten characters above, so the unsigned difference cannot wrap round. It
    // is padded by characters, not bytes, to keep the later columns in place.
    name.append(10 - Utf8Length(name), ' ');
    std::string out = name;
    out += f.RowScan ? 'R' : 'C';
    out += f.MsbFirst ? 'T' : 'F';
    char buf[8];
    for (const FontGeometry* g : {&f.FontA, &f.FontB})
        for (const auto& range : kGeometryRanges) {
            // The remainder keeps a non-negative value to three digits, so 1012 is written as 012
            // and the columns do not shift.
            std::snprintf(buf, sizeof buf, "%03d", (g->*range.field) % 1000);
            out += buf;
        }
    for (int i = 3; i >= 0; --i) {
        std::snprintf(buf, sizeof buf, "%02X", f.StartAddress[i]);
        out += buf;
    }
    std::snprintf(buf, sizeof buf, "%02X%02X", f.DataLength[1], f.DataLength[0]);
    out += buf;
    return out;
}

namespace {
bool GeometryInRange(const FontGeometry& g) {
    for (const auto& range : kGeometryRanges) {
        int v = g.*range.field;
        if (v < range.low || v > range.high)
            return false;
    }
    return true;
}
} // namespace

bool ModelRecordIsValid(std::string_view record) {
    // The length is not tested here. Columns missing from a short record read as 0, which fails
    // the range test for Font-A.
    ModelFields f = ParseModelRecord(record);
    if (f.Name.empty())
        return false;
    if (!GeometryInRange(f.FontA))
        return false;
    // With a Font-B width of 0 the model has no such font and its other seven fields are not
    // looked at.
    if (f.FontB.SizeW != 0 && !GeometryInRange(f.FontB))
        return false;
    // The same limit on the top address byte as in ApplyModel; the two must stay in step, or a
    // valid record could not be applied.
    return f.StartAddress[3] <= 2;
}

} // namespace quillet
