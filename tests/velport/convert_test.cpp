// SPDX-License-Identifier: GPL-3.0-or-later
#include "velport/velport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(CHRVAL1, BytesBecomeWordsWithZeroHighByte) {
    const std::vector<uint8_t> bytes = {0x80, 0xFF, 0x00, 0x7F};
    // The fifth word is a guard: with a count of 4 it must keep 0xAAAA, which shows that nothing
    // is written past the count.
    std::vector<uint16_t> words(5, 0xAAAA);
    // The return value is the count minus one, the 0-based index of the last element converted, so
    // four bytes give 3.
    EXPECT_EQ(CHRVAL1(bytes.data(), words.data(), 4), 3);
    EXPECT_EQ(words, (std::vector<uint16_t>{128, 255, 0, 127, 0xAAAA}));
}

TEST(VALCHR1, WordsKeepTheirLowByte) {
    // High bytes are dropped without saturation: 0x1280 gives 0x80 and 0xFF01 gives 0x01, not
    // 0xFF.
    const std::vector<uint16_t> words = {0x1280, 0xFF01, 0x00FF, 0xABCD};
    std::vector<uint8_t> bytes(5, 0xEE);
    EXPECT_EQ(VALCHR1(words.data(), bytes.data(), 4), 3);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x80, 0x01, 0xFF, 0xCD, 0xEE}));
}

TEST(CHRVAL2, PairsOfBytesBecomeLittleEndianWords) {
    const std::vector<uint8_t> bytes = {0x34, 0x12, 0xFF, 0x80, 0x00, 0x01};
    std::vector<uint16_t> words(4, 0xAAAA);
    // The count is in words, not bytes: 3 reads all six input bytes and leaves the fourth word
    // alone.
    EXPECT_EQ(CHRVAL2(bytes.data(), words.data(), 3), 2);
    EXPECT_EQ(words, (std::vector<uint16_t>{0x1234, 0x80FF, 0x0100, 0xAAAA}));
}

TEST(VALCHR2, WordsBecomeLowThenHighByte) {
    const std::vector<uint16_t> words = {0x1234, 0x80FF};
    std::vector<uint8_t> bytes(5, 0xEE);
    // Two words fill four bytes, low byte first, so 0x1234 is stored as 0x34, 0x12 and the fifth
    // byte keeps its 0xEE.
    EXPECT_EQ(VALCHR2(words.data(), bytes.data(), 2), 1);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0x34, 0x12, 0xFF, 0x80, 0xEE}));
}

// Callers keep word arrays in byte buffers: no alignment is assumed.
TEST(Conversion, WordArraysAtOddAddresses) {
    // The 4-byte alignment makes buffer + 1 an odd address for certain; without it the array might
    // start at an odd address and the words would land on an even one.
    alignas(4) uint8_t buffer[16] = {};
    const uint8_t bytes[] = {0x11, 0x22, 0x33, 0x44};
    auto* words = reinterpret_cast<uint16_t*>(buffer + 1);
    EXPECT_EQ(CHRVAL2(bytes, words, 2), 1);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 6),
              (std::vector<uint8_t>{0x00, 0x11, 0x22, 0x33, 0x44, 0x00}));
    uint8_t back[4] = {};
    EXPECT_EQ(VALCHR2(words, back, 2), 1);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
    // Four words now cover buffer bytes 1 to 8, overwriting the earlier result; bytes 0 and 9 lie
    // just outside and must stay zero.
    EXPECT_EQ(CHRVAL1(bytes, words, 4), 3);
    EXPECT_EQ(std::vector<uint8_t>(buffer, buffer + 10),
              (std::vector<uint8_t>{0x00, 0x11, 0x00, 0x22, 0x00, 0x33, 0x00, 0x44, 0x00, 0x00}));
    EXPECT_EQ(VALCHR1(words, back, 4), 3);
    EXPECT_EQ(std::memcmp(back, bytes, 4), 0);
}

// Each conversion seen as bytes in, bytes out, so one table covers the count
// rules for all four.
struct Conversion {
    const char* name;
    // Untyped pointers give the four exports one signature. The lambdas in the table capture
    // nothing, so they convert to plain function pointers.
    int32_t (*call)(const void* in, void* out, int32_t count);
    size_t inSize;  // bytes per input element
    size_t outSize; // bytes per output element
    // Output bytes of element i, from the input bytes.
    void (*element)(const uint8_t* in, size_t i, uint8_t* out);
};

