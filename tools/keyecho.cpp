// keyecho: shows the PC key code of every key pressed, on the real terminal backend, with a few
// code page 437 glyphs at fixed places. For trying a terminal by hand and for the key test.
//
// Screen: row 1 a heading, row 3 the glyphs ░ ╔ ═ ► ◄ ♦ in columns 10, 12, ..., 20, row 5 the
// process id, rows 7-24 the keys read ("  1 KEY 29440"), the oldest scrolling away. Insert
// switches the cursor between underline and block. F10 ends (status 0); Ctrl+C ends as
// everywhere (status 130).
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "platform/core/errors.hpp"
#include "platform/terminal/console.hpp"
#include "platform/terminal/keys.hpp"
#include "platform/terminal/terminal_factory.hpp"

namespace tabulon {
namespace {

constexpr int kEndKey = key::Extended(68);  // F10
constexpr int kFirstKeyRow = 7;
constexpr int kLastKeyRow = 24;

void DrawFrame(Console& console) {
  console.SetColor(PcColor::kLightGrey, PcColor::kBlack);
  console.ClearWorkPage();
  console.SetColor(PcColor::kWhite, PcColor::kBlue);
  console.Locate(1, 1);
  console.Print(" keyecho: every key shows its PC key code; F10 ends, Insert changes the cursor ");
  console.SetColor(PcColor::kYellow, PcColor::kBlue);
  const char glyphs[] = {'\xB0', '\xC9', '\xCD', '\x10', '\x11', '\x04'};
  for (int i = 0; i < 6; ++i) {
    console.Locate(3, 10 + 2 * i);
    console.Print(std::string(1, glyphs[i]));
  }
  console.SetColor(PcColor::kLightGrey, PcColor::kBlack);
  console.Locate(5, 1);
  console.Print("PID " + std::to_string(getpid()));
}

// Writes the n-th key's line, scrolling the list when it is full.
void ShowKey(Console& console, int n, int key) {
  const int rows = kLastKeyRow - kFirstKeyRow + 1;
  if (n > rows) {
    for (int row = kFirstKeyRow; row < kLastKeyRow; ++row) {
      std::string line;
      for (int col = 1; col <= 20; ++col) {
        line += static_cast<char>(console.ReadCell(row + 1, col).ch);
      }
      console.Locate(row, 1);
      console.Print(line);
    }
  }
  char text[32];
  std::snprintf(text, sizeof text, "%3d KEY %-10d", n, key);
  console.Locate(n > rows ? kLastKeyRow : kFirstKeyRow + n - 1, 1);
  console.Print(text);
}

int Run(Console& console) {
  DrawFrame(console);
  console.SetCursorVisible(true);
  console.SetCursorShape(CursorShape::kUnderline);
  for (int n = 1;; ++n) {
    console.Locate(5, 20);
    const int key = console.WaitKey();
    if (key == kEndKey) return 0;
    if (key == key::kInsert) {
      const bool underline = console.Screen().CursorState().shape == CursorShape::kUnderline;
      console.SetCursorShape(underline ? CursorShape::kBlock : CursorShape::kUnderline);
    }
    ShowKey(console, n, key);
  }
}

}  // namespace
}  // namespace tabulon

int main() {
  try {
    // The terminal lives inside the try block: whatever ends the run, its destructor gives the
    // terminal back before anything is printed.
    auto terminal = tabulon::OpenTerminal();
    tabulon::Console console(*terminal);
    return tabulon::Run(console);
  } catch (const tabulon::ProgramEnd& end) {
    return end.status;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "keyecho: %s\n", failure.what());
    return 1;
  }
}
