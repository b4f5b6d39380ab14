// The one-line input field: its key set, the cursor index, the text returned and the text left
// in the caller's variable, and how the field looks while and after it is edited.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/keys.hpp"
#include "screenkit/field.hpp"
#include "screenkit/screen_services.hpp"
#include "tests/screenkit/kit_fixture.hpp"
#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::BackdropBackground;
using testing::BackdropForeground;
using testing::ForEachCase;
using testing::KeyScriptExhausted;
using testing::OverBackdrop;
using testing::ScreenText;
using testing::ScriptedConsole;

// The field's place on screen; the cursor is checked as an offset from kCol.
constexpr int kRow = 5;
constexpr int kCol = 10;

// One run of EditField: the text passed, the cell count and the keys typed, then what must hold at
// two points.
struct FieldCase {
  const char* what;
  std::string start;
  int width;
  std::vector<int> keys;
  // While the field waits for the next key:
  std::string shown;  // the field's cells, fill cells as ░
  int pos;            // cursor index
  int tunes;          // error tunes so far
  // After the leaving key:
  int leave;
  // The text EditField returns, with trailing blanks dropped but leading ones kept: " ab  " left
  // with Esc returns " ab".
  std::string returned;
  // Padded with blanks to the width after a leaving key that keeps the edit; after Esc it holds
  // the text as passed.
  std::string caller;  // the caller's variable
};

// Each test gets a fresh console with the default window styles set by KitTest.
class EditFieldTest : public testing::KitTest {};

