// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/Export.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Tr.h"
#include "fontcore/HexFontFile.h"
#include "fontcore/Model.h"
#include "fontio/BdfFont.h"
#include "fontio/PngSheet.h"

namespace quillet::fontio {

namespace {

// Prepares glyph sets for other programs, as a PNG sheet or a BDF font, and finds the code map
// that belongs to a font file. ReadCodeMapBeside fills a CodeMapBeside from the path MapPathFor
// gives, and MakeExport takes that map to choose the kind of BDF font. The result is bytes and a
// summary in strings; writing them out is left to the caller.
bool EndsWithCgh(const std::string& path) {
    return HasHexFontEnding(FileNameOf(path));
}

} // namespace

// "OUT.cgh" becomes "OUT.map"; a path without that ending keeps its whole name and gets ".map"
// added.
std::string MapPathFor(const std::string& fontFilePath) {
    return (EndsWithCgh(fontFilePath) ? fontFilePath.substr(0, fontFilePath.size() - 4)
                                      : fontFilePath) +
           ".map";
}

// A missing or unreadable map is not an error: the result is true and `map` stays empty.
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
    // The BDF branch below reads fonts[0], so an empty list has to stop here.
    if (fonts.empty()) {
        error = Tr("no font to export");
        return false;
    }
    if (format == ExportFormat::Png) {
        const GreyImage sheet = DrawSheet(p, fonts);
        if (!EncodePng(sheet, bytes, error))
            return false;
        summary = Fmt(Tr("a sheet of %1 x %2 pixels"), Num(sheet.width), Num(sheet.height));
        return true;
    }
    bytes = BdfFontText(p, fonts[0], source, map.codes);
    const FontGeometry& g = p.Geometry(fonts[0]);
    const std::string font = std::string("Font-") + (fonts[0] == 0 ? "A" : "B");
    // Tests the codes and not the path, as BdfFontText does: a map file of comments alone has a
    // path but still gives the font of 128 glyphs.
    if (map.codes.empty())
        // TRANSLATORS: %1 is Font-A or Font-B, %2 x %3 the glyphs' dots across and down.
        summary = Fmt(Tr("%1, 128 glyphs of %2 x %3 dots"), font, Num(g.SizeW), Num(g.SizeH));
    else
        // TRANSLATORS: %1 is Font-A or Font-B, %2 x %3 the glyphs' dots, %4 a file.
        summary = Fmt(Tr("%1, %2 x %3 dots, the Unicode characters of %4"), font, Num(g.SizeW),
                      Num(g.SizeH), map.path);
    return true;
}

} // namespace quillet::fontio
