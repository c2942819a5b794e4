// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/PdfPages.h"

#include <cmath>
#include <cstdio>
#include <sstream>

namespace quillet::test {

namespace {

// Runs poppler's command-line tools through a shell and hands back what they print. The three
// public functions build a command with the path quoted and pass it to Output, which drops the
// error stream and ignores the exit status, so a failed tool shows only in what it printed.
// RasterisePdf goes on to parse that output as a binary PGM picture.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    // Nothing can be escaped inside single quotes, so a quote ends the string, adds an escaped one
    // and reopens it: a'b becomes 'a'\''b'.
    for (char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string Output(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

} // namespace

std::string PdfText(const std::string& path) {
    return Output("pdftotext -layout " + Quoted(path) + " -");
}

std::string PdfInfo(const std::string& path) {
    return Output("pdfinfo " + Quoted(path));
}

bool RasterisePdf(const std::string& path, int page, int dpi, double x, double y, double w,
                  double h, PdfRaster& out) {
    // A point is 1/72 inch, so at 144 dpi the scale is 2 and an offset of 36 points becomes 72
    // pixels.
    const double scale = dpi / 72.0;
    std::ostringstream command;
    command << "pdftoppm -gray -r " << dpi << " -f " << page << " -l " << page << " -x "
            << std::lround(x * scale) << " -y " << std::lround(y * scale) << " -W "
            << std::lround(w * scale) << " -H " << std::lround(h * scale) << " " << Quoted(path);
    const std::string pgm = Output(command.str());
    // P5, width, height, maximum, one blank, then the pixels.
    std::istringstream header(pgm);
    std::string magic;
    int maximum = 0;
    header >> magic >> out.width >> out.height >> maximum;
    // A tool that printed nothing leaves magic empty and ends here.
    if (magic != "P5" || maximum != 255 || out.width <= 0 || out.height <= 0)
        return false;
    // Exactly one byte is skipped, because the first pixel may itself have the value of a blank.
    const size_t start = static_cast<size_t>(header.tellg()) + 1;
    const size_t size = static_cast<size_t>(out.width) * static_cast<size_t>(out.height);
    if (pgm.size() < start + size)
        return false;
    out.grey.assign(pgm.begin() + static_cast<std::ptrdiff_t>(start),
                    pgm.begin() + static_cast<std::ptrdiff_t>(start + size));
    return true;
}

} // namespace quillet::test
