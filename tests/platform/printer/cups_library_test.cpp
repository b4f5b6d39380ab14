// libcups loaded at the first print: a library that is missing, or lacks a function the printer
// calls, is a printer that is not there (error 68), and nothing loads it before a print.
#include "platform/printer/cups_library.hpp"

#include <gtest/gtest.h>
#include <link.h>

#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/core/errors.hpp"
#include "platform/printer/cups_printer.hpp"

namespace tabulon {
namespace {

// The failure that loading `library` gives; number 0 when it loads.
TrappedFailure LoadFailure(const char* library) {
  try {
    LoadCupsFunctions(library);
  } catch (const TrappedFailure& failure) {
    return failure;
  }
  return TrappedFailure(0);
}

bool LibcupsIsLoaded() {
  return dl_iterate_phdr(
             [](dl_phdr_info* info, std::size_t, void*) {
               return std::string_view(info->dlpi_name).find("libcups") != std::string_view::npos
                          ? 1
                          : 0;
             },
             nullptr) != 0;
}

TEST(CupsLibrary, AMissingLibraryIsAPrinterThatIsNotThere) {
  const TrappedFailure failure = LoadFailure("libtabulon-no-such-cups.so.2");
  EXPECT_EQ(failure.Number(), 68);
  EXPECT_NE(std::string(failure.what()).find("libtabulon-no-such-cups.so.2"), std::string::npos)
      << failure.what();
}

TEST(CupsLibrary, ALibraryWithoutTheFunctionsIsAPrinterThatIsNotThere) {
  // The C library is there on every system and has none of them.
  const TrappedFailure failure = LoadFailure("libc.so.6");
  EXPECT_EQ(failure.Number(), 68);
  EXPECT_NE(std::string(failure.what()).find("has no cups"), std::string::npos) << failure.what();
}

TEST(CupsLibrary, TheInstalledLibraryHasEveryFunctionThePrinterCalls) {
  const CupsFunctions functions = LoadCupsFunctions(kCupsLibrary);
#define TABULON_EXPECT_RESOLVED(name) EXPECT_NE(functions.name, nullptr) << #name;
  TABULON_CUPS_FUNCTIONS(TABULON_EXPECT_RESOLVED)
#undef TABULON_EXPECT_RESOLVED
}

// In a process of its own, so that no earlier test has loaded the library already.
TEST(CupsLibraryDeathTest, NothingLoadsTheLibraryBeforeAReportIsPrinted) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        if (LibcupsIsLoaded()) std::_Exit(1);
        const auto printer = OpenSystemPrinter();  // the user has not printed yet
        if (LibcupsIsLoaded()) std::_Exit(2);
        Cups();  // what the first print does
        std::_Exit(LibcupsIsLoaded() ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace tabulon
