// SPDX-License-Identifier: GPL-3.0-or-later
#include "fontio/PictureImport.h"

#include "base/Files.h"
#include "base/Program.h"
#include "base/Tr.h"
#include "fontcore/FontData.h"
#include "fontcore/HexFontFile.h"
#include "fontio/PngSheet.h"

#include <png.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace quillet::fontio {

namespace {

// White, on the scale where 0 is black; also the value of every dot that the picture does not
// reach.
constexpr double kPaper = 255.0;

// Grey level of a pixel as it looks on paper: transparent pixels are paper
// whether or not the picture is inverted.
double OnPaper(const Picture& picture, size_t at, bool invert) {
    // Inversion touches the grey alone, before the blend with paper. A black pixel with alpha 51
    // is one fifth opaque and gives 0.2 x 0 + 0.8 x 255 = 204.
    const double grey = invert ? 255.0 - picture.grey[at] : picture.grey[at];
    const double a = picture.alpha[at] / 255.0;
    return a * grey + (1.0 - a) * kPaper;
}

// The part of each source pixel that falls on one dot, for one axis.
struct Span {
    int first = 0;
    std::vector<double> weights;
};

// Covers the stretch from..to, in source pixels, clipped to 0..size. From 1.5 to 3.25 gives first
// = 1 and weights 0.5, 1 and 0.25. A stretch wholly outside the picture gives no weights, and
// Scale then sees it as paper.
Span Cover(double from, double to, int size) {
    Span span;
    const int first = std::max(0, static_cast<int>(std::floor(from)));
    const int last = std::min(size - 1, static_cast<int>(std::ceil(to)) - 1);
    span.first = first;
    for (int i = first; i <= last; ++i)
        span.weights.push_back(std::min(to, i + 1.0) - std::max(from, static_cast<double>(i)));
    return span;
}

// The picture scaled by area into w x h dots, its aspect kept and centred; what
// it does not cover is paper.
std::vector<double> Scale(const Picture& picture, int w, int h, bool invert) {
    std::vector<double> dots(static_cast<size_t>(w) * static_cast<size_t>(h), kPaper);
    if (picture.width <= 0 || picture.height <= 0)
        return dots;
    // The smaller ratio lets the whole picture fit; the other axis gets equal margins. A picture
    // of 48 x 24 in 24 x 24 dots has s = 0.5, ox = 0 and oy = 6, so six rows of paper stand above
    // and below it.
    const double s =
        std::min(static_cast<double>(w) / picture.width, static_cast<double>(h) / picture.height);
    const double ox = (w - picture.width * s) / 2, oy = (h - picture.height * s) / 2;
    // The column spans are the same for every row, so they are worked out once.
    std::vector<Span> columns;
    for (int x = 0; x < w; ++x)
        columns.push_back(Cover((x - ox) / s, (x + 1 - ox) / s, picture.width));
    for (int y = 0; y < h; ++y) {
        const Span rows = Cover((y - oy) / s, (y + 1 - oy) / s, picture.height);
        for (int x = 0; x < w; ++x) {
            const Span& cols = columns[static_cast<size_t>(x)];
            // Area outside the picture counts as paper.
            double sum = 0, area = 1.0 / s / s, covered = 0;
            for (size_t j = 0; j < rows.weights.size(); ++j) {
                const size_t row = static_cast<size_t>(rows.first + static_cast<int>(j)) *
                                   static_cast<size_t>(picture.width);
                for (size_t i = 0; i < cols.weights.size(); ++i) {
                    const double weight = rows.weights[j] * cols.weights[i];
                    sum += weight *
                           OnPaper(picture, row + static_cast<size_t>(cols.first) + i, invert);
                    covered += weight;
                }
            }
            // What the spans did not cover is filled up with paper, so the dot is a true mean over
            // its full area, and edge dots fade towards white.
            dots[static_cast<size_t>(y * w + x)] = (sum + (area - covered) * kPaper) / area;
        }
    }
    return dots;
}

// The level between ink and paper that best splits the picture's own
// histogram in two (the largest variance between the two classes); a tie
// takes the middle of the tied levels, so that a black and white picture is
// cut at mid-grey.
double LevelFromHistogram(const Picture& picture, bool invert) {
    // Counted from the picture's own pixels, not the scaled dots, whose averaged edges would add
    // greys between ink and paper. Blending with paper stays within 0 to 255, so the index does
    // too.
    std::array<double, 256> histogram{};
    const size_t count = picture.grey.size();
    for (size_t i = 0; i < count; ++i)
        histogram[static_cast<size_t>(std::lround(OnPaper(picture, i, invert)))] += 1;
    double total = 0, totalSum = 0;
    for (int v = 0; v < 256; ++v) {
        total += histogram[static_cast<size_t>(v)];
        totalSum += v * histogram[static_cast<size_t>(v)];
    }
    double best = -1, below = 0, belowSum = 0;
    int firstBest = -1, lastBest = -1;
    // Level t puts the values 0 to t in the dark class. 255 is left out because it would leave no
    // light class.
    for (int t = 0; t < 255; ++t) {
        below += histogram[static_cast<size_t>(t)];
        belowSum += t * histogram[static_cast<size_t>(t)];
        const double above = total - below;
        // With one class empty there is no mean to compare, and the division below would be by
        // zero.
        if (below <= 0 || above <= 0)
            continue;
        const double diff = belowSum / below - (totalSum - belowSum) / above;
        const double between = below * above * diff * diff;
        // The small margins treat values that differ by rounding alone as equal, so a run of tied
        // levels is kept whole. best starts at -1, so the first valid split always wins.
        if (between > best * (1 + 1e-12) + 1e-9) {
            best = between;
            firstBest = lastBest = t;
        } else if (std::abs(between - best) <= best * 1e-12 + 1e-9) {
            lastBest = t;
        }
    }
    if (firstBest < 0) // one grey level only: cut at mid-grey
        return 127.5;
    // The half puts the cut between two grey levels, as ink is what lies strictly below it. With
    // only 0 and 255 in the picture, levels 0 to 254 tie, and (0 + 254) / 2 + 0.5 = 127.5.
    return (firstBest + lastBest) / 2.0 + 0.5;
}

// dots is taken by value because dithering changes it on the way. The level is used only without
// dither; dithering cuts at mid-grey.
std::vector<bool> BlackAndWhite(std::vector<double> dots, int w, int h, const PictureOptions& o,
                                double level) {
    std::vector<bool> ink(dots.size(), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t at = static_cast<size_t>(y * w + x);
            if (!o.dither) {
                ink[at] = dots[at] < level;
                continue;
            }
            // Floyd and Steinberg's weights, left to right on every row.
            const double v = dots[at];
            ink[at] = v < 127.5;
            // The error is what the dot's value exceeds its printed colour by. A value of 100
            // becomes ink with error 100, of which the right neighbour receives 43.75; a value of
            // 200 stays paper and passes on -55.
            const double error = v - (ink[at] ? 0.0 : kPaper);
            const auto spread = [&](int dx, int dy, double part) {
                // Shares that would fall beside or below the picture are dropped. ny needs no
                // lower test, since dy is 0 or 1.
                const int nx = x + dx, ny = y + dy;
                if (nx >= 0 && nx < w && ny < h)
                    dots[static_cast<size_t>(ny * w + nx)] += error * part;
            };
            spread(1, 0, 7.0 / 16);
            spread(-1, 1, 3.0 / 16);
            spread(0, 1, 5.0 / 16);
            spread(1, 1, 1.0 / 16);
        }
    return ink;
}

void SetDot(Program& p, int slot, int font, int row, int col, bool on) {
    // Dot rows start at index 1 of the slot's strings. Each string holds a row of both fonts side
    // by side, kFontCols characters apiece, so font 1 begins at character kFontCols.
    std::string& text = p.FontData[static_cast<size_t>(slot)][static_cast<size_t>(row) + 1];
    // Brings the string to full length, missing dots as blank, so that the index below is valid.
    text.resize(2 * kFontCols, '0');
    text[static_cast<size_t>(font * kFontCols + col)] = on ? '1' : '0';
}

// The clamp keeps the cell at 1 dot or more and within the dots that SetDot can address.
int CellWidth(const Program& p, int font) {
    return std::clamp(p.Geometry(font).SizeW, 1, kFontCols);
}
int CellHeight(const Program& p, int font) {
    return std::clamp(p.Geometry(font).SizeH, 1, kFontRows);
}

std::string Size(int w, int h) {
    return std::to_string(w) + " x " + std::to_string(h);
}

} // namespace

