// The text trace: one event a line, in UTF-8. Other checks are written
// against these lines, so their words do not change.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace platform {

bool TraceOpen(const std::string& path);
bool TraceOn();
void TraceLine(std::string_view utf8);
// KIND "TEXT", TEXT given in code page 1252.
void TraceQuoted(std::string_view kind, std::string_view cp1252);
// Quotes a code page 1252 text as a trace string: UTF-8, with \" \\ and \xNN.
std::string TraceString(std::string_view cp1252);
void TraceClose();
// A warning for whoever looks after the configuration, in code page 1252:
// on standard error after "PROGRAM: aviso: ", and as a trace line
// warning "TEXT". Settings warn through WarnSetting (profile.h).
void Warn(std::string_view cp1252);
// Sees every trace line as it is made (benchmarks, in-process tests).
void SetTraceObserver(std::function<void(std::string_view)> observer);

}  // namespace platform
