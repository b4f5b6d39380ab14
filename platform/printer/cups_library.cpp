// Loading libcups at the first print, and resolving the functions the printer calls.
#include "platform/printer/cups_library.hpp"

#include <dlfcn.h>

#include <string>

#include "platform/core/errors.hpp"
#include "platform/printer/print_job.hpp"

namespace tabulon {
namespace {

// The PC's "device unavailable": what a printer that is not there has always been.
[[noreturn]] void Missing(const std::string& what) {
  throw TrappedFailure(kDeviceUnavailable, "no print service: " + what)
      .Because(kNoPrintServiceInstalled);
}

template <typename Pointer>
void Resolve(void* library, const char* library_name, const char* name, Pointer& pointer) {
  void* symbol = dlsym(library, name);
  if (symbol == nullptr) {
    dlclose(library);
    Missing(std::string(library_name) + " has no " + name);
  }
  pointer = reinterpret_cast<Pointer>(symbol);
}

}  // namespace

CupsFunctions LoadCupsFunctions(const char* library_name) {
  // Every symbol bound now, so a library whose own dependencies are missing fails here, as a
  // printer that is not there, rather than in the middle of a job.
  void* library = dlopen(library_name, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) Missing(std::string(library_name) + " cannot be loaded");
  CupsFunctions functions;
#define TABULON_CUPS_RESOLVE(name) Resolve(library, library_name, #name, functions.name);
  TABULON_CUPS_FUNCTIONS(TABULON_CUPS_RESOLVE)
#undef TABULON_CUPS_RESOLVE
  return functions;  // the library stays loaded: the functions are used until the run ends
}

const CupsFunctions& Cups() {
  // Resolved once and never changed afterwards; a load that throws leaves it unset, so the
  // next print tries again.
  static const CupsFunctions kFunctions = LoadCupsFunctions(kCupsLibrary);
  return kFunctions;
}

}  // namespace tabulon
