// The title: the picture in title.scn with the framed name box, or the blue notice window.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "program/context.hpp"

namespace tabulon {

inline constexpr int kPictureWidth = 320;
inline constexpr int kPictureHeight = 200;

// A 320x200 picture of the PC's four-colour graphics mode: one colour 0-3 a pixel, row by row.
using TitlePicture = std::array<std::uint8_t, std::size_t{kPictureWidth} * kPictureHeight>;

// Decodes a memory-image file of that mode's screen buffer. The header names any segment and
// length, so only an image that lies inside the mode's 16 KiB buffer at B800h is taken; anything
// else (wrong place, short or empty file) gives no picture.
std::optional<TitlePicture> DecodeTitlePicture(std::span<const std::uint8_t> file);

// Shows the title and waits for a key; leaves the screen as the next stage expects it. The
// picture needs a terminal that shows Unicode; on any other the notice stands in for it.
void ShowTitle(ProgramContext& context);

}  // namespace tabulon
