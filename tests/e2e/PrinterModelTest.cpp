// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated printer's command parser: what a test can trust about it.
#include "PrinterModel.h"

#include "base/Program.h"

#include <array>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The model takes one byte at a time and keeps its place in a command between calls, so a command
// may be split over several feeds.
void Feed(vprinter::PrinterModel& m, const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes)
        m.Feed(b);
}

// Copies the waiting answer and then empties the queue, so that the next call returns only what
// was answered since.
std::vector<uint8_t> Answer(vprinter::PrinterModel& m) {
    std::vector<uint8_t> a(m.Answer().begin(), m.Answer().end());
    m.Answer().clear();
    return a;
}

TEST(PrinterModel, WritesAndReadsBackWithBothCommandPairs) {
    for (uint8_t write : {0x31, 0x33}) {
        vprinter::PrinterModel m;
        // After the function byte come m, the address in four bytes and the length in two, low
        // byte first: 10 20 01 00 is 12010h and 03 00 is three bytes.
        Feed(m, {0x1C, 0x67, write, 0x00, 0x10, 0x20, 0x01, 0x00, 0x03, 0x00, 0xAA, 0xBB, 0xCC});
        EXPECT_EQ(m.Nv()[0x12010], 0xAA);
        EXPECT_EQ(m.Nv()[0x12012], 0xCC);
        // The read function is the write function plus one. It starts a byte before the written
        // stretch and ends a byte after it, so the untouched neighbours must show as 00h inside
        // the 5Fh ... 00h frame.
        Feed(m, {0x1C, 0x67, static_cast<uint8_t>(write + 1), 0x00, 0x0F, 0x20, 0x01, 0x00, 0x05,
                 0x00});
        EXPECT_EQ(Answer(m), (std::vector<uint8_t>{0x5F, 0x00, 0xAA, 0xBB, 0xCC, 0x00, 0x00}));
    }
}

TEST(PrinterModel, ABrokenPrefixStartsOverAndOddCommandsAreIgnored) {
    vprinter::PrinterModel m;
    // 1C 1C 67: the second FS starts the command; 1B 1C: ESC then FS.
    Feed(m, {0x41, 0x1C, 0x1C, 0x67, 0x33, 0x00, 0x00, 0x01, 0x00, 0x00, 0x01, 0x00, 0x7E});
    EXPECT_EQ(m.Nv()[0x100], 0x7E);
    Feed(m, {0x1B, 0x1C, 0x67, 0x33, 0x00, 0x01, 0x01, 0x00, 0x00, 0x01, 0x00, 0x7F});
    EXPECT_EQ(m.Nv()[0x101], 0x7F);
    // m other than 0, or an unknown function: nothing is written.
    Feed(m, {0x1C, 0x67, 0x33, 0x01, 0x02, 0x01, 0x00, 0x00, 0x01, 0x00, 0x55});
    Feed(m, {0x1C, 0x67, 0x35, 0x00, 0x02, 0x01, 0x00, 0x00, 0x01, 0x00, 0x55});
    // Both ignored commands aimed at 102h. The count below stays at the two writes that were
    // carried out.
    EXPECT_EQ(m.Nv()[0x102], 0x00);
    EXPECT_EQ(m.writeCommands, 2u);
}

TEST(PrinterModel, WritesBeyondTheMemoryAreCountedNotStored) {
    vprinter::PrinterModel m(0x100);
    // The last cell is FFh: 11h lands there, while 22h would belong at 100h and is only counted.
    Feed(m, {0x1C, 0x67, 0x33, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x02, 0x00, 0x11, 0x22});
    EXPECT_EQ(m.Nv()[0xFF], 0x11);
    EXPECT_EQ(m.lostBytes, 1u);
    // A read outside the memory still gets a frame of full length, with 00h in place of the
    // missing byte.
    Feed(m, {0x1C, 0x67, 0x34, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x00});
    EXPECT_EQ(Answer(m), (std::vector<uint8_t>{0x5F, 0x00, 0x00}));
}