// A worked case is "insert on a full field loses the last character". "abc" sits in 3 cells.
// Insert, then Right puts the cursor at 1, and X makes "aXbc", whose c falls off the last cell.
// That leaves "aXb" with the cursor at 2.
TEST_F(EditFieldTest, KeysEditTheTextAndMoveTheCursor) {
  using namespace key;
  // 13 characters in 16 cells, so three fill cells follow THREE.
  const std::string one_two_three = "ONE TWO THREE";
  const std::string words_shown = "ONE TWO THREE░░░";
  const std::vector<int> five_rights(5, kRight);
  // clang-format off
  const FieldCase cases[] = {
      {"shown as passed", "2", 2, {}, "2░", 0, 0, kEnter, "2", "2 "},
      {"overtype the one character", "2", 2, {'3'}, "3░", 1, 0, kEnter, "3", "3 "},
      {"typing every cell", "", 3, {'a', 'b', 'c'}, "abc", 3, 0, kEnter, "abc", "abc"},
      {"typing past the last cell", "", 3, {'a', 'b', 'c', 'd'}, "abc", 3, 1, kEnter, "abc",
       "abc"},
      {"backspace after typing past", "", 3, {'a', 'b', 'c', 'd', kBackspace}, "ab░", 2, 1,
       kEnter, "ab", "ab "},
      {"backspace at cell 0", "ab", 3, {kBackspace}, "ab░", 0, 0, kEnter, "ab", "ab "},
      {"backspace in the middle", "abcd", 5, {kRight, kRight, kBackspace}, "acd░░", 1, 0, kEnter,
       "acd", "acd  "},
      {"delete under the cursor", "abcd", 5, {kRight, kDelete}, "acd░░", 1, 0, kEnter, "acd",
       "acd  "},
      {"delete past the last cell", "abc", 3, {kEnd, kDelete}, "abc", 3, 0, kEnter, "abc", "abc"},
      {"end on a full field", "abc", 3, {kEnd}, "abc", 3, 0, kEnter, "abc", "abc"},
      {"end stops on the first fill cell", "a  ", 5, {kEnd}, "a  ░░", 3, 0, kEnter, "a",
       "a    "},
      {"home", "abc", 5, {kEnd, kHome}, "abc░░", 0, 0, kEnter, "abc", "abc  "},
      {"left stops at 0 and right at the last cell", "ab", 3,
       {kLeft, kRight, kRight, kRight, kRight}, "ab░", 2, 0, kEnter, "ab", "ab "},
      {"insert on a full field loses the last character", "abc", 3, {kInsert, kRight, 'X'},
       "aXb", 2, 0, kEnter, "aXb", "aXb"},
      {"insert in front", "abc", 5, {kInsert, 'X'}, "Xabc░", 1, 0, kEnter, "Xabc", "Xabc "},
      {"insert past the last cell", "abc", 3, {kInsert, kEnd, 'X'}, "abc", 3, 1, kEnter, "abc",
       "abc"},
      {"insert twice is overtype again", "abc", 5, {kInsert, kInsert, 'X'}, "Xbc░░", 1, 0, kEnter,
       "Xbc", "Xbc  "},
      {"code page characters are typed", "", 3, {130, 'a'}, "éa░", 2, 0, kEnter, "\x82" "a",
       "\x82" "a "},
      {"Ctrl+Q y deletes to the end", "ABCDEF", 8, {kRight, kRight, kCtrlQ, 'y'}, "AB░░░░░░", 2,
       0, kEnter, "AB", "AB      "},
      {"Ctrl+Q Y types the Y", "ABCDEF", 8, {kRight, kRight, kCtrlQ, 'Y'}, "ABYDEF░░", 3, 0,
       kEnter, "ABYDEF", "ABYDEF  "},
      {"Ctrl+Q survives cursor keys", "ABCDEF", 8, {kCtrlQ, kRight, kRight, 'y'}, "AB░░░░░░", 2,
       0, kEnter, "AB", "AB      "},
      {"a typed character clears Ctrl+Q", "ABCDEF", 8, {kRight, kRight, kCtrlQ, 'x', 'y'},
       "ABxyEF░░", 4, 0, kEnter, "ABxyEF", "ABxyEF  "},
      {"y alone is typed", "ABC", 5, {'y'}, "yBC░░", 1, 0, kEnter, "yBC", "yBC  "},
      {"Ctrl+Q y in insert mode", "ABCDEF", 8, {kInsert, kRight, kRight, kCtrlQ, 'y'},
       "AB░░░░░░", 2, 0, kEnter, "AB", "AB      "},
      {"Ctrl+Y empties the field", "abc", 5, {kRight, kCtrlY}, "░░░░░", 0, 0, kEnter, "",
       "     "},
      {"Ctrl+Left from inside TWO", one_two_three, 16, {kRight, kRight, kRight, kRight, kRight,
       kCtrlLeft}, words_shown, 0, 0, kEnter, one_two_three, one_two_three + "   "},
      {"Ctrl+Left from the start of THREE", one_two_three, 16,
       {kEnd, kLeft, kLeft, kLeft, kLeft, kLeft, kCtrlLeft}, words_shown, 4, 0, kEnter,
       one_two_three, one_two_three + "   "},
      {"Ctrl+Left from a blank", one_two_three, 16, {kRight, kRight, kRight, kCtrlLeft},
       words_shown, 0, 0, kEnter, one_two_three, one_two_three + "   "},
      {"Ctrl+Right from inside ONE", one_two_three, 16, {kRight, kCtrlRight}, words_shown, 4, 0,
       kEnter, one_two_three, one_two_three + "   "},
      {"Ctrl+Right from inside THREE runs to the last cell", one_two_three, 16,
       {kEnd, kLeft, kLeft, kCtrlRight}, words_shown, 15, 0, kEnter, one_two_three,
       one_two_three + "   "},
      {"Ctrl+Right past the last cell stays", "abc", 3, {kEnd, kCtrlRight}, "abc", 3, 0, kEnter,
       "abc", "abc"},
      {"Ctrl+Right from a fill cell runs to the last cell", "ab", 5, {kEnd, kCtrlRight}, "ab░░░",
       4, 0, kEnter, "ab", "ab   "},
      {"Ctrl+Left from a fill cell treats the fill as part of the word", "ab cd", 7,
       {kEnd, kCtrlLeft}, "ab cd░░", 0, 0, kEnter, "ab cd", "ab cd  "},
      {"Ctrl+Left from past the last cell", "ab cd ef", 8, {kEnd, kCtrlLeft}, "ab cd ef", 3, 0,
       kEnter, "ab cd ef", "ab cd ef"},
      {"Ctrl+Q y past the last cell empties the last cell", "abc", 3, {kEnd, kCtrlQ, 'y'}, "ab░",
       2, 1, kEnter, "ab", "ab "},
      {"keys without meaning sound the error tune", "ab", 4, {kF1, kPageUp, 1, '\t', 31},
       "ab░░", 0, 5, kEnter, "ab", "ab  "},
      {"a character code page 437 lacks is refused with the tune", "ab", 4,
       {kEnd, key::kNoCharacter, 130}, "ab\u00e9░", 3, 1, kEnter, "ab\x82", "ab\x82 "},
      {"Esc gives back the text as passed", " ab  ", 6, {'X', 'Y'}, "XYb  ░", 2, 0, kEsc, " ab",
       " ab  "},
      {"Up leaves with the edited text", "abc", 5, {'X'}, "Xbc░░", 1, 0, kUp, "Xbc", "Xbc  "},
      {"Down leaves with the edited text", "abc", 5, {'X'}, "Xbc░░", 1, 0, kDown, "Xbc", "Xbc  "},
      {"Ctrl+S leaves with the edited text", "abc", 5, {'X'}, "Xbc░░", 1, 0, kCtrlS, "Xbc",
       "Xbc  "},
      {"Ctrl+Y then leave gives the empty text", "abc", 3, {kCtrlY}, "░░░", 0, 0, kEnter, "",
       "   "},
  };
  // clang-format on
  ForEachCase(cases, [&](const auto& c) {
    {
      // First run: only the case's keys are scripted. EditField throws KeyScriptExhausted when it
      // asks for one more key, which leaves the field as it stands between keys, ready to inspect.
      ScriptedConsole run(c.keys);
      std::string text = c.start;
      EXPECT_THROW(EditField(run.console, text, kRow, kCol, c.width), KeyScriptExhausted);
      // Fill cells read back as ░, so "ab░" is two characters and one empty cell.
      EXPECT_EQ(testing::CellsAt(run.console, kRow, kCol, c.width), c.shown);
      EXPECT_EQ(run.console.CursorRow(), kRow);
      // The index may equal the width, one past the last cell, as after typing into every cell.
      EXPECT_EQ(run.console.CursorCol() - kCol, c.pos);
      // Each refused key plays the error tune once. Typing 'd' into a full 3-cell field is one,
      // and five meaningless keys are five.
      EXPECT_EQ(static_cast<int>(run.terminal.Tunes().size()), c.tunes);
    }
    {
      // Second run: the same keys on a fresh console, then the leaving key, so EditField returns
      // normally.
      ScriptedConsole run(c.keys);
      run.terminal.AddKey(c.leave);
      std::string text = c.start;
      EXPECT_EQ(EditField(run.console, text, kRow, kCol, c.width), c.returned);
      // "a  " in 5 cells returns "a" but leaves "a    " here. The returned text is trimmed, while
      // the variable is padded to the width.
      EXPECT_EQ(text, c.caller);
      // The leaving key must be the last one read, so EditField stops at it.
      EXPECT_EQ(run.terminal.KeysLeft(), 0u);
    }
  });
}

