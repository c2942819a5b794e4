// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pages as drawing steps, laid out once and drawn by whoever puts them on
// paper: the PDF writer of the core, or the window program's printer. Lengths
// are in points (1/72 inch) from the page's top-left corner.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quillet {

struct PaperSize {
    const char* name;
    double width, height;
};
inline constexpr PaperSize kPaperA4{"A4", 595.276, 841.890};
inline constexpr PaperSize kPaperLetter{"Letter", 612.0, 792.0};

enum class TextFace { Sans, SansBold, Mono };
enum class TextAlign { Left, Centre, Right };

struct PageStep {
    enum class Kind {
        Fill,  // the rectangle x, y, w, h filled with `grey`
        Frame, // its outline, `lineWidth` wide, centred on the edges
        Text,  // `text` (UTF-8) on the baseline y, starting, centred on or ending at x
    };
    Kind kind = Kind::Fill;
    double x = 0, y = 0, w = 0, h = 0;
    uint8_t grey = 0; // 0 black, 255 white
    double lineWidth = 0.5;
    std::string text;
    TextFace face = TextFace::Sans;
    double size = 10; // the text's size in points
    TextAlign align = TextAlign::Left;
};

struct Page {
    std::vector<PageStep> steps;

    void Fill(double x, double y, double w, double h, uint8_t grey) {
        steps.push_back(Box(PageStep::Kind::Fill, x, y, w, h, grey));
    }
    void Frame(double x, double y, double w, double h, uint8_t grey, double lineWidth) {
        steps.push_back(Box(PageStep::Kind::Frame, x, y, w, h, grey));
        steps.back().lineWidth = lineWidth;
    }
    void Text(double x, double baseline, std::string text, double size,
              TextFace face = TextFace::Sans, TextAlign align = TextAlign::Left) {
        PageStep step;
        step.kind = PageStep::Kind::Text;
        step.x = x;
        step.y = baseline;
        step.text = std::move(text);
        step.size = size;
        step.face = face;
        step.align = align;
        steps.push_back(std::move(step));
    }

private:
    static PageStep Box(PageStep::Kind kind, double x, double y, double w, double h, uint8_t grey) {
        PageStep step;
        step.kind = kind;
        step.x = x;
        step.y = y;
        step.w = w;
        step.h = h;
        step.grey = grey;
        return step;
    }
};

struct Document {
    PaperSize paper = kPaperA4;
    std::vector<Page> pages;
};

} // namespace quillet
