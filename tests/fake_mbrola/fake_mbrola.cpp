// A stand-in for the mbrola program, speaking its pipe protocol: .pho lines
// on standard input, 16-bit samples on standard output, written at every
// "#" line and at the end of input. Every phoneme line gives a tone of its
// duration (16 samples a millisecond) at its last pitch, or 100 Hz.
//
// FAKE_MBROLA in the environment tells it to misbehave:
//   fail           ends at once with an error, as with a bad database
//   stall:N        from the Nth phoneme line on, takes input and never answers
//   die:N          at the Nth phoneme line, kills itself (after what it wrote)
//   garbage:N      from the Nth phoneme line on, writes without end at a flush
//   silent:N       with N phoneme lines or more, writes no sound and ends well
//   odd:N          with N phoneme lines or more, ends its sound with half a sample
// FAKE_MBROLA_LOG names a file that gets the arguments and every line read.
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<int16_t> pending;
FILE* log_file = nullptr;
bool silent = false;

void Flush() {
  if (silent) pending.clear();
  size_t at = 0;
  while (at < pending.size()) {
    ssize_t k = write(1, pending.data() + at, (pending.size() - at) * 2);
    if (k <= 0) std::exit(3);
    at += static_cast<size_t>(k) / 2;
  }
  pending.clear();
}

void Tone(double ms, double hz) {
  size_t n = static_cast<size_t>(ms * 16);
  static double phase = 0;
  for (size_t i = 0; i < n; ++i) {
    phase += 2 * M_PI * hz / 16000.0;
    pending.push_back(static_cast<int16_t>(8000 * std::sin(phase)));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* l = std::getenv("FAKE_MBROLA_LOG")) {
    log_file = std::fopen(l, "a");
    if (log_file) {
      std::fprintf(log_file, "args");
      for (int i = 1; i < argc; ++i) std::fprintf(log_file, " %s", argv[i]);
      std::fprintf(log_file, "\n");
      std::fflush(log_file);
    }
  }
  std::string mode = std::getenv("FAKE_MBROLA") ? std::getenv("FAKE_MBROLA") : "";
  std::string kind = mode.substr(0, mode.find(':'));
  long at = mode.find(':') == std::string::npos ? 0 : std::atol(mode.c_str() + mode.find(':') + 1);
  if (argc < 4) {
    std::fprintf(stderr, "USAGE: mbrola database pho_file output_file\n");
    return 1;
  }
  const char* db = argv[argc - 3];
  FILE* d = std::fopen(db, "rb");
  char head[6] = {};
  if (!d || std::fread(head, 1, 6, d) != 6 || std::memcmp(head, "MBROLA", 6) != 0) {
    std::fprintf(stderr, "FATAL ERROR : cannot find file %s !\n", db);
    return 216;
  }
  std::fclose(d);
  if (kind == "fail") {
    std::fprintf(stderr, "Fatal error: falha pedida\n");
    return 1;
  }
  char line[4096];
  long phonemes = 0;
  bool stalled = false, garbage = false;
  while (std::fgets(line, sizeof line, stdin)) {
    if (log_file) {
      std::fputs(line, log_file);
      std::fflush(log_file);
    }
    if (stalled) continue;
    if (line[0] == ';' || line[0] == '\n') continue;
    if (line[0] == '#') {
      if (garbage) {
        std::vector<int16_t> noise(8192, 0x5555);
        for (;;)
          if (write(1, noise.data(), noise.size() * 2) <= 0) return 3;
      }
      Flush();
      continue;
    }
    ++phonemes;
    if (kind == "die" && phonemes == at) {
      Flush();
      kill(getpid(), SIGKILL);
    }
    if (kind == "stall" && phonemes >= at) {
      stalled = true;
      continue;
    }
    if (kind == "garbage" && phonemes >= at) garbage = true;
    if (kind == "silent" && phonemes >= at) silent = true;
    char name[64];
    double ms = 0;
    if (std::sscanf(line, "%63s %lf", name, &ms) < 2) continue;
    // The last "position pitch" pair, if any.
    double hz = 100, pos = 0, f = 0;
    const char* p = line;
    int fields = 0;
    for (const char* q = p; *q;) {
      while (*q == ' ' || *q == '\t') ++q;
      if (!*q || *q == '\n') break;
      ++fields;
      const char* start = q;
      while (*q && *q != ' ' && *q != '\t' && *q != '\n') ++q;
      if (fields >= 3 && fields % 2 == 1) pos = std::atof(start);
      if (fields >= 4 && fields % 2 == 0) {
        f = std::atof(start);
        if (f > 0) hz = f;
      }
    }
    (void)pos;
    if (std::strcmp(name, "_") == 0)
      pending.insert(pending.end(), static_cast<size_t>(ms * 16), 0);
    else
      Tone(ms, hz);
  }
  if (stalled)
    for (;;) pause();
  if (garbage) {
    std::vector<int16_t> noise(8192, 0x5555);
    for (;;)
      if (write(1, noise.data(), noise.size() * 2) <= 0) return 3;
  }
  Flush();
  if (kind == "odd" && phonemes >= at && write(1, "", 1) != 1) return 3;
  return 0;
}
