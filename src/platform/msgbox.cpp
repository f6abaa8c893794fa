#include "platform/msgbox.h"

#include <cstdio>

#include "platform/cp1252.h"
#include "platform/trace.h"

namespace platform {
namespace {
MessageBoxer* boxer = nullptr;  // none: standard error only (headless, no window)
}  // namespace

void ShowMessageBox(const std::string& title, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", Cp1252ToUtf8(title).c_str(), Cp1252ToUtf8(text).c_str());
  TraceQuoted("msgbox", text);
  if (boxer) boxer->Show(title, text);
}

void SetMessageBoxer(MessageBoxer* m) { boxer = m; }

}  // namespace platform
