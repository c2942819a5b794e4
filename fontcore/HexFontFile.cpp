#include "fontcore/HexFontFile.h"

#include "app/Career.h"
#include "app/Cells.h"
#include "app/Files.h"
#include "app/Program.h"
#include "app/Status.h"
#include "fontcore/DlgSave.h"
#include "fontcore/FontData.h"
#include "fontcore/GlyphImage.h"
#include "fontcore/Model.h"

#include <algorithm>
#include <vector>

namespace quillet {

namespace {

constexpr const char* kFilter = "*.cgh (Hex Font File)|*.cgh";
constexpr int kGlyphCount = 128;

bool HasHexFontExtension(const std::string& name) {
    return name.size() > 4 && ToUpperAscii(name.substr(name.size() - 4)) == ".CGH";
}

// The name without its last four characters, as the file name label shows it.
std::string LabelOf(const std::string& name) {
    const size_t length = Utf8Length(name);
    return Utf8Substr(name, 0, length > 4 ? length - 4 : 0);
}

// Dots of one byte in dot order for the model's bit order.
void AppendDots(std::string& dots, uint8_t v, bool msbFirst) {
    for (int i = 0; i < 8; ++i) {
        const int shift = msbFirst ? 7 - i : i;
        dots += ((v >> shift) & 1) ? '1' : '0';
    }
}

std::string FitTo(std::string text, size_t length) {
    text.resize(length, '0');
    return text;
}

void StoreRow(Program& p, int slot, int row, const std::string& dots) {
    std::string& target = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row)];
    if (target.size() < 2 * kFontCols)
        target.resize(2 * kFontCols, '0');
    target.replace(static_cast<size_t>(p.CurrentFont) * kFontCols, kFontCols,
                   FitTo(dots, kFontCols));
}

// The inverse of the byte image for the current font, cut to the font's cell:
// column scan clears the dots below SizeH; row scan fills rows 1..BytesRowH.
void DecodeGlyph(Program& p, int slot, std::string_view hex) {
    const FontGeometry& g = p.Geometry(p.CurrentFont);
    if (!p.RowScanFlag) {
        const int columns = std::clamp(g.BytesColW, 0, kFontCols);
        const int perColumn = std::max(g.BytesColH, 0);
        std::vector<std::string> rows(kFontRows);
        for (int c = 0; c < columns; ++c) {
            std::string dots;
            for (int b = 0; b < perColumn; ++b)
                AppendDots(dots, HexByteAt(hex, static_cast<size_t>(c * perColumn + b)),
                           p.MsbFirst);
            dots.resize(
                std::min(dots.size(), static_cast<size_t>(std::clamp(g.SizeH, 0, kFontRows))));
            dots = FitTo(dots, kFontRows);
            for (int r = 0; r < kFontRows; ++r)
                rows[static_cast<size_t>(r)] += dots[static_cast<size_t>(r)];
        }
        for (int r = 0; r < kFontRows; ++r)
            StoreRow(p, slot, r + 1, rows[static_cast<size_t>(r)]);
    } else {
        const int rowsSent = std::clamp(g.BytesRowH, 0, kFontRows);
        const int perRow = std::max(g.BytesRowW, 0);
        for (int r = 0; r < rowsSent; ++r) {
            std::string dots;
            for (int b = 0; b < perRow; ++b)
                AppendDots(dots, HexByteAt(hex, static_cast<size_t>(r * perRow + b)), p.MsbFirst);
            dots.resize(
                std::min(dots.size(), static_cast<size_t>(std::clamp(g.SizeW, 0, kFontCols))));
            StoreRow(p, slot, r + 1, dots);
        }
    }
    p.SetEditMark(slot, p.CurrentFont, '0');
}

void FileError(Program& p, Host& host) {
    host.MessageBox({"File is not found or failed to load the font data.", "File Error!!",
                     MsgIcon::Warning, MsgButtons::Ok, MsgAnswer::Ok});
    p.CurrentFilePath.clear();
    p.Main.LblFileName.text = "- - -";
}

} // namespace

int StoreGlyphLines(Program& p, std::string_view content) {
    const size_t digits = 2 * static_cast<size_t>(std::max(p.BytesW * p.BytesH, 0));
    int slot = 0;
    size_t start = 0;
    while (slot < kGlyphCount && start < content.size()) {
        p.Main.progressWidth = 2 * slot;
        size_t end = content.find('\n', start);
        if (end == std::string_view::npos)
            end = content.size();
        std::string_view line = content.substr(start, end - start);
        start = end + 1;

        line = line.substr(0, line.find(';'));
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        const std::string text = ToUpperAscii(TrimBlanks(line));
        if (text.compare(0, 3, "HD ") != 0 || Utf8Length(text) <= 4)
            continue;
        std::string hex = TrimBlanks(std::string_view(text).substr(3));
        hex.resize(digits, '0');
        DecodeGlyph(p, slot, hex);
        ++slot;
    }
    return slot;
}