// A field of 5 cells holding up to 12 characters: the cells show the part of the text around the
// cursor, and `col` is where the cursor stands among them.
TEST_F(EditFieldTest, AFieldWithRoomBeyondItsCellsScrollsSideways) {
  using namespace key;
  // With a capacity above the width, the five cells show a window onto up to twelve characters.
  constexpr int kWidth = 5;
  constexpr int kCapacity = 12;
  // Like FieldCase, without the caller's variable; `col` is the cursor's column among the cells,
  // not its index in the text.
  struct Case {
    const char* what;
    std::string start;
    std::vector<int> keys;
    std::string shown;
    int col;
    int tunes;
    int leave;
    std::string returned;
  };
  const std::string eight = "abcdefgh";
  // One letter more than the room. The thirteenth is refused with one tune, the cells show
  // "hijkl", and the cursor stands at col 5, one past the last cell.
  const std::vector<int> thirteen = {'a', 'b', 'c', 'd', 'e', 'f', 'g',
                                     'h', 'i', 'j', 'k', 'l', 'm'};
  // clang-format off
  const Case cases[] = {
      {"a short text shows as in a field of its own width", "ab", {}, "ab░░░", 0, 0, kEnter, "ab"},
      {"Right goes through the empty cells shown", "ab", {kRight, kRight, kRight, kRight, kRight},
       "ab░░░", 4, 0, kEnter, "ab"},
      {"typing past the last cell scrolls", "", {'a', 'b', 'c', 'd', 'e', 'f'}, "cdef░", 4, 0,
       kEnter, "abcdef"},
      {"End shows the end of the text", eight, {kEnd}, "efgh░", 4, 0, kEnter, eight},
      {"Home shows its start again", eight, {kEnd, kHome}, "abcde", 0, 0, kEnter, eight},
      {"Left past the first cell shown scrolls back", eight, {kEnd, kLeft, kLeft, kLeft, kLeft,
       kLeft}, "defgh", 0, 0, kEnter, eight},
      {"Right stops one past the last character", eight, {kEnd, kRight, kRight}, "efgh░", 4, 0,
       kEnter, eight},
      {"Ctrl+Right with no word ahead stops one past the text", "ab cd", {kCtrlRight,
       kCtrlRight}, "b cd░", 4, 0, kEnter, "ab cd"},
      {"the room is the limit", "", thirteen, "hijkl", 5, 1, kEnter, "abcdefghijkl"},
      {"insert loses the character pushed past the room", "abcdefghijkl", {kInsert, 'X'},
       "Xabcd", 1, 0, kEnter, "Xabcdefghijk"},
      {"Ctrl+Y empties every cell", eight, {kEnd, kCtrlY}, "░░░░░", 0, 0, kEnter, ""},
      {"Esc gives back the text as passed", eight, {kEnd, 'x'}, "fghx░", 4, 0, kEsc, eight},
  };
  // clang-format on
  ForEachCase(cases, [&](const Case& c) {
    {
      ScriptedConsole run(c.keys);
      std::string text = c.start;
      // The capacity goes as the sixth argument; without it the field holds only as many
      // characters as it has cells.
      EXPECT_THROW(EditField(run.console, text, kRow, kCol, kWidth, kCapacity), KeyScriptExhausted);
      EXPECT_EQ(testing::CellsAt(run.console, kRow, kCol, kWidth), c.shown);
      // After typing "abcdef" the cursor is at text index 6, but the cells show "cdef░" from index
      // 2, so col is 4.
      EXPECT_EQ(run.console.CursorCol() - kCol, c.col);
      EXPECT_EQ(static_cast<int>(run.terminal.Tunes().size()), c.tunes);
    }
    {
      ScriptedConsole run(c.keys);
      run.terminal.AddKey(c.leave);
      std::string text = c.start;
      // The returned text is the whole text, not just the part shown in the cells.
      EXPECT_EQ(EditField(run.console, text, kRow, kCol, kWidth, kCapacity), c.returned);
    }
  });
}

