// The terminfo library behind a small class. Kept in a file of its own because <term.h> defines
// a macro for every capability name (lines, columns, bell...), which clash with ordinary code.
#include "platform/terminal/terminfo.hpp"

#include <term.h>
#include <unistd.h>

namespace tabulon {
namespace {

// setupterm's answer for a description loaded (curses calls it OK).
constexpr int kSetUp = 0;

// (char*)-1 is terminfo's own answer for a name that is no string capability.
bool Present(const char* value) {
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return value != nullptr && value != reinterpret_cast<const char*>(-1);
}

}  // namespace

// The library answers questions about its current description only: each call makes ours
// current, and the one that was current before is put back.
struct Terminfo::Description {
  TERMINAL* terminal = nullptr;

  class Current {
   public:
    explicit Current(const Description& description) : before_(set_curterm(description.terminal)) {}
    ~Current() { set_curterm(before_); }
    Current(const Current&) = delete;
    Current& operator=(const Current&) = delete;

   private:
    TERMINAL* before_;
  };

  ~Description() {
    if (terminal != nullptr) del_curterm(terminal);
  }
};

std::optional<Terminfo> Terminfo::Load(const std::string& term) {
  if (term.empty()) return std::nullopt;
  TERMINAL* const before = cur_term;
  // The file descriptor is only asked for the window size, never written; the status pointer
  // keeps the library from ending the program over an unknown name.
  int status = 0;
  if (setupterm(term.c_str(), STDOUT_FILENO, &status) != kSetUp) {
    set_curterm(before);
    return std::nullopt;
  }
  auto description = std::make_unique<Description>();
  description->terminal = set_curterm(before);
  return Terminfo(std::move(description));
}

Terminfo::Terminfo(std::unique_ptr<Description> description)
    : description_(std::move(description)) {}
Terminfo::~Terminfo() = default;
Terminfo::Terminfo(Terminfo&&) noexcept = default;
Terminfo& Terminfo::operator=(Terminfo&&) noexcept = default;

std::string Terminfo::String(const char* name) const {
  const Description::Current current(*description_);
  const char* value = tigetstr(name);
  return Present(value) ? WithoutPadding(value) : std::string();
}

std::string Terminfo::Param(const char* name, int first, int second) const {
  return Fill(String(name), first, second);
}

std::string Terminfo::Fill(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  const char* filled = tiparm(capability.c_str(), first, second);
  return filled != nullptr ? std::string(filled) : std::string();
}

int Terminfo::Number(const char* name) const {
  const Description::Current current(*description_);
  const int value = tigetnum(name);
  return value >= 0 ? value : -1;
}

bool Terminfo::Flag(const char* name) const {
  const Description::Current current(*description_);
  return tigetflag(name) > 0;
}

std::string WithoutPadding(std::string_view capability) {
  std::string out;
  out.reserve(capability.size());
  for (std::size_t at = 0; at < capability.size();) {
    if (capability.substr(at, 2) == "$<") {
      const std::size_t end = capability.find('>', at + 2);
      const std::string_view delay =
          end == std::string_view::npos ? "" : capability.substr(at + 2, end - at - 2);
      const bool is_delay =
          !delay.empty() && delay.find_first_not_of("0123456789.*/") == std::string_view::npos;
      if (is_delay) {
        at = end + 1;
        continue;
      }
    }
    out += capability[at++];
  }
  return out;
}

}  // namespace tabulon
