// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text in any script as a receipt printer prints it: UTF-8 read strictly, put
// in composed form (NFC), cut into what a reader sees as one character (an
// extended grapheme cluster), Arabic letters in the forms they take in the
// line, and each line in the order a printer that prints left to right puts
// it on paper. Both the import of a text's characters and the encoding of a
// text into printer bytes go through here, so they always agree.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quillet::text {

using Cluster = std::u32string;

// Strict UTF-8 (a byte order mark at the start is dropped); false with
// "invalid UTF-8 at byte offset N" (N counted from 0).
bool ReadUtf8Text(std::string_view bytes, std::u32string& text, std::string& error);

// The lines of a text, cut at LF, CR LF or CR; `endsWithLineEnd` tells
// whether the last line had one.
std::vector<std::u32string> TextLines(const std::u32string& text, bool& endsWithLineEnd);

std::u32string ComposedForm(const std::u32string& text); // NFC

// The extended grapheme clusters of a text, in order.
std::vector<Cluster> Clusters(const std::u32string& text);

// Whether the text holds Arabic letters that join their neighbours.
bool HasJoiningArabic(const std::u32string& text);

// An Arabic letter's form as a presentation-form code point (isolated,
// initial, medial, final; lam-alef ligatures), from the line it stands in.
std::u32string ShapeArabic(const std::u32string& line);

// One character of a line as printed: the cluster, and where it stands in
// the line as written (1 = the first character).
struct PrintedCluster {
    Cluster cluster;
    int column = 0;
};

// A line in the order a printer that prints left to right puts it on paper:
// composed, Arabic shaped when `shape`, right-to-left runs reversed character
// by character with numbers kept in their order and mirrored brackets turned,
// bidi controls dropped.
std::vector<PrintedCluster> PrintedLine(const std::u32string& line, bool shape);

// A character the printer holds without a cell: one ASCII code point.
bool IsAscii(const Cluster& cluster);

struct ClusterCount {
    Cluster cluster;
    size_t count = 0;
};

// The characters of the text that need a cell (every cluster but ASCII), as
// printed, most frequent first, ties by code point.
std::vector<ClusterCount> CountClusters(const std::u32string& text, bool shape);

} // namespace quillet::text
