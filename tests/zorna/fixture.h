// Small data files written by the tests, and texts in UTF-8 for reading.
#pragma once
#include <string>
#include <vector>

#include "platform/msgbox.h"

namespace zornatest {

// A file in a fresh folder; its path.
std::string WriteData(const std::string& name, const std::string& utf8);
// Code page 1252 from and to UTF-8, for tables written in UTF-8.
std::string C(const std::string& utf8);
std::string U(const std::string& cp1252);

// Collects the texts of message boxes while it lives.
class MessageLog : public platform::MessageBoxer {
 public:
  MessageLog();
  ~MessageLog() override;
  void Show(const std::string& title, const std::string& text) override;
  std::vector<std::string> texts;  // UTF-8
};

}  // namespace zornatest