bool DecodePicture(std::string_view bytes, Picture& picture, std::string& error) {
    picture = {};
    // The explicit length makes the view eight bytes. Shorter input fails the comparison too,
    // since substr then returns less.
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.substr(0, kSignature.size()) != kSignature) {
        error = Tr("not a PNG picture");
        return false;
    }
    // The size is taken from the header chunk before libpng reads on, so that a
    // claim of a huge picture costs nothing.
    const auto word = [&](size_t at) {
        uint32_t v = 0;
        for (size_t i = 0; i < 4; ++i)
            v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
        return v;
    };
    // The signature takes 8 bytes, the chunk's length 4 and its name 4, so width and height stand
    // at 16 and 20. Input too short for them goes on to libpng, which reports it.
    if (bytes.size() >= 24 && bytes.substr(12, 4) == "IHDR") {
        const int64_t w = word(16), h = word(20);
        // Both sides are tested before the product, which therefore stays small enough for 64
        // bits.
        if (w > kLargestPictureSide || h > kLargestPictureSide || w * h > kLargestPicturePixels) {
            const char* tooLarge =
                // TRANSLATORS: %1 x %2 is the size the picture claims, %3 x %4 the largest read.
                Tr("the picture claims %1 x %2 pixels; pictures of up to %3 x %4 "
                   "pixels and %5 million pixels in all are read");
            error = Fmt(tooLarge, Num(w), Num(h), Num(kLargestPictureSide),
                        Num(kLargestPictureSide), Num(kLargestPicturePixels / (1024 * 1024)));
            return false;
        }
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Shared exit for failures once libpng has been involved: the message is copied out before the
    // image is freed. The size check below fails without a libpng message, which gives
    // "unreadable".
    const auto damaged = [&] {
        // TRANSLATORS: %1 is the picture library's reason (in English), or "unreadable".
        error = Fmt(Tr("the picture is damaged or cut short (%1)"),
                    std::string_view(image.message[0] ? image.message : Tr("unreadable")));
        png_image_free(&image);
        return false;
    };
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return damaged();
    const int64_t w = image.width, h = image.height;
    if (w > kLargestPictureSide || h > kLargestPictureSide || w * h > kLargestPicturePixels)
        return damaged(); // the header said otherwise
    // Asks libpng to convert any PNG, colour or palette included, to two bytes per pixel: grey,
    // then alpha. It must be set before PNG_IMAGE_SIZE, which depends on it.
    image.format = PNG_FORMAT_GA;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return damaged();
    // The picture is filled in only after the read succeeded; on failure it stays empty, as set at
    // the start.
    picture.width = static_cast<int>(w);
    picture.height = static_cast<int>(h);
    const size_t count = static_cast<size_t>(w * h);
    picture.grey.resize(count);
    picture.alpha.resize(count);
    for (size_t i = 0; i < count; ++i) {
        picture.grey[i] = pixels[2 * i];
        picture.alpha[i] = pixels[2 * i + 1];
    }
    return true;
}

