// What a terminal's name and terminfo description say of it, looked up once at start.
#include "platform/terminal/terminfo_abilities.hpp"

#include <string>
#include <utility>

#include "platform/terminal/terminfo.hpp"

namespace tabulon {
namespace {

// The display's controls and flags by their terminfo names.
// clang-format off
constexpr std::pair<const char*, std::string DisplayAbilities::*> kDisplayControls[] = {
    {"cup", &DisplayAbilities::cup},     {"clear", &DisplayAbilities::clear},
    {"sgr0", &DisplayAbilities::sgr0},   {"bold", &DisplayAbilities::bold},
    {"rev", &DisplayAbilities::rev},     {"setaf", &DisplayAbilities::setaf},
    {"setab", &DisplayAbilities::setab}, {"setf", &DisplayAbilities::setf},
    {"setb", &DisplayAbilities::setb},   {"smacs", &DisplayAbilities::smacs},
    {"rmacs", &DisplayAbilities::rmacs}, {"civis", &DisplayAbilities::civis},
    {"cnorm", &DisplayAbilities::cnorm}, {"smam", &DisplayAbilities::smam},
    {"rmam", &DisplayAbilities::rmam},
};
constexpr std::pair<const char*, bool DisplayAbilities::*> kDisplayFlags[] = {
    {"am", &DisplayAbilities::auto_margins},
    {"xenl", &DisplayAbilities::margin_glitch},
    {"msgr", &DisplayAbilities::moves_in_color},
};
// clang-format on

ColorMode ColorModeOf(const Terminfo& description, const DisplayAbilities& abilities) {
  const bool has_colors = description.Number("colors") >= 0 && description.Number("pairs") >= 0 &&
                          ((!abilities.setaf.empty() && !abilities.setab.empty()) ||
                           (!abilities.setf.empty() && !abilities.setb.empty()));
  // A direct-colour terminal numbers colours by their RGB value beyond the first eight.
  const int colors = description.Flag("RGB") || description.Number("colors") > 256
                         ? 8
                         : description.Number("colors");
  return ChooseColorMode(has_colors, colors, description.Number("pairs"));
}

void SetCursorControl(const Terminfo& description, std::string_view term,
                      DisplayAbilities& abilities) {
  const std::string style = description.String("Ss");
  if (!style.empty()) {
    abilities.cursor_control = CursorControl::kDecscusr;
    abilities.cursor_style = style;
    // Style 0 gives the terminal back its user's own cursor (tmux, VTE, kitty...); the Se of
    // the common descriptions is a steady block, which would stay after the program ended.
    abilities.cursor_reset = description.Param("Ss", 0);
  } else if (IsLinuxConsoleName(term)) {
    abilities.cursor_control = CursorControl::kLinuxConsole;
    abilities.cursor_reset = std::string(kLinuxCursorDefault);
  }
}

}  // namespace

TerminalAbilities AbilitiesOf(const Terminfo& description) {
  TerminalAbilities abilities;
  abilities.described = true;
  abilities.addresses_cursor = !description.String("cup").empty();
  abilities.hardcopy = description.Flag("hc");
  return abilities;
}

bool IsLinuxConsoleName(std::string_view term) { return term.rfind("linux", 0) == 0; }

bool MayAskForWindowSize(std::string_view term, const char* tmux, const char* sty) {
  const auto set = [](const char* value) { return value != nullptr && *value != '\0'; };
  if (set(tmux) || set(sty)) return false;
  if (term.starts_with("screen") || term.starts_with("tmux")) return false;
  return !IsLinuxConsoleName(term);
}

DisplayAbilities DisplayAbilitiesOf(const Terminfo& description, std::string_view term,
                                    bool unicode) {
  DisplayAbilities abilities;
  for (const auto& [name, control] : kDisplayControls) {
    abilities.*control = description.String(name);
  }
  for (const auto& [name, flag] : kDisplayFlags) abilities.*flag = description.Flag(name);
  // Line drawing is only of use where the set can be switched on.
  if (!unicode && !abilities.smacs.empty()) abilities.acsc = description.String("acsc");
  abilities.color_mode = ColorModeOf(description, abilities);
  abilities.unicode = unicode;
  SetCursorControl(description, term, abilities);
  return abilities;
}

KeySequences KeySequencesOf(const Terminfo& description) {
  KeySequences sequences;
  // The description's own keys first: where a common sequence means another key there, the
  // description is right.
  for (const KeyCapability& capability : KeyCapabilities()) {
    sequences.Add(description.String(std::string(capability.name).c_str()), capability.key);
  }
  for (const KeySequence& extra : ExtraKeySequences()) sequences.Add(extra.bytes, extra.key);
  return sequences;
}

}  // namespace tabulon
