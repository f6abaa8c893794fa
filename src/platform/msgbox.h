// A modal message box: shows a message and waits until it is dismissed.
#pragma once
#include <string>

namespace platform {

class MessageBoxer {
 public:
  virtual ~MessageBoxer() = default;
  virtual void Show(const std::string& title_cp1252, const std::string& text_cp1252) = 0;
};

// The text goes to standard error and to the trace ("msgbox" line) as well.
void ShowMessageBox(const std::string& title_cp1252, const std::string& text_cp1252);
void SetMessageBoxer(MessageBoxer* m);

}  // namespace platform
