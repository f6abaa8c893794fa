/*
 * Writes test data into a temporary folder, converts between UTF-8 and code page 1252, and records
 * message boxes: MessageLog installs itself when built and clears the boxer when destroyed, so two
 * must not overlap.
 */
#include "fixture.h"

#include "platform/cp1252.h"
#include "support/run.h"

namespace zornatest {

std::string WriteData(const std::string& name, const std::string& utf8) {
  std::string path = testsupport::TempDir("zorna") + "/" + name;
  testsupport::WriteFile(path, utf8);
  return path;
}

std::string C(const std::string& utf8) { return platform::Utf8ToCp1252(utf8); }
std::string U(const std::string& cp1252) { return platform::Cp1252ToUtf8(cp1252); }

MessageLog::MessageLog() { platform::SetMessageBoxer(this); }
MessageLog::~MessageLog() { platform::SetMessageBoxer(nullptr); }
void MessageLog::Show(const std::string&, const std::string& text) { texts.push_back(U(text)); }

}  // namespace zornatest