// The cursor shape follows the mode: a block in overtype, an underline in insert. Typing and
// moving keep the shape, and a second Insert brings back the block.
TEST_F(EditFieldTest, OvertypeShowsABlockCursorAndInsertAnUnderline) {
  struct Case {
    std::vector<int> keys;
    CursorShape shape;
  };
  const Case cases[] = {
      {{}, CursorShape::kBlock},
      {{key::kInsert}, CursorShape::kUnderline},
      {{key::kInsert, 'a', key::kLeft}, CursorShape::kUnderline},
      {{key::kInsert, key::kInsert}, CursorShape::kBlock},
  };
  for (const auto& c : cases) {
    // The cases have distinct key counts, so the count names the case that failed.
    SCOPED_TRACE(c.keys.size());
    ScriptedConsole run(c.keys);
    std::string text = "abc";
    // The shape is read while EditField waits, after the throw, with the cursor still shown.
    EXPECT_THROW(EditField(run.console, text, kRow, kCol, 5), KeyScriptExhausted);
    EXPECT_TRUE(run.console.Screen().CursorState().visible);
    EXPECT_EQ(run.console.Screen().CursorState().shape, c.shape);
  }
}

// Two calls share one key script. The first takes Insert, Ctrl+Q and Enter. The second starts
// fresh, so 'y' overtypes the "a" and gives "ybc". It is neither inserted nor taken as Ctrl+Q y
// deleting to the end.
TEST_F(EditFieldTest, EachCallStartsInOvertypeModeWithoutTheCtrlQPrefix) {
  terminal_.AddKeys({key::kInsert, key::kCtrlQ, key::kEnter, 'y', key::kEnter});
  std::string first = "ab";
  // The first call's result does not matter; it only uses up keys that set insert mode and the
  // Ctrl+Q prefix.
  EditField(console_, first, kRow, kCol, 4);
  std::string second = "abc";
  EXPECT_EQ(EditField(console_, second, kRow, kCol, 4), "ybc");
}

