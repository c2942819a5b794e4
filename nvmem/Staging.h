// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The download's staging: while the download's dialog is open, every slot's
// row-0 text holds its two EditMarks followed by the Font-A image and, when
// the model has one, the Font-B image.
#include <string>

namespace quillet {

struct Program;

// Builds the staging (once per slot, whatever an earlier one left), with the
// progress bar.
void StageGlyphImages(Program& program);
// Cuts every slot's row-0 text back to its two EditMarks.
void CutStaging(Program& program);
// The staged image of a slot in a font (2 x GlyphBytes characters).
std::string StagedImage(const Program& program, int slot, int font);

} // namespace quillet
