// The keys a person presses for a whole update, as the tests script them: part by part from the
// title to the game offer, each part as a plain week is answered, and the keys every script uses.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/terminal/keys.hpp"
#include "tests/support/league_builder.hpp"

namespace tabulon::testing {

inline constexpr int kAnyKey = ' ';  // where a message waits for any key
inline const std::vector<int> kEnter = {key::kEnter};
inline const std::vector<int> kYes = {key::kLeft, key::kEnter};  // from NO to YES, confirmed
inline const std::vector<int> kNo = {key::kRight, key::kEnter};  // from YES to NO, confirmed

// The keys of a whole update of one download file: the week offered and YES, NO PAUSES and YES,
// the report printed to disk and its message, no game. A test changes the parts its run answers
// otherwise, and leaves empty a part the run never reaches.
struct UpdateKeys {
  explicit UpdateKeys(std::string_view download) : file(Typed(download)) {}

  std::vector<int> title = {kAnyKey};
  std::vector<int> recovered;  // a key for each message about an update put back
  std::vector<int> file;       // the download file's name; Enter follows it
  std::vector<int> week = {key::kEnter, key::kEnter};   // the week offered, then YES
  std::vector<int> again;                               // the answer when asked to apply again
  std::vector<int> pause = {key::kEnter, key::kEnter};  // NO PAUSES, then YES
  std::vector<int> scan;                                // the keys the scan waits for
  std::vector<int> report = {key::kDown, key::kEnter, kAnyKey};  // PRINT TO DISK, the message
  std::vector<int> game = kNo;

  // A correction's run: no pause menu, no scan to wait for and no report; the message that says
  // what it changed waits for a key in the report's place, before the game offer.
  UpdateKeys& AsCorrection() {
    pause.clear();
    scan.clear();
    report = {kAnyKey};
    return *this;
  }

  // From the title to the file's name, entered.
  std::vector<int> ToFile() const { return Joined({&title, &recovered, &file, &kEnter}); }
  // From the title to the week's answer.
  std::vector<int> ToWeek() const { return Joined({&title, &recovered, &file, &kEnter, &week}); }
  // From the week's answer to the game offer.
  std::vector<int> AfterWeek() const { return Joined({&again, &pause, &scan, &report, &game}); }
  // From the title to the report's choice: a test's own keys may follow, then FromReport.
  std::vector<int> ToReport() const {
    return Joined({&title, &recovered, &file, &kEnter, &week, &again, &pause, &scan});
  }
  // The report's choice and the game offer.
  std::vector<int> FromReport() const { return Joined({&report, &game}); }
  std::vector<int> All() const {
    return Joined(
        {&title, &recovered, &file, &kEnter, &week, &again, &pause, &scan, &report, &game});
  }
  // The keys the update reads when it runs without the program around it: no title, no
  // recovery, no game offer.
  std::vector<int> UpdateAlone() const {
    return Joined({&file, &kEnter, &week, &again, &pause, &scan, &report});
  }

 private:
  static std::vector<int> Joined(std::initializer_list<const std::vector<int>*> parts) {
    std::vector<int> keys;
    for (const std::vector<int>* part : parts) keys.insert(keys.end(), part->begin(), part->end());
    return keys;
  }
};

// The sample league's week 5 (data/sample/WEEK5.CAP), as a person updates it.
inline UpdateKeys SampleWeek5() { return UpdateKeys("WEEK5.CAP"); }

}  // namespace tabulon::testing