TEST(PrinterModel, ClearNeedsTheExactParameterBlockAndSilenceMeansNoAnswer) {
    vprinter::PrinterModel m;
    m.Nv()[5] = 9;
    std::vector<uint8_t> clear{0x1B, 0x5A};
    clear.insert(clear.end(), vprinter::kDefaultClearBlock.begin(),
                 vprinter::kDefaultClearBlock.end());
    // Index 2 is the first byte of the block, after ESC Z. Flipping the same bit again further
    // down restores it.
    clear[2] ^= 0x80;
    Feed(m, clear);
    EXPECT_EQ(m.Nv()[5], 9);
    EXPECT_EQ(m.refusedClears, 1u);
    clear[2] ^= 0x80;
    Feed(m, clear);
    EXPECT_EQ(m.Nv()[5], 0);
    EXPECT_EQ(m.clearCommands, 1u);

    // Silence holds back the answer only; the command is still parsed and counted.
    m.silent = true;
    Feed(m, {0x1C, 0x67, 0x32, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
    EXPECT_TRUE(m.Answer().empty());
    EXPECT_EQ(m.readCommands, 1u);
}

} // namespace

namespace {

// The block of the printer family, as its manual prints it; the program's
// default is held separately and must be the same bytes.
const std::vector<uint8_t> kFamilyClearBlock{0x4E, 0x56, 0x55, 0x53, 0x45, 0x52, 0x2D,
                                             0x43, 0x4C, 0x45, 0x41, 0x52, 0x00, 0x01,
                                             0x00, 0x00, 0xA5, 0x5A, 0xC3, 0x3C};

TEST(PrinterModel, DefaultClearBlockIsTheFamilysAndAnotherCanBeExpected) {
    EXPECT_EQ(std::vector<uint8_t>(vprinter::kDefaultClearBlock.begin(),
                                   vprinter::kDefaultClearBlock.end()),
              kFamilyClearBlock);
    EXPECT_EQ(std::vector<uint8_t>(quillet::kDefaultNvClearParameter.begin(),
                                   quillet::kDefaultNvClearParameter.end()),
              kFamilyClearBlock);

    // Forty hex digits in either case make the twenty bytes.
    std::array<uint8_t, 20> other{};
    ASSERT_TRUE(vprinter::ParseClearBlock("00112233445566778899aabbccddeeffA0B1C2D3", other));
    EXPECT_EQ(other[10], 0xAA);
    EXPECT_EQ(other[19], 0xD3);
    vprinter::PrinterModel m;
    m.clearBlock = other;
    m.Nv()[7] = 1;
    std::vector<uint8_t> clear{0x1B, 0x5A};
    clear.insert(clear.end(), kFamilyClearBlock.begin(), kFamilyClearBlock.end());
    Feed(m, clear);
    EXPECT_EQ(m.Nv()[7], 1);
    EXPECT_EQ(m.refusedClears, 1u);
    // Keeps ESC Z and drops the family's block, which this model now refuses.
    clear.resize(2);
    clear.insert(clear.end(), other.begin(), other.end());
    Feed(m, clear);
    EXPECT_EQ(m.Nv()[7], 0);

    // One digit short, a character that is no hex digit, nothing at all, and a trailing space: a
    // refused text must leave the output array as it was.
    for (const char* bad :
         {"00112233445566778899AABBCCDDEEFFA0B1C2D", "00112233445566778899AABBCCDDEEFFA0B1C2DG", "",
          "00112233445566778899AABBCCDDEEFFA0B1C2D3 "}) {
        std::array<uint8_t, 20> kept = other;
        EXPECT_FALSE(vprinter::ParseClearBlock(bad, kept)) << bad;
        EXPECT_EQ(kept, other);
    }
}

TEST(PrinterModel, AByteThatIsNoFunctionAfterFsGStartsAfresh) {
    vprinter::PrinterModel m;
    // FS g FS g 3 ...: the second FS begins the command.
    Feed(m, {0x1C, 0x67, 0x1C, 0x67, 0x33, 0x00, 0x00, 0x02, 0x00, 0x00, 0x01, 0x00, 0x5A});
    EXPECT_EQ(m.Nv()[0x200], 0x5A);
    // FS g ESC Z <block>: the clear still counts.
    m.Nv()[0x300] = 4;
    std::vector<uint8_t> clear{0x1C, 0x67, 0x1B, 0x5A};
    clear.insert(clear.end(), kFamilyClearBlock.begin(), kFamilyClearBlock.end());
    Feed(m, clear);
    EXPECT_EQ(m.clearCommands, 1u);
    EXPECT_EQ(m.Nv()[0x300], 0);
    // Bytes of abandoned prefixes count too: 13 in the first feed, then 2 + 2 + 20 in the second.
    EXPECT_EQ(m.bytesReceived, 13u + 24u);
}

TEST(PrinterModel, AWriteRunningPastTheTopOfTheAddressSpaceNeverWrapsToZero) {
    vprinter::PrinterModel m(0x100);
    // Added up in 32 bits, the second and third byte would land at 0 and 1.
    Feed(m, {0x1C, 0x67, 0x33, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x11, 0x22, 0x33});
    EXPECT_EQ(m.Nv(), std::vector<uint8_t>(0x100, 0));
    EXPECT_EQ(m.lostBytes, 3u);
}

TEST(PrinterModel, AnswersNobodyReadsAreBounded) {
    vprinter::PrinterModel m;
    for (int i = 0; i < 4; ++i)
        Feed(m, {0x1C, 0x67, 0x34, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF});
    // Each answer is FFFFh data bytes plus two for the frame, 65537 in all. What exceeds the limit
    // is dropped and counted, and the command itself still counts as a read.
    EXPECT_EQ(m.Answer().size(), vprinter::kAnswerQueueLimit);
    EXPECT_EQ(m.droppedAnswerBytes, 4u * 65537u - vprinter::kAnswerQueueLimit);
    EXPECT_EQ(m.readCommands, 4u);
    // What has been read makes room again.
    m.Answer().clear();
    Feed(m, {0x1C, 0x67, 0x34, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00});
    EXPECT_EQ(m.Answer().size(), 3u);
}

} // namespace
