// The title screen.
#include "program/title.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/durable_files.hpp"
#include "platform/core/errors.hpp"
#include "platform/core/file_names.hpp"
#include "platform/core/text.hpp"
#include "platform/core/version.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {
namespace {

constexpr std::size_t kHeaderLength = 7;
constexpr unsigned kScreenSegment = 0xB800;
constexpr std::size_t kScreenBufferLength = 16384;
constexpr std::size_t kOddRowsOffset = 8192;
constexpr std::size_t kBytesPerPixelRow = 80;
constexpr std::uint8_t kUpperHalf = 223;  // ▀
constexpr std::uint8_t kLowerHalf = 220;  // ▄
constexpr std::uint8_t kFullBlock = 219;  // █

// Text colours of the mode's palette: black background, then cyan, magenta and white.
constexpr std::array<int, 4> kPaletteColor = {
    ColorNumber(PcColor::kBlack), ColorNumber(PcColor::kLightCyan),
    ColorNumber(PcColor::kLightMagenta), ColorNumber(PcColor::kWhite)};

unsigned Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<unsigned>(bytes[at]) | (static_cast<unsigned>(bytes[at + 1]) << 8);
}

// How many of a byte's four pixels have each colour: colour c's count in bits 8c to 8c + 7, so
// the counts of a block's four bytes add up without carrying into each other.
constexpr std::array<std::uint32_t, 256> kColorCounts = [] {
  std::array<std::uint32_t, 256> counts{};
  for (unsigned byte = 0; byte < 256; ++byte) {
    for (unsigned shift = 0; shift < 8; shift += 2) {
      counts[byte] += 1U << (8 * ((byte >> shift) & 3));
    }
  }
  return counts;
}();

// The colour that covers most of a block; a tie goes to the higher colour.
std::uint8_t MostCovered(std::uint32_t counts) {
  const auto count = [counts](unsigned color) { return (counts >> (8 * color)) & 0xFF; };
  std::uint8_t best = 0;
  for (std::uint8_t color = 1; color < 4; ++color) {
    if (count(color) >= count(best)) best = color;
  }
  return best;
}

// Where pixel row y starts: even rows in the first bank, odd rows in the second.
std::size_t RowStart(std::size_t y) {
  return (y % 2 == 1 ? kOddRowsOffset : 0) + (y / 2) * kBytesPerPixelRow;
}

struct CellLook {
  std::uint8_t glyph = ' ';
  int fg = ColorNumber(PcColor::kBlack);
  int bg = ColorNumber(PcColor::kBlack);
};

// One text cell shows two blocks with a half-block character: the upper one in the foreground,
// the lower one in the background, which can only take the eight dark colours. A colour that
// does not show (a blank's foreground, a full block's background) is the cell before's, so the
// terminal is sent a colour change only where the picture changes.
CellLook LookOf(int upper, int lower, const CellLook& before) {
  if (upper == lower && upper < 8) return {' ', before.fg, upper};
  if (upper == lower) return {kFullBlock, upper, before.bg};
  if (lower >= 8 && upper < 8) return {kLowerHalf, lower, upper};
  return {kUpperHalf, upper, lower >= 8 ? lower - 8 : lower};
}

// Each row in runs of one colour pair: a few hundred prints rather than one a cell.
void DrawPicture(Console& console, const TitleBlocks& blocks) {
  CellLook look;
  std::string run;
  for (int row = 1; row <= kScreenRows; ++row) {
    console.Locate(row, 1);
    const std::uint8_t* upper =
        blocks.data() + static_cast<std::size_t>(2 * (row - 1) * kBlockColumns);
    const std::uint8_t* lower = upper + kBlockColumns;
    for (int col = 0; col < kScreenColumns; ++col) {
      const CellLook next = LookOf(kPaletteColor[upper[col]], kPaletteColor[lower[col]], look);
      if (!run.empty() && (next.fg != look.fg || next.bg != look.bg)) {
        console.Print(run);
        run.clear();
      }
      if (run.empty()) console.SetColor(next.fg, next.bg);
      run += static_cast<char>(next.glyph);
      look = next;
    }
    console.Print(run);
    run.clear();
  }
}

// The name box's line of the maker's notice that names the program and its version: 21
// characters between the box's edges.
std::string VersionLine() {
  std::string text = "    Tabulon " + std::string(kVersion);
  text.resize(21, ' ');
  return "\xBA" + text + "\xBA";
}