bool ParseCells(std::string_view text, int& across, int& down) {
    // "4x2" is 4 across and 2 down. The split is at the first x, so in "4x2x3" the second part is
    // "2x3" and is refused for its letter.
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos)
        return false;
    const auto number = [](std::string_view digits, int& value) {
        // At most three digits, and digits only, so std::stoi cannot throw; signs and spaces are
        // refused.
        if (digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string_view::npos)
            return false;
        value = std::stoi(std::string(digits));
        return value >= 1 && value <= kGlyphCount;
    };
    int a = 0, d = 0;
    if (!number(text.substr(0, x), a) || !number(text.substr(x + 1), d))
        return false;
    // The results are set only when both numbers are good; otherwise the caller's values stay.
    across = a;
    down = d;
    return true;
}

bool CheckCells(const PictureOptions& o, std::string& error) {
    if (o.across < 1 || o.down < 1 || o.firstSlot < 0 || o.firstSlot >= kGlyphCount) {
        error = Tr("the cells are not a block of at least 1 x 1 from a code 80h to FFh");
        return false;
    }
    const int cells = o.across * o.down, left = kGlyphCount - o.firstSlot;
    if (o.across > kGlyphCount || o.down > kGlyphCount || cells > left) {
        // TRANSLATORS: %1 x %2 are the cells across and down, %3 a code such as 81h, %5 the
        // count of codes from it up to FFh.
        error = Fmt(TrN("%1 x %2 cells from code %3 on need %4 codes, but %5 is left up to FFh",
                        "%1 x %2 cells from code %3 on need %4 codes, but %5 are left up to FFh",
                        static_cast<unsigned long>(left)),
                    Num(o.across), Num(o.down), CodeLabel(o.firstSlot), Num(cells), Num(left));
        return false;
    }
    // -1 stands for no threshold given: PutPicture then takes the level from the histogram.
    if (o.thresholdPercent < -1 || o.thresholdPercent > 100) {
        error = Tr("the threshold is a percentage from 0 to 100");
        return false;
    }
    return true;
}