bool LoadFontFile(Program& p, Host& host, const std::string& path, int origin) {
    p.CurrentFilePath = path;
    const std::string name = FileNameOf(path);
    if (!HasHexFontExtension(name)) {
        FileError(p, host);
        return false;
    }
    p.Main.LblFileName.text = LabelOf(name);

    std::string content;
    if (!ReadWholeFile(path, content)) {
        FileError(p, host);
        return false;
    }
    p.Main.progressWidth = 0;
    p.Main.progressVisible = true;
    StoreGlyphLines(p, content);

    host.SetHourglass(true);
    RedrawAllCells(p, host);
    host.SetHourglass(false);
    p.Main.Menu("MnuFileSave").enabled = true;
    p.Main.Menu("MnuSetModel").enabled = false;

    UpdateCareer(p, origin == kFromOpenDialog ? kNewCareerPath : origin);
    return true;
}

std::string FontFileText(const Program& p, const std::string& header) {
    const ByteLayout layout = FileLayout(p);
    std::string out = header + kCrLf;
    for (int slot = 0; slot < kGlyphCount; ++slot) {
        const std::string code = CodeLabel(slot);
        if (slot % 16 == 0)
            out += "; ===== " + code + " =====" + kCrLf;
        out += "HD " + GlyphImage(p, slot, layout) + "  ;" + code + kCrLf;
    }
    return out;
}

SaveResult SaveFontFile(Program& p, Host& host) {
    p.DialogText = std::string("Selected font is stored in the following file name.") + kCrLf +
                   "Storing font data?" + kCrLf + kCrLf + "Filename: " + p.CurrentFilePath;
    DlgSave dialog(p);
    host.RunModal(dialog);
    if (dialog.Cancelled)
        return SaveResult::Cancelled;

    ShowStatus(p, host, "Font data is in converting...");
    host.SetHourglass(true);
    p.Main.progressWidth = 0;
    p.Main.progressVisible = true;
    const ByteLayout layout = FileLayout(p);
    for (int slot = 0; slot < kGlyphCount; ++slot) {
        p.Main.progressWidth = 2 * slot;
        // Row 0 keeps the marks followed by the image as scratch.
        std::string& row0 = p.FontData[static_cast<size_t>(slot)][0];
        const std::string marks = FitTo(row0.substr(0, 2), 2);
        row0 = marks + GlyphImage(p, slot, layout);
    }
    WaitMs(host, 1000);
    p.Main.progressWidth = 0;
    ShowStatus(p, host, "Now saving...");
    WaitMs(host, 500);

    for (int slot = 0; slot < kGlyphCount; ++slot)
        p.Main.progressWidth = 2 * slot;
    const std::string text = FontFileText(p, dialog.FontFileHeader);
    WaitMs(host, 1000);
    // The old file stays whole until the new one is completely written.
    const bool written = !p.CurrentFilePath.empty() && WriteFileAtomically(p.CurrentFilePath, text);
    if (!written)
        host.MessageBox({"It failed to store the font data.", "Error!!", MsgIcon::Warning,
                         MsgButtons::Ok, MsgAnswer::Ok});

    p.Main.progressVisible = false;
    host.SetHourglass(false);
    return written ? SaveResult::Saved : SaveResult::Failed;
}

void MnuFileOpen_Click(Program& p, Host& host) {
    FileDialogRequest request;
    request.title = "Read font data";
    request.filter = kFilter;
    request.mustExist = true;
    const FileDialogResult chosen = host.OpenFileDialog(request);
    if (!chosen.accepted || Utf8Length(chosen.name) <= 4)
        return;
    p.DialogText = chosen.path;
    LoadFontFile(p, host, chosen.path, kFromOpenDialog);
}

void MnuFileSave_Click(Program& p, Host& host) {
    SaveFontFile(p, host);
}

void MnuFileSaveNew_Click(Program& p, Host& host) {
    FileDialogRequest request;
    request.title = std::string("Save font data (Font-") + (p.CurrentFont == 0 ? "A" : "B") + ")";
    request.filter = kFilter;
    request.confirmOverwrite = true;
    const FileDialogResult chosen = host.SaveFileDialog(request);
    const std::string name = chosen.accepted ? chosen.name : std::string();
    if (Utf8Length(name) <= 4) {
        ShowStatus(p, host, "Cancel saving data.");
        return;
    }
    p.CurrentFilePath = chosen.path;
    const SaveResult result = SaveFontFile(p, host);
    ShowStatus(p, host, "");
    if (result != SaveResult::Saved)
        return;
    p.Main.LblFileName.text = LabelOf(name);
    UpdateCareer(p, kNewCareerPath);
}

void MnuCareer_Click(Program& p, Host& host, int index) {
    if (index < 0 || index > 4)
        return;
    const std::string path = p.CareerList[static_cast<size_t>(index)];
    LoadFontFile(p, host, path, index);
}

} // namespace quillet
