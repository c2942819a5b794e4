// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printer models: the 72-character model record and its fields.
#include "base/FontGeometry.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quillet {

struct ModelFields {
    std::string Name; // trimmed of blanks
    bool RowScan = false;
    bool MsbFirst = false;
    FontGeometry FontA, FontB;
    // a1 least significant, as the NV commands send them
    std::array<uint8_t, 4> StartAddress{};
    // low byte first
    std::array<uint8_t, 2> DataLength{};

    uint32_t StartAddressValue() const;
    uint16_t DataLengthValue() const;
};

inline constexpr std::string_view kStandardRecord =
    "Standard  CT012024010021012003002024009024007021009003002024000060001F80";
inline constexpr int kModelRecordLength = 72;

// Lenient readings: blanks are skipped, reading stops at the first other
// character that is not a digit, no digits read as 0.
int LenientDecimal(std::string_view text);
int LenientHex(std::string_view text);

// Records are counted in characters, not bytes, so that a model name with
// non-ASCII letters still makes a 72-character record.
size_t Utf8Length(std::string_view text);
std::string Utf8Substr(std::string_view text, size_t firstChar, size_t count);

std::string TrimBlanks(std::string_view text);
// Word `index` of a list of words `width` characters each, blanks trimmed;
// out of range gives "".
std::string WordOfList(std::string_view words, int width, int index);
std::string ToUpperAscii(std::string_view text);
// The value of one hexadecimal digit (either case), or -1.
int HexDigitValue(char c);

ModelFields ParseModelRecord(std::string_view record);
std::string FormatModelRecord(const ModelFields& fields);
bool ModelRecordIsValid(std::string_view record);

// Range checks shared by the validity test and ApplyModel, in record order.
struct GeometryRange {
    int FontGeometry::*field;
    int low, high;
};
extern const std::array<GeometryRange, 8> kGeometryRanges;

} // namespace quillet