bool PutPicture(Program& p, const Picture& picture, const PictureOptions& o,
                PictureOutcome& outcome, std::string& error) {
    outcome = {};
    // The one way to fail, and it comes before any dot is set, so a refused picture leaves the
    // font alone.
    if (!CheckCells(o, error))
        return false;
    const int font = p.CurrentFont;
    const int cw = CellWidth(p, font), ch = CellHeight(p, font);
    // The picture is scaled to the whole block of cells at once, so that it runs on unbroken from
    // one cell to the next.
    const int w = o.across * cw, h = o.down * ch;
    // A percentage becomes a grey level: 50 gives 127.5. A higher threshold turns more dots to
    // ink.
    const double level = o.thresholdPercent >= 0 ? o.thresholdPercent * 255.0 / 100
                                                 : LevelFromHistogram(picture, o.invert);
    const std::vector<bool> ink = BlackAndWhite(Scale(picture, w, h, o.invert), w, h, o, level);
    outcome.dotsW = w;
    outcome.dotsH = h;
    outcome.thresholdPercent = static_cast<int>(std::lround(level * 100 / 255));
    for (int cy = 0; cy < o.down; ++cy)
        for (int cx = 0; cx < o.across; ++cx) {
            // Slots run along each row of cells, then down. Two cells across from firstSlot 4 put
            // the second cell of the second row in slot 4 + 2 + 1 = 7.
            const int slot = o.firstSlot + cy * o.across + cx;
            outcome.slots.push_back(slot);
            for (int row = 0; row < kFontRows; ++row)
                for (int col = 0; col < kFontCols; ++col) {
                    // Dots outside the cell are set blank. inCell is tested first, because col
                    // beyond cw would read the neighbouring cell's dots, or run past the end of
                    // ink in the last one.
                    const bool inCell = row < ch && col < cw;
                    SetDot(p, slot, font, row, col,
                           inCell && ink[static_cast<size_t>((cy * ch + row) * w + cx * cw + col)]);
                }
        }
    return true;
}

