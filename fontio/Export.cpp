// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/Export.h"

#include "base/Program.h"
#include "fontio/BdfFont.h"
#include "fontio/PngSheet.h"

namespace quillet::fontio {

bool MakeExport(const Program& p, ExportFormat format, const std::vector<int>& fonts,
                const std::string& source, std::string& bytes, std::string& summary,
                std::string& error) {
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
    bytes = BdfFontText(p, fonts[0], source);
    const FontGeometry& g = p.Geometry(fonts[0]);
    summary = std::string("Font-") + (fonts[0] == 0 ? "A" : "B") + ", 128 glyphs of " +
              std::to_string(g.SizeW) + " x " + std::to_string(g.SizeH) + " dots";
    return true;
}

} // namespace quillet::fontio
