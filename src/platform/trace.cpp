/*
 * Sends each trace line to an observer, to a file or to both, and does nothing when neither is
 * set. TraceQuoted and Warn build their text with TraceString and pass it to TraceLine, which
 * writes under a mutex so that lines from several threads do not mix.
 */
#include "platform/trace.h"

#include <cerrno>
#include <cstdio>
#include <mutex>

#include "platform/cp1252.h"

namespace platform {
namespace {
FILE* trace_file = nullptr;
std::mutex trace_mu;
// A local static is built on first use, so the observer can be set even during static
// initialisation.
std::function<void(std::string_view)>& Observer() {
  static std::function<void(std::string_view)> observer;
  return observer;
}
}  // namespace

void SetTraceObserver(std::function<void(std::string_view)> observer) { Observer() = std::move(observer); }

bool TraceOpen(const std::string& path) {
  std::lock_guard<std::mutex> lock(trace_mu);
  if (trace_file) std::fclose(trace_file);
  trace_file = path == "-" ? stdout : std::fopen(path.c_str(), "w");
  return trace_file != nullptr;
}

bool TraceOn() { return trace_file != nullptr || Observer(); }

void TraceLine(std::string_view utf8) {
  std::lock_guard<std::mutex> lock(trace_mu);
  // The observer runs with trace_mu held, so it must not call TraceLine, TraceOpen or TraceClose:
  // the mutex is not recursive.
  if (Observer()) Observer()(utf8);
  if (!trace_file) return;
  std::fwrite(utf8.data(), 1, utf8.size(), trace_file);
  std::fputc('\n', trace_file);
  // A trace is read by another process while a real window runs.
  std::fflush(trace_file);
}

std::string TraceString(std::string_view cp1252) {
  std::string out = "\"";
  for (unsigned char b : cp1252) {
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b < 32 || b == 127) {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      // Two digits always, high half first: a line feed (10) becomes \x0a, which keeps an event on
      // one line.
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      out += Cp1252ToUtf8(std::string_view(reinterpret_cast<const char*>(&b), 1));
    }
  }
  out += '"';
  return out;
}

void TraceQuoted(std::string_view kind, std::string_view cp1252) {
  if (!TraceOn()) return;
  std::string line(kind);
  line += ' ';
  line += TraceString(cp1252);
  TraceLine(line);
}

void Warn(std::string_view cp1252) {
  std::fprintf(stderr, "%s: aviso: %s\n", program_invocation_short_name, Cp1252ToUtf8(cp1252).c_str());
  TraceQuoted("warning", cp1252);
}

void TraceClose() {
  std::lock_guard<std::mutex> lock(trace_mu);
  // Standard output is only let go, not closed, as the program may still print to it.
  if (trace_file && trace_file != stdout) std::fclose(trace_file);
  trace_file = nullptr;
}

}  // namespace platform
