// The title: the picture in title.scn with the framed name box, or the blue notice window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "program/context.hpp"

namespace tabulon {

// The 320x200 picture of the PC's four-colour graphics mode as a text screen shows it: in blocks
// of 4x4 pixels, 80 across and 50 down, two to a text cell, one above the other.
inline constexpr int kBlockColumns = 80;
inline constexpr int kBlockRows = 50;

// Each block's colour (0-3), row by row: the colour that covers most of its 16 pixels; a tie goes
// to the higher colour, so thin bright lines survive the scaling.
using TitleBlocks = std::array<std::uint8_t, std::size_t{kBlockColumns} * kBlockRows>;

// Decodes a memory-image file of that mode's screen buffer straight into blocks. The header
// names any segment and length, so only an image that lies inside the mode's 16 KiB buffer at
// B800h is taken; anything else (wrong place, short or empty file) gives no picture.
std::optional<TitleBlocks> DecodeTitlePicture(std::span<const std::uint8_t> file);

// Shows the title and waits for a key; leaves the screen as the next stage expects it. The
// picture needs a terminal that shows Unicode; on any other the notice stands in for it.
void ShowTitle(ProgramContext& context);

}  // namespace tabulon
