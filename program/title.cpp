// The title screen.
#include "program/title.hpp"

#include <string>
#include <vector>

#include "platform/durable_files.hpp"
#include "platform/errors.hpp"
#include "platform/file_names.hpp"
#include "platform/text.hpp"
#include "platform/version.hpp"
#include "screenkit/screen_services.hpp"
#include "screenkit/windows.hpp"

namespace tabulon {
namespace {

constexpr std::size_t kHeaderLength = 7;
constexpr unsigned kScreenSegment = 0xB800;
constexpr std::size_t kScreenBufferLength = 16384;
constexpr std::size_t kOddRowsOffset = 8192;
constexpr int kBytesPerPixelRow = 80;

// Text colours of the mode's palette: black background, then cyan, magenta and white.
constexpr std::array<int, 4> kPaletteColor = {
    ColorNumber(PcColor::kBlack), ColorNumber(PcColor::kLightCyan),
    ColorNumber(PcColor::kLightMagenta), ColorNumber(PcColor::kWhite)};

unsigned Word(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<unsigned>(bytes[at]) | (static_cast<unsigned>(bytes[at + 1]) << 8);
}

// The colour that covers most of the 4x4 block at (x, y); a tie goes to the higher colour, so
// thin bright lines survive the scaling.
int BlockColor(const TitlePicture& picture, int x, int y) {
  std::array<int, 4> count{};
  for (int dy = 0; dy < 4; ++dy) {
    for (int dx = 0; dx < 4; ++dx) ++count[picture[(y + dy) * kPictureWidth + x + dx]];
  }
  int best = 0;
  for (int colour = 1; colour < 4; ++colour) {
    if (count[colour] >= count[best]) best = colour;
  }
  return kPaletteColor[best];
}

// One text cell shows two blocks with a half-block character: the upper one in the foreground,
// the lower one in the background, which can only take the eight dark colours.
void DrawCell(Console& console, int upper, int lower) {
  std::uint8_t glyph = 223;  // ▀
  int fg = upper;
  int bg = lower;
  if (upper == lower && upper < 8) {
    glyph = ' ';
  } else if (upper == lower) {
    glyph = 219;  // █
  } else if (lower >= 8 && upper < 8) {
    glyph = 220;  // ▄
    fg = lower;
    bg = upper;
  } else if (lower >= 8) {
    bg = lower - 8;
  }
  console.SetColor(fg, bg);
  console.Print(std::string(1, static_cast<char>(glyph)));
}

void DrawPicture(Console& console, const TitlePicture& picture) {
  for (int row = 1; row <= kScreenRows; ++row) {
    console.Locate(row, 1);
    const int y = (row - 1) * 8;
    for (int col = 1; col <= kScreenColumns; ++col) {
      const int x = (col - 1) * 4;
      DrawCell(console, BlockColor(picture, x, y), BlockColor(picture, x, y + 4));
    }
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
  const auto picture = DecodeTitlePicture(
      ReadWholeFile(LeagueFileName("title.scn"), kHeaderLength + kScreenBufferLength));
  if (picture) DrawPicture(console, *picture);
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

std::optional<TitlePicture> DecodeTitlePicture(std::span<const std::uint8_t> file) {
  if (file.size() < kHeaderLength) return std::nullopt;
  const unsigned segment = Word(file, 1);
  const std::size_t offset = Word(file, 3);
  const std::size_t length = Word(file, 5);
  if (segment != kScreenSegment || offset + length > kScreenBufferLength) return std::nullopt;
  if (file.size() < kHeaderLength + length) return std::nullopt;

  std::array<std::uint8_t, kScreenBufferLength> buffer{};
  std::copy_n(file.begin() + kHeaderLength, length, buffer.begin() + offset);

  TitlePicture picture{};
  for (int y = 0; y < kPictureHeight; ++y) {
    const auto row = static_cast<std::size_t>(y);
    const std::size_t row_start =
        (row % 2 == 1 ? kOddRowsOffset : 0) + (row / 2) * kBytesPerPixelRow;
    std::uint8_t* pixel = picture.data() + row * kPictureWidth;
    // A byte at a time, four pixels each, the leftmost in the high bits.
    for (int x = 0; x < kPictureWidth / 4; ++x) {
      const std::uint8_t byte = buffer[row_start + static_cast<std::size_t>(x)];
      for (int shift = 6; shift >= 0; shift -= 2) {
        *pixel++ = static_cast<std::uint8_t>((byte >> shift) & 3);
      }
    }
  }
  return picture;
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
