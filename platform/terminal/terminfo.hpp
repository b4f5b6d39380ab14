// A terminal's terminfo description: its capabilities by their short names, read through the
// terminfo library alone. Nothing is sent to any terminal here.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tabulon {

class Terminfo {
 public:
  // The description named `term`; nullopt when there is none by that name (or `term` is "").
  static std::optional<Terminfo> Load(const std::string& term);

  ~Terminfo();
  Terminfo(Terminfo&&) noexcept;
  Terminfo& operator=(Terminfo&&) noexcept;
  Terminfo(const Terminfo&) = delete;
  Terminfo& operator=(const Terminfo&) = delete;

  // A string capability, its padding taken out; "" when the description has none.
  std::string String(const char* name) const;
  // A string capability with its parameters filled in ("" when there is none).
  std::string Param(const char* name, int first, int second = 0) const;
  // A parameterised capability as String() gave it, with its parameters filled in.
  static std::string Fill(const std::string& capability, int first, int second = 0);
  // A numeric capability, or -1.
  int Number(const char* name) const;
  bool Flag(const char* name) const;

 private:
  struct Description;
  explicit Terminfo(std::unique_ptr<Description> description);
  std::unique_ptr<Description> description_;
};

// A capability string without its padding ("$<5>", "$<2*/>"): the delays were for terminals
// that needed time to act on a control, and would otherwise print as text.
std::string WithoutPadding(std::string_view capability);

}  // namespace tabulon
