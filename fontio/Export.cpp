// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/Export.h"

#include "base/Files.h"
#include "base/Program.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/BdfFont.h"
#include "fontio/PngSheet.h"

namespace quillet::fontio {

namespace {

bool EndsWithCgh(const std::string& path) {
    return HasHexFontEnding(FileNameOf(path));
}

} // namespace

std::string MapPathFor(const std::string& fontFilePath) {
    return (EndsWithCgh(fontFilePath) ? fontFilePath.substr(0, fontFilePath.size() - 4)
                                      : fontFilePath) +
           ".map";
}

bool ReadCodeMapBeside(const std::string& fontFilePath, CodeMapBeside& map, std::string& error) {
    map = {};
    if (!EndsWithCgh(fontFilePath))
        return true;
    std::string text;
    if (!ReadWholeFile(MapPathFor(fontFilePath), text))
        return true;
    map.path = MapPathFor(fontFilePath);
    if (!ParseCodeMap(text, map.codes, error)) {
        error = map.path + ": " + error;
        return false;
    }
    return true;
}

bool MakeExport(const Program& p, ExportFormat format, const std::vector<int>& fonts,
                const std::string& source, const CodeMapBeside& map, std::string& bytes,
                std::string& summary, std::string& error) {
    if (fonts.empty()) {
        error = "no font to export";
        return false;
    }
    if (format == ExportFormat::Png) {
        const GreyImage sheet = DrawSheet(p, fonts);
        if (!EncodePng(sheet, bytes, error))
            return false;
        summary = "a sheet of " + std::to_string(sheet.width) + " x " +
                  std::to_string(sheet.height) + " pixels";
        return true;
    }
    bytes = BdfFontText(p, fonts[0], source, map.codes);
    const FontGeometry& g = p.Geometry(fonts[0]);
    const std::string dots = std::to_string(g.SizeW) + " x " + std::to_string(g.SizeH) + " dots";
    summary = std::string("Font-") + (fonts[0] == 0 ? "A" : "B") + ", " +
              (map.codes.empty() ? "128 glyphs of " + dots
                                 : dots + ", the Unicode characters of " + map.path);
    return true;
}

} // namespace quillet::fontio
