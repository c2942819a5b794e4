// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A PDF file as a reader sees it, through poppler's tools: its text, its page
// sizes, and an area of a page as grey pixels.
#include <cstdint>
#include <string>
#include <vector>

namespace quillet::test {

struct PdfRaster {
    int width = 0, height = 0;
    std::vector<uint8_t> grey; // rows from the top, 0 black, 255 white

    uint8_t At(int x, int y) const { return grey[static_cast<size_t>(y * width + x)]; }
};

// The text of every page, laid out as on the page ("" when the file is no PDF).
std::string PdfText(const std::string& path);

// What pdfinfo says of the file and its first page.
std::string PdfInfo(const std::string& path);

// The area (in points from the page's top-left corner) of page `page` (from
// 1) rasterised at `dpi`; false when poppler cannot.
bool RasterisePdf(const std::string& path, int page, int dpi, double x, double y, double w,
                  double h, PdfRaster& out);

} // namespace quillet::test
