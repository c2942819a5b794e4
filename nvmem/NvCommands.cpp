// SPDX-License-Identifier: GPL-3.0-or-later
#include "nvmem/NvCommands.h"

#include "base/Program.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/Model.h"

#include <cctype>
#include <vector>

namespace quillet {

namespace {

// Commands are built as hex text, two digits per byte, so they can be joined with glyph images and
// parameter text.
std::string Hex(std::initializer_list<uint8_t> bytes) {
    const std::vector<uint8_t> v(bytes);
    return HexText(v.data(), v.size());
}

} // namespace

bool OldCommands(const Program& program) {
    return program.CommandVariant == CommandPair::Old;
}

int GlyphBytes(const Program& program, int font) {
    const FontGeometry& g = program.Geometry(font);
    // The mask keeps the count in the single length byte that ReadCommand sends: 12 x 3 gives 36,
    // while a product of 256 would wrap to 0.
    return (g.BytesColW * g.BytesColH) & 0xFF;
}

uint32_t StartAddressOf(const Program& program) {
    const auto& a = program.StartAddress;
    // Each byte is widened before its shift, so a high byte of 80h or more does not run into the
    // sign bit of an int. The bytes 00 10 02 00 give 00021000h.
    return uint32_t{a[0]} | uint32_t{a[1]} << 8 | uint32_t{a[2]} << 16 | uint32_t{a[3]} << 24;
}

std::string WriteHeader(const Program& program) {
    const auto& a = program.StartAddress;
    const auto& n = program.DataLength;
    // The function byte is an ASCII digit: 31h is "1" and 33h is "3".
    const uint8_t function = OldCommands(program) ? 0x31 : 0x33;
    return Hex({0x1C, 0x67, function, 0x00, a[0], a[1], a[2], a[3], n[0], n[1]});
}

std::string ReadCommand(bool oldCommands, uint32_t address, int glyphBytes) {
    const uint8_t function = oldCommands ? 0x32 : 0x34;
    // Each cast keeps the low eight bits of the shifted address, so 00021080h goes out as 80 10 02
    // 00. The length's high byte can be 00h because GlyphBytes does not exceed 255.
    return Hex({0x1C, 0x67, function, 0x00, static_cast<uint8_t>(address),
                static_cast<uint8_t>(address >> 8), static_cast<uint8_t>(address >> 16),
                static_cast<uint8_t>(address >> 24), static_cast<uint8_t>(glyphBytes), 0x00});
}

std::string ClearCommand(const Program& program) {
    return HexText(kNvClearCommand.data(), kNvClearCommand.size()) +
           ClearParameterText(program.NvClearParameter);
}

std::string GlyphTransferImage(const Program& program, int slot, int font) {
    // AnswerImage sizes its text by the same DownloadLayout. The two must stay in step, since
    // CompareAnswer compares them as plain text.
    return GlyphImage(program, slot, DownloadLayout(program, font));
}

namespace {

// The glyph image an answer carries, or nothing when the answer is refused:
// not framed by 5Fh ... 00h, or longer than one frame (the bytes of two
// answers, or of one the printer sent late, are never taken for a glyph).
std::optional<std::string> AnswerImage(const Program& program, int font, std::string_view answer) {
    // Counted in hex digits: a glyph of 36 bytes makes a frame of 38 bytes, or 76 digits.
    const size_t frame = 2 * (static_cast<size_t>(GlyphBytes(program, font)) + 2);
    // The minimum of four digits comes first because it keeps the substr calls in range and the
    // two frame bytes apart. "5F00" alone passes and stands for a glyph of zeros.
    const bool framed = answer.size() >= 4 && answer.size() <= frame &&
                        answer.substr(0, 2) == "5F" && answer.substr(answer.size() - 2) == "00";
    if (!framed)
        return std::nullopt;
    // Bytes the printer left out read as 0: the padding of the image text.
    std::string image(answer.substr(2, answer.size() - 4));
    // With 36 image bytes, the answer 5F FF 00 becomes FF followed by 35 zero bytes.
    image.resize(2 * static_cast<size_t>(DownloadLayout(program, font).ByteCount()), '0');
    // Letter case must not make equal images differ in the text comparison.
    for (char& c : image)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return image;
}

} // namespace

ReadBack CompareAnswer(const Program& program, int slot, int font, std::string_view answer) {
    const std::optional<std::string> image = AnswerImage(program, font, answer);
    if (!image)
        return ReadBack::NotRead;
    return *image == GlyphTransferImage(program, slot, font) ? ReadBack::Same : ReadBack::Differs;
}

bool ConvertAnswer(Program& program, int slot, int font, std::string_view answer) {
    const std::optional<std::string> accepted = AnswerImage(program, font, answer);
    if (!accepted) {
        // A refusal returns before ModifiedFlag is touched, as no dot has changed.
        program.SetEditMark(slot, font, '0');
        return false;
    }
    const ByteLayout layout = DownloadLayout(program, font);
    const std::string& image = *accepted;
    const DotGrid dots = GlyphFromImage(image, layout);
    // Both fonts share one row string: font 0 begins at column 0 and font 1 at kFontCols.
    const size_t offset = static_cast<size_t>(font) * kFontCols;
    for (int row = 0; row < kFontRows; ++row) {
        // Dot rows start at element 1 of the slot's data; element 0 is not touched here.
        std::string& text = program.FontData[static_cast<size_t>(slot)][row + 1];
        for (int col = 0; col < kFontCols; ++col) {
            const int8_t dot = dots[static_cast<size_t>(row)][static_cast<size_t>(col)];
            // A negative dot has no value to store, so the cell keeps what it had.
            if (dot < 0)
                continue;
            // The row grows only as far as needed. Writing font 1 into an empty row fills the
            // columns before it with '0'.
            if (text.size() < offset + col + 1)
                text.resize(offset + col + 1, '0');
            text[offset + col] = dot ? '1' : '0';
        }
    }
    program.SetEditMark(slot, font, '1');
    program.ModifiedFlag = true;
    return true;
}

std::string ClearParameterText(const std::array<uint8_t, 20>& block) {
    return HexText(block.data(), block.size());
}

std::optional<std::array<uint8_t, 20>> ParseClearParameter(std::string_view text) {
    std::array<uint8_t, 20> block{};
    // The exact length is checked first, which keeps both indexes in the loop within the text.
    if (text.size() != 2 * block.size())
        return std::nullopt;
    for (size_t i = 0; i < block.size(); ++i) {
        const int high = HexDigitValue(text[2 * i]);
        const int low = HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // The digits "1B" give 1 and 11, joined as 1 << 4 | 11 = 27.
        block[i] = static_cast<uint8_t>(high << 4 | low);
    }
    return block;
}

} // namespace quillet
