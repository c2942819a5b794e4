// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The printer's NV user memory commands and the conversion of its answers:
// write FS g 1/3, read FS g 2/4 (each with a 4-byte address and a 2-byte
// length, low byte first) and clear ESC Z with its parameter block.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace quillet {

struct Program;

inline constexpr std::array<uint8_t, 2> kNvClearCommand{0x1B, 0x5A};

// An answer is 5Fh, at most 255 glyph bytes and 00h.
inline constexpr size_t kLongestAnswer = 2 + 255;

// The command pair in use: the tick of Set > "&Old Version" (FS g 1/2),
// otherwise FS g 3/4.
bool OldCommands(const Program& program);

// Bytes one glyph of a font takes in NV memory: BytesColW x BytesColH,
// an 8-bit count.
int GlyphBytes(const Program& program, int font);

// The model's start address as a number.
uint32_t StartAddressOf(const Program& program);

// FS g 1|3 0, the start address and the data length, low bytes first.
std::string WriteHeader(const Program& program);
// FS g 2|4 0, the address, the glyph's byte count and 00h.
std::string ReadCommand(bool oldCommands, uint32_t address, int glyphBytes);
// ESC Z and the parameter block, whatever the command pair.
std::string ClearCommand(const Program& program);

// The image NV memory holds for one glyph: column scan, top dot in bit 7,
// the font's own BytesColW x BytesColH, as hex text.
std::string GlyphTransferImage(const Program& program, int slot, int font);

// Takes a printer's answer into the glyph of `slot` in `font`: an answer
// that starts with 5Fh, ends with 00h and is no longer than one frame (5Fh,
// the glyph's bytes, 00h) sets the dots from the bytes between (missing bytes
// count as 0) and the EditMark; any other leaves the dots and clears the
// EditMark. Returns whether the answer was accepted.
bool ConvertAnswer(Program& program, int slot, int font, std::string_view answer);

// What an answer says of the glyph a cell holds, the cell left unchanged:
// the same image, another, or an answer ConvertAnswer would refuse.
enum class ReadBack { Same, Differs, NotRead };
ReadBack CompareAnswer(const Program& program, int slot, int font, std::string_view answer);

// The clear block as the settings file writes it (40 upper-case hex digits)
// and its strict reading (exactly 40 digits, either case).
std::string ClearParameterText(const std::array<uint8_t, 20>& block);
std::optional<std::array<uint8_t, 20>> ParseClearParameter(std::string_view text);

} // namespace quillet
