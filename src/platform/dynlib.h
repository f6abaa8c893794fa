// Shared libraries opened at their first use. A program loads at start only
// what every run needs; the window's fonts, the voices, the terminal and the
// resampler come when a run calls on them, so a run that only speaks starts
// sooner.
#pragma once
#include <mutex>
#include <string>

namespace platform {

class SharedLibrary {
 public:
  explicit SharedLibrary(const char* soname) : soname_(soname) {}
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  // Opens it at the first call; false when it is not on this machine.
  bool Available();
  // Why it did not open.
  const std::string& Error();
  // A function or object of the library; the program stops with a message
  // naming both when the library lacks it (a version it was not built for).
  void* Need(const char* name);

 private:
  void Open();

  const char* soname_;
  std::once_flag once_;
  void* handle_ = nullptr;
  std::string error_;
};

}  // namespace platform

// The library's function fn, found at its first call from this place.
#define GN_DYNAMIC(lib, fn)                                                 \
  ([]() -> decltype(&fn) {                                                  \
    static const auto p = reinterpret_cast<decltype(&fn)>((lib).Need(#fn)); \
    return p;                                                               \
  }())
