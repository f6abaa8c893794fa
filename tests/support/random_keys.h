// A script of random keys, the same for a given seed: arrows, digits,
// letters, editing and function keys, with short random pauses.
#pragma once
#include <random>
#include <string>

namespace testsupport {

inline std::string RandomKeyScript(int count, unsigned seed) {
  static const char* kKeys[] = {
      "key Up",         "key Down",   "key Left",     "key Right",  "key Enter",      "key Backspace", "key Esc",
      "key Tab",        "key Home",   "key End",      "key PgUp",   "key PgDn",       "key Insert",    "key Delete",
      "key F1",         "key F2",     "key F3",       "key F4",     "key F5",         "key F6",        "key F8",
      "key F11",        "key F12",    "key 1",        "key 2",      "key 3",          "key 4",         "key 5",
      "key 6",          "key 7",      "key 0",        "key -",      "key a",          "key b",         "key z",
      "key H",          "key K",      "key M",        "key P",      "key =",          "key >",         "key ?",
      "key ,",          "key .",      "key Space",    "key k ctrl", "key l ctrl",     "key F5 ctrl",   "key Left shift",
      "key Right ctrl", "key x alt",  "key Left alt", "key F10",    "key a ctrl+alt", "key ç",         "key F4 ctrl",
      "key c ctrl",     "key v ctrl", "key u ctrl",
  };
  std::mt19937 rng(seed);
  std::uniform_int_distribution<size_t> pick(0, sizeof kKeys / sizeof kKeys[0] - 1);
  std::uniform_int_distribution<int> pause(0, 9);
  std::string script = "wait 2000\n";
  for (int i = 0; i < count; ++i) {
    script += kKeys[pick(rng)];
    script += '\n';
    int p = pause(rng);
    // Mostly typed ahead or quick, sometimes a pause long enough to hear.
    if (p >= 4) script += "wait " + std::to_string(p < 8 ? 30 * p : 1500) + "\n";
  }
  return script;
}

}  // namespace testsupport
