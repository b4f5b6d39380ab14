// libcups, loaded only when a report is sent to the printer. libcups brings some thirty libraries
// of its own (TLS, Kerberos, Avahi, D-Bus, systemd...); a run that never prints now maps,
// relocates and initialises none of them, which is most of the program's start-up time and
// memory.
//
// The printer code calls the libcups API by its usual names: after `using namespace
// tabulon::cups_calls`, each of those names is a call object that runs the function of that
// name in the library loaded at the first call. Being objects rather than functions, they also
// keep argument-dependent lookup from reaching libcups's own declarations in cups.h, which are
// kept for the types and constants only. A libcups function that the printer starts to call must
// be added to TABULON_CUPS_FUNCTIONS; until it is, the link fails on its name.
#pragma once

#include <cups/cups.h>

#include <utility>

// Every libcups function the printer calls.
// clang-format off
#define TABULON_CUPS_FUNCTIONS(X) \
  X(cupsCancelDestJob) X(cupsCopyDestInfo) X(cupsCreateDestJob) X(cupsDoRequest)           \
  X(cupsEncryption) X(cupsFinishDestDocument) X(cupsFreeDestInfo) X(cupsFreeDests)         \
  X(cupsGetNamedDest) X(cupsGetOption) X(cupsServer) X(cupsSetPasswordCB2)                 \
  X(cupsSetServer) X(cupsStartDestDocument) X(cupsUser) X(cupsWriteRequestData)            \
  X(httpClose) X(httpConnect2) X(ippAddInteger) X(ippAddString) X(ippAddStrings)           \
  X(ippDelete) X(ippFindAttribute) X(ippGetBoolean) X(ippGetCount) X(ippGetInteger)        \
  X(ippGetStatusCode) X(ippGetString) X(ippNewRequest) X(ippPort)
// clang-format on

namespace tabulon {

// The library's name as its Debian package installs it (libcups2).
inline constexpr char kCupsLibrary[] = "libcups.so.2";

// The libcups functions, resolved in a loaded library.
struct CupsFunctions {
// A name cannot be parenthesized where it is declared.
// NOLINTNEXTLINE(bugprone-macro-parentheses)
#define TABULON_CUPS_POINTER(name) decltype(&::name) name = nullptr;
  TABULON_CUPS_FUNCTIONS(TABULON_CUPS_POINTER)
#undef TABULON_CUPS_POINTER
};

// Loads `library` and resolves every function the printer calls in it. A library that cannot be
// loaded, or lacks one of them, is a printer that is not there: TrappedFailure(68) naming it. A
// library loaded is kept for the rest of the run.
CupsFunctions LoadCupsFunctions(const char* library);

// The functions of libcups, loaded at the first call and the same from then on. After a failed
// load the next call tries again, so a library installed meanwhile is found.
const CupsFunctions& Cups();

namespace cups_calls {

// Calls the libcups function that `Function` names, in the library Cups() loads.
template <auto Function>
struct CupsCall {
  template <typename... Args>
  decltype(auto) operator()(Args&&... args) const {
    return (Cups().*Function)(std::forward<Args>(args)...);
  }
};

#define TABULON_CUPS_CALL(name) inline constexpr CupsCall<&CupsFunctions::name> name{};
TABULON_CUPS_FUNCTIONS(TABULON_CUPS_CALL)
#undef TABULON_CUPS_CALL

}  // namespace cups_calls
}  // namespace tabulon