void DrawNameBox(Console& console) {
  // clang-format off
  const std::string box[] = {
      "\xC9\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBB",
      "\xBA  AUTOMATIC UPDATE   \xBA",
      "\xBA      UTILITY        \xBA",
      VersionLine(),
      "\xBA Tabulon developers  \xBA",
      "\xC8\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xBC",
  };
  // clang-format on
  console.SetColor(PcColor::kWhite, PcColor::kBlack);
  for (int i = 0; i < 6; ++i) {
    // Column 18 of the mode's 40-column grid is column 35 of the 80-column screen.
    console.Locate(18 + i, 35);
    console.Print(box[i]);
  }
}

void ShowTitlePicture(ProgramContext& context) {
  Console& console = context.console;
  console.SetPages(0, 0);
  console.SetColor(PcColor::kBlack, PcColor::kBlack);
  console.ClearWorkPage();
  console.SetCursorVisible(false);
  // A picture is at most 16 KiB after its header; whatever a larger file holds beyond is not.
  const auto blocks = DecodeTitlePicture(
      ReadWholeFile(LeagueFileName("title.scn"), kHeaderLength + kScreenBufferLength));
  if (blocks) DrawPicture(console, *blocks);
  DrawNameBox(console);
  WaitKey(console);
  // Back to the 80x25 text mode, which starts out cleared.
  console.SetPages(0, 0);
  console.SetColor(PcColor::kLightGrey, PcColor::kBlack);
  console.ClearWorkPage();
}

void ShowTitleNotice(ProgramContext& context) {
  Console& console = context.console;
  console.SetColor(PcColor::kLightGrey, PcColor::kBlue);
  console.ClearWorkPage();
  const std::string text[] = {
      "Tabulon release " + std::string(kVersion),
      "",
      "Automatic Statistical Update Utility",
      "For Benchboss Fantasy Football",
      "",
      "Made by the Tabulon developers",
      "",
      "",
  };
  LineList lines;
  for (std::string line : text) lines.push_back(CenterText(line, 40));
  OpenWindow(console, context.styles.NoticeStyle, {.row = 10, .col = 20, .shadow = true},
             std::move(lines), "", " Press Any Key ");
  WaitKey(console);
  CloseWindow(console);
}

}  // namespace

std::optional<TitleBlocks> DecodeTitlePicture(std::span<const std::uint8_t> file) {
  if (file.size() < kHeaderLength) return std::nullopt;
  const unsigned segment = Word(file, 1);
  const std::size_t offset = Word(file, 3);
  const std::size_t length = Word(file, 5);
  if (segment != kScreenSegment || offset + length > kScreenBufferLength) return std::nullopt;
  if (file.size() < kHeaderLength + length) return std::nullopt;

  // The screen buffer as the image fills it, zero around the image, read where the image lies
  // in the file rather than from a copy of the whole buffer.
  const std::uint8_t* const image = file.data() + kHeaderLength;
  const auto counts_at = [image, offset, length](std::size_t at) {
    // A byte before the image wraps round to a difference far beyond its length.
    return at - offset < length ? kColorCounts[image[at - offset]] : kColorCounts[0];
  };

  TitleBlocks blocks{};
  std::uint8_t* block = blocks.data();
  for (std::size_t top = 0; top < std::size_t{4} * kBlockRows; top += 4) {
    // A block starts at a multiple of four pixels, so each of its four pixel rows is one byte.
    const std::size_t row0 = RowStart(top);
    const std::size_t row1 = RowStart(top + 1);
    const std::size_t row2 = RowStart(top + 2);
    const std::size_t row3 = RowStart(top + 3);
    for (std::size_t x = 0; x < std::size_t{kBlockColumns}; ++x) {
      *block++ = MostCovered(counts_at(row0 + x) + counts_at(row1 + x) + counts_at(row2 + x) +
                             counts_at(row3 + x));
    }
  }
  return blocks;
}

void ShowTitle(ProgramContext& context) {
  // The picture is drawn in half blocks; a terminal without Unicode would show a screen of '#'.
  if (context.console.ShowsUnicode() && FileExists(LeagueFileName("title.scn"))) {
    ShowTitlePicture(context);
  } else {
    ShowTitleNotice(context);
  }
}

}  // namespace tabulon
