// Plain-text clipboard, in code page 1252 on this side.
#pragma once
#include <string>

namespace platform {

class Clipboard {
 public:
  virtual ~Clipboard() = default;
  // false when the clipboard cannot be opened.
  virtual bool Put(const std::string& cp1252) = 0;
  // false when it cannot be opened; *has_text false when it holds no text.
  virtual bool Get(std::string* cp1252, bool* has_text) = 0;
};

Clipboard& Clip();
void SetClip(Clipboard* c);
// The in-memory clipboard of headless runs back to holding nothing.
void EmptyMemoryClipboard();

}  // namespace platform
