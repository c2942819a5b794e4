#pragma once
// Hex font files (*.cgh): comment lines, then one glyph line per code 80h..FFh
// holding the current font's byte image in the file layout.
#include "app/Host.h"

#include <string>
#include <string_view>

namespace quillet {

struct Program;

// LoadFontFile's origin for a path chosen in the open dialog; 0..4 name a career item.
inline constexpr int kFromOpenDialog = 99;

// Reads the glyph lines of a hex font file into the current font; on success
// records the file in the career list, on failure shows the file error.
bool LoadFontFile(Program& program, Host& host, const std::string& path, int origin);

// Stores the glyph lines of a file's text, taken by position, into slots
// 0..127 of the current font; returns the number of slots filled.
int StoreGlyphLines(Program& program, std::string_view content);

enum class SaveResult { Saved, Cancelled, Failed };

// Asks for the comments, then writes the current font to CurrentFilePath.
SaveResult SaveFontFile(Program& program, Host& host);

// The whole file text for a header (as DlgSave builds it) and the current font.
std::string FontFileText(const Program& program, const std::string& header);

void MnuFileOpen_Click(Program& program, Host& host);
void MnuFileSave_Click(Program& program, Host& host);
void MnuFileSaveNew_Click(Program& program, Host& host);
void MnuCareer_Click(Program& program, Host& host, int index);

} // namespace quillet
