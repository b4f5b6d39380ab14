// The typed results the code above the kit uses: what a window of each kind gave back, a menu's
// item chosen or left with Esc, and a question started on the answer it is given.
#include "screenkit/dialogs.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/terminal/keys.hpp"
#include "tests/screenkit/kit_fixture.hpp"
#include "tests/support/cases.hpp"

namespace tabulon {
namespace {

using testing::ForEachCase;
using testing::ScriptedConsole;

// WindowResult::Of reads a raw result according to the window kind that gave it. For a
// wait-for-key window the result is the key itself ('q' gives Key 'q'). For a menu, 2 gives
// ChosenLine 2 and -1 means left with Esc. A display gives none of the three readings.
TEST(WindowResult, SaysWhatAWindowOfEachKindGaveBack) {
  const struct {
    const char* what;
    WindowKind kind;
    int result;
    std::optional<int> key;
    std::optional<int> line;
    // True only for the menu case whose raw result is -1; no other kind reads -1 as Esc.
    bool left;
  } cases[] = {
      {"a display", WindowKind::kDisplay, 0, std::nullopt, std::nullopt, false},
      {"a key", WindowKind::kWaitForKey, 'q', 'q', std::nullopt, false},
      {"a menu's second line", WindowKind::kMenu, 2, std::nullopt, 2, false},
      {"a menu left with Esc", WindowKind::kMenu, -1, std::nullopt, std::nullopt, true},
      // A description is data: any other kind behaves as a display.
      {"a kind of its own", static_cast<WindowKind>(7), 0, std::nullopt, std::nullopt, false},
  };
  ForEachCase(cases, [](const auto& c) {
    // Each case builds its result from kind and raw number alone, with no console involved.
    const WindowResult result = WindowResult::Of(c.kind, c.result);
    EXPECT_EQ(result.Key(), c.key);
    EXPECT_EQ(result.ChosenLine(), c.line);
    EXPECT_EQ(result.LeftWithEsc(), c.left);
  });
}

// The fruits only give the menu typed values to hand back; kFruit pairs each shown label with one
// of them.
enum class Fruit { kApple, kPear, kPlum };
constexpr MenuItem<Fruit> kFruit[] = {
    {"APPLE", Fruit::kApple}, {"PEAR", Fruit::kPear}, {"PLUM", Fruit::kPlum}};

// The menu stands at row 5, column 5 in the default menu style, and the selector starts on the
// first item. So Enter alone gives APPLE, and two Downs then Enter give PLUM. Esc gives nothing
// even after the selector has moved.
TEST(ChooseFromMenu, GivesTheItemChosenOrNothingAfterEsc) {
  const struct {
    const char* what;
    std::vector<int> keys;
    std::optional<Fruit> chosen;
  } cases[] = {
      {"the first line", {key::kEnter}, Fruit::kApple},
      {"two lines down", {key::kDown, key::kDown, key::kEnter}, Fruit::kPlum},
      {"Esc", {key::kDown, key::kEsc}, std::nullopt},
  };
  ForEachCase(cases, [](const auto& c) {
    ScriptedConsole run(c.keys);
    WindowStyles styles;
    WindowDefaults(styles);
    const std::optional<MenuItem<Fruit>> item =
        ChooseFromMenu<Fruit>(run.console, styles.MenuStyle, {.row = 5, .col = 5}, kFruit);
    // The item is reduced to its value so that cases can compare plain optional Fruits.
    const std::optional<Fruit> chosen =
        item ? std::optional<Fruit>(item->value) : std::optional<Fruit>();
    EXPECT_EQ(chosen, c.chosen);
  });
}

// The preselected answer picks where the selector starts, and kNotAsked starts it on YES. Left
// goes from NO to YES and Right from YES to NO.
TEST(Ask, StartsOnTheAnswerItIsGivenAndReturnsTheOneConfirmed) {
  const struct {
    const char* what;
    Answer preselected;
    std::vector<int> keys;
    Answer answer;
  } cases[] = {
      {"not asked yet starts on YES", Answer::kNotAsked, {key::kEnter}, Answer::kYes},
      {"NO first", Answer::kNo, {key::kEnter}, Answer::kNo},
      {"from NO to YES", Answer::kNo, {key::kLeft, key::kEnter}, Answer::kYes},
      {"from YES to NO", Answer::kYes, {key::kRight, key::kEnter}, Answer::kNo},
  };
  ForEachCase(cases, [](const auto& c) {
    ScriptedConsole run(c.keys);
    WindowStyles styles;
    WindowDefaults(styles);
    EXPECT_EQ(Ask(run.console, styles, {8, 20, "Run Benchboss?"}, c.preselected), c.answer);
    // No keys may be left, so Ask reads exactly the case's keys and stops at Enter.
    EXPECT_EQ(run.terminal.KeysLeft(), 0u);
  });
}

}  // namespace
}  // namespace tabulon