bool PutSheet(Program& p, const Picture& sheet, int font, std::vector<int>& fonts,
              std::string& error) {
    fonts.clear();
    // Font 0 alone, font 1 alone, or both on one sheet. chosen points into this list, so it must
    // not grow once the search has begun.
    std::vector<std::vector<int>> candidates = {{0}};
    if (p.HasFontB) {
        candidates.push_back({1});
        candidates.push_back({0, 1});
    }
    // The size picks the layout; where two fonts share a size, the titles above
    // the grids tell them apart.
    const std::vector<int>* chosen = nullptr;
    // Starts below zero, so the only layout of the right size is taken even when none of its title
    // pixels match. On a tie the earlier candidate stays.
    int64_t bestScore = -1;
    for (const std::vector<int>& fontList : candidates) {
        const SheetLayout layout = LayOutSheet(p, fontList);
        if (layout.width != sheet.width || layout.height != sheet.height)
            continue;
        // Drawn from the program's present fonts, so its grids can differ from the sheet's. Only
        // the rows from a panel's top to its grid are compared.
        const GreyImage blank = DrawSheet(p, fontList);
        int64_t score = 0;
        for (const SheetPanel& panel : layout.panels)
            for (int y = panel.top; y < panel.gridY; ++y)
                for (int x = 0; x < blank.width; ++x) {
                    const size_t at = static_cast<size_t>(y * sheet.width + x);
                    // A pixel counts as a match when the greys differ by less than 64, which
                    // leaves room for slight changes made by a picture editor.
                    score += std::abs(OnPaper(sheet, at, false) - blank.At(x, y)) < 64;
                }
        if (score > bestScore) {
            bestScore = score;
            chosen = &fontList;
        }
    }
    if (!chosen) {
        std::vector<std::string> sizes;
        for (const std::vector<int>& fontList : candidates) {
            const SheetLayout layout = LayOutSheet(p, fontList);
            const std::string size = Size(layout.width, layout.height);
            if (fontList.size() > 1)
                // TRANSLATORS: %1 is a size in pixels such as 460 x 592.
                sizes.push_back(Fmt(Tr("%1 (both fonts)"), size));
            else
                sizes.push_back(size + (fontList[0] == 0 ? " (Font-A)" : " (Font-B)"));
        }
        // One font, or each font alone and both.
        std::string listed = sizes[0];
        // Without Font-B there is one candidate and its size stands alone; with it there are
        // always three.
        if (sizes.size() == 3)
            // TRANSLATORS: A list of three sizes of sheets.
            listed = Fmt(Tr("%1, %2 or %3"), sizes[0], sizes[1], sizes[2]);
        // TRANSLATORS: %1 x %2 is the sheet's size in pixels, %3 a printer model, %4 the
        // sizes export makes for it.
        const char* unknown = Tr("a sheet of %1 x %2 pixels is not one that export makes for model "
                                 "%3: those are %4");
        error = Fmt(unknown, Num(sheet.width), Num(sheet.height), p.Main.LblModelName.text, listed);
        return false;
    }
    const SheetLayout layout = LayOutSheet(p, *chosen);
    // A negative font asks for every font on the sheet, so nothing needs to be found.
    bool found = font < 0;
    for (const SheetPanel& panel : layout.panels)
        found = found || panel.font == font;
    if (!found) {
        error = font == 0 ? Tr("the sheet holds Font-B only, not Font-A")
                          : Tr("the sheet holds Font-A only, not Font-B");
        return false;
    }
    // From here on nothing fails. The refusals above are all made before the first dot is changed.
    for (const SheetPanel& panel : layout.panels) {
        if (font >= 0 && panel.font != font)
            continue;
        fonts.push_back(panel.font);
        for (int slot = 0; slot < kGlyphCount; ++slot)
            for (int row = 0; row < kFontRows; ++row)
                for (int col = 0; col < kFontCols; ++col) {
                    bool on = false;
                    // Dots beyond the panel's cell have no square on the sheet and are set blank.
                    if (row < panel.cellH && col < panel.cellW) {
                        // A dot is black when its square is darker than mid-grey on the whole.
                        double sum = 0;
                        const int x0 = panel.DotX(slot, col), y0 = panel.DotY(slot, row);
                        for (int y = y0; y < y0 + kSheetDotPixels; ++y)
                            for (int x = x0; x < x0 + kSheetDotPixels; ++x)
                                sum +=
                                    OnPaper(sheet, static_cast<size_t>(y * sheet.width + x), false);
                        // The mean over the square decides, so a few stray pixels do not flip a
                        // dot. A mean of exactly 127.5 is paper.
                        on = sum / (kSheetDotPixels * kSheetDotPixels) < 127.5;
                    }
                    SetDot(p, slot, panel.font, row, col, on);
                }
    }
    return true;
}

bool ImportPictureFile(Program& p, const std::string& path, const PictureOptions& options,
                       PictureOutcome& outcome, std::string& error) {
    std::string bytes;
    Picture picture;
    // The options are checked before the file is read, so a wrong one is reported at once;
    // PutPicture checks again for callers that bring their own picture.
    if (!CheckCells(options, error)) {
        error = path + ": " + error;
        return false;
    }
    if (!ReadWholeFile(path, bytes)) {
        error = Fmt(Tr("cannot read the picture %1"), path);
        return false;
    }
    // PutPicture runs only on a decoded picture. Neither message names the file, so the path is
    // put in front here.
    if (!DecodePicture(bytes, picture, error) || !PutPicture(p, picture, options, outcome, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

bool ImportSheetFile(Program& p, const std::string& path, int font, std::vector<int>& fonts,
                     std::string& error) {
    std::string bytes;
    Picture sheet;
    // This message names the path itself, so it gets no prefix, unlike those of DecodePicture and
    // PutSheet below.
    if (!ReadWholeFile(path, bytes)) {
        error = Fmt(Tr("cannot read the sheet %1"), path);
        return false;
    }
    if (!DecodePicture(bytes, sheet, error) || !PutSheet(p, sheet, font, fonts, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

} // namespace quillet::fontio
