// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What a printer command did on one printer, and how it is told: a line per
// printer and a summary for people, one JSON object for scripts.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillet::cli {

// A glyph: font (0 Font-A, 1 Font-B) and slot (0 = code 80h).
using GlyphCode = std::pair<int, int>;

// The same fields for every command and outcome; a count a command has no
// part in stays 0.
struct PrinterResult {
    std::string command;
    std::string port;    // the device, or LPT1..LPT3: as named, else Quillet.INI's
    std::string name;    // the printer's name from the comment of its --ports line
    std::string model;   // as named, else the one in force
    int status = 0;      // exit status of this printer
    std::string message; // what went wrong or differs; empty when done
    int written = 0;     // glyphs sent to NV memory
    int read = 0;        // glyphs that came back whole from the printer
    int compared = 0;    // glyphs compared with those sent or given
    int kept = -1;       // the font read back and written again unchanged
    std::vector<GlyphCode> differ;
    std::vector<GlyphCode> unread;
    std::vector<std::string> files; // hex font files written
};

// The report as every command leaves it: codes in order, and the outcome
// "differences" told in the message.
void CompleteResult(PrinterResult& result);

// "done", "differences", "usage error", "failed", "stopped".
std::string OutcomeWord(int status);
// The same in the user's language, for people to read.
std::string OutcomeText(int status);

// A JSON string literal: quotes, backslashes and control characters escaped,
// bytes that are not UTF-8 given as U+FFFD.
std::string JsonString(std::string_view text);

// One printer as a JSON object (one line).
std::string JsonOf(const PrinterResult& result);

// Several printers: their objects, the worst status and the counts of each outcome.
std::string JsonOf(const std::string& command, const std::vector<PrinterResult>& results,
                   int status);

// One line for one of several printers: "DEVICE: outcome: what happened".
std::string LineOf(const PrinterResult& result);

// "3 printers: 2 done, 1 failed".
std::string SummaryOf(const std::vector<PrinterResult>& results);

// The exit status of several printers: the worst of theirs.
int WorstStatus(const std::vector<PrinterResult>& results);

// "Font-A 80h, 81h; Font-B 85h"; past `limit` codes, "... and 5 more".
std::string CodesText(const std::vector<GlyphCode>& codes, size_t limit = SIZE_MAX);

// How many codes a message or a line names before it counts the rest.
inline constexpr size_t kCodesNamed = 8;

} // namespace quillet::cli
