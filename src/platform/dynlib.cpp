// Shared libraries opened at their first use.
#include "platform/dynlib.h"

#include <dlfcn.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace platform {

void SharedLibrary::Open() {
  // Threads arriving together wait for one attempt, and its outcome is final: a failed open is not
  // retried.
  std::call_once(once_, [this] {
    // RTLD_NOW resolves the library's functions here, so an unmet dependency shows as a failed
    // open rather than during a later call.
    handle_ = dlopen(soname_, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
      const char* e = dlerror();
      error_ = e ? e : soname_;
    }
  });
}

bool SharedLibrary::Available() {
  Open();
  return handle_ != nullptr;
}

const std::string& SharedLibrary::Error() {
  Open();
  return error_;
}

void* SharedLibrary::Need(const char* name) {
  void* p = Available() ? dlsym(handle_, name) : nullptr;
  if (!p) {
    std::fprintf(stderr, "%s: %s não tem %s\n", program_invocation_short_name, soname_, name);
    std::abort();
  }
  return p;
}

}  // namespace platform