// While the field is edited, its 8 cells are 14 on 1 and the backdrop 0 on 7. After Enter the
// field's foreground becomes 7 and its background stays 1.
TEST_F(EditFieldTest, TheFieldIsYellowOnBlueWhileEditedAndLightGreyAfter) {
  ClearScreen(console_);
  std::string text = "AB";
  // No keys are scripted, so the call stops at its first key wait and shows the field being
  // edited.
  EXPECT_THROW(EditField(console_, text, kRow, kCol, 8), KeyScriptExhausted);
  // Fill cells and backdrop share the shade character; the colours tell them apart.
  EXPECT_TRUE(ScreenText(Screen(), 0, OverBackdrop("\n\n\n\n\n░░░░░░░░░AB")));
  EXPECT_TRUE(BackdropForeground(Screen(), 0, "\n\n\n\n\n000000000EEEEEEEE"));
  EXPECT_TRUE(BackdropBackground(Screen(), 0, "\n\n\n\n\n77777777711111111"));
  EXPECT_EQ(console_.CursorRow(), 5);
  EXPECT_EQ(console_.CursorCol(), 10);

  // `text` is still "AB" because the throwing call never wrote back, so 'x' overtypes the A.
  terminal_.AddKeys({'x', key::kEnter});
  EXPECT_EQ(EditField(console_, text, kRow, kCol, 8), "xB");
  EXPECT_TRUE(ScreenText(Screen(), 0, OverBackdrop("\n\n\n\n\n░░░░░░░░░xB")));
  EXPECT_TRUE(BackdropForeground(Screen(), 0, "\n\n\n\n\n00000000077777777"));
  EXPECT_TRUE(BackdropBackground(Screen(), 0, "\n\n\n\n\n77777777711111111"));
  // Padded to the field's 8 cells, unlike the returned "xB".
  EXPECT_EQ(text, "xB      ");
  // Left at the start of the row below, shown, with the exit colours current.
  EXPECT_EQ(console_.CursorRow(), 6);
  EXPECT_EQ(console_.CursorCol(), 1);
  EXPECT_TRUE(Screen().CursorState().visible);
  // The exit colours stay current, so later printing is 7 on 1 until something sets them again.
  EXPECT_EQ(Screen().Foreground(), 7);
  EXPECT_EQ(Screen().Background(), 1);
}

// After Esc the cells are redrawn with "AB" in the exit foreground 7, not left showing "xyz". The
// variable keeps "AB" unpadded, as passed.
TEST_F(EditFieldTest, EscRedrawsTheFieldWithTheTextAsPassed) {
  ClearScreen(console_);
  terminal_.AddKeys({'x', 'y', 'z', key::kEsc});
  std::string text = "AB";
  EXPECT_EQ(EditField(console_, text, kRow, kCol, 4), "AB");
  EXPECT_EQ(text, "AB");
  EXPECT_EQ(CellsAt(kRow, kCol, 4), "AB░░");
  EXPECT_TRUE(BackdropForeground(Screen(), 0, "\n\n\n\n\n0000000007777"));
}

}  // namespace
}  // namespace tabulon