const Conversion kConversions[] = {
    {"CHRVAL1",
     [](const void* in, void* out, int32_t count) {
         return CHRVAL1(static_cast<const uint8_t*>(in), static_cast<uint16_t*>(out), count);
     },
     1, 2,
     [](const uint8_t* in, size_t i, uint8_t* out) {
         // The expected word is spelled out as bytes, low byte first, so this table holds for a
         // little-endian machine.
         out[0] = in[i];
         out[1] = 0;
     }},
    {"CHRVAL2",
     [](const void* in, void* out, int32_t count) {
         return CHRVAL2(static_cast<const uint8_t*>(in), static_cast<uint16_t*>(out), count);
     },
     2, 2,
     [](const uint8_t* in, size_t i, uint8_t* out) {
         out[0] = in[2 * i];
         out[1] = in[2 * i + 1];
     }},
    {"VALCHR1",
     [](const void* in, void* out, int32_t count) {
         return VALCHR1(static_cast<const uint16_t*>(in), static_cast<uint8_t*>(out), count);
     },
     2, 1, [](const uint8_t* in, size_t i, uint8_t* out) { out[0] = in[2 * i]; }},
    {"VALCHR2",
     [](const void* in, void* out, int32_t count) {
         return VALCHR2(static_cast<const uint16_t*>(in), static_cast<uint8_t*>(out), count);
     },
     2, 2,
     [](const uint8_t* in, size_t i, uint8_t* out) {
         out[0] = in[2 * i];
         out[1] = in[2 * i + 1];
     }},
};

// Only the low 16 bits of the count are used; -1 comes back for a count of 0.
// Counts above 32768 must convert every element in place for the two-byte
// conversions too (byte positions 2i past 65535 must not wrap).
TEST(Conversion, CountRules) {
    // elements is what the low 16 bits of count leave: 0x10003 gives 3, and -65534, which is
    // 0xFFFF0002, gives 2.
    struct Count {
        int32_t count;
        size_t elements;
    } const counts[] = {{0, 0},      {1, 1},         {5, 5},         {0x10000, 0},  {0x10003, 3},
                        {-65534, 2}, {32769, 32769}, {40000, 40000}, {65535, 65535}};
    for (const Conversion& conv : kConversions) {
        for (const Count& c : counts) {
            SCOPED_TRACE(std::string(conv.name) + " count " + std::to_string(c.count));
            // Spare elements on both sides of the call, counted in elements: 8 guard bytes for
            // one-byte output, 16 for two-byte output.
            constexpr size_t kTail = 8;
            std::vector<uint8_t> in((c.elements + kTail) * conv.inSize);
            for (size_t i = 0; i < in.size(); ++i) {
                // i * 7 alone repeats every 256 bytes; the second term shifts each block, so byte
                // 0 is 1 and byte 256 is 14.
                in[i] = static_cast<uint8_t>(i * 7 + (i >> 8) * 13 + 1);
            }
            std::vector<uint8_t> out((c.elements + kTail) * conv.outSize, 0xEE);
            const auto inBefore = in;
            // The cast comes before the subtraction so that 0 elements give -1 in signed
            // arithmetic.
            EXPECT_EQ(conv.call(in.data(), out.data(), c.count),
                      static_cast<int32_t>(c.elements) - 1);
            EXPECT_EQ(in, inBefore);
            uint8_t want[2];
            for (size_t i = 0; i < c.elements; ++i) {
                conv.element(in.data(), i, want);
                // A fatal check, because a broken conversion could otherwise report tens of
                // thousands of elements.
                ASSERT_EQ(std::memcmp(&out[i * conv.outSize], want, conv.outSize), 0)
                    << "element " << i;
            }
            for (size_t b = c.elements * conv.outSize; b < out.size(); ++b) {
                ASSERT_EQ(out[b], 0xEE) << "byte " << b << " written past the count";
            }
        }
    }
}

TEST(Conversion, TwoByteConversionsAreInverse) {
    for (int32_t count : {1, 1000, 32768, 65535}) {
        SCOPED_TRACE("count " + std::to_string(count));
        std::vector<uint16_t> words(count);
        for (int32_t i = 0; i < count; ++i) {
            // The factor is odd, so the low 16 bits differ for every i below 65536: 0, 1 and 2
            // give 17, 40520 and 15487. The unsigned constants make any overflow wrap in a defined
            // way.
            words[i] = static_cast<uint16_t>(i * 40503u + 17u);
        }
        std::vector<uint8_t> bytes(2 * static_cast<size_t>(count));
        std::vector<uint16_t> back(count, 0);
        EXPECT_EQ(VALCHR2(words.data(), bytes.data(), count), count - 1);
        EXPECT_EQ(CHRVAL2(bytes.data(), back.data(), count), count - 1);
        EXPECT_EQ(back, words);
    }
}

} // namespace
