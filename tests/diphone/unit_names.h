// The unit names the diphone synthesizer looks up first for a phoneme
// text, before any fallback: how tokens are cut, how a token is split into
// unit groups and how a group becomes names. Used to check the rules
// against the list of recorded units.
#pragma once
#include <set>
#include <string>

namespace unitnames {

struct Found {
  std::set<std::string> units;  // "$..." keys, upper case
  std::set<std::string> clips;  // "_65" ...
  std::set<std::string> raw;    // the names as built, before upper-casing
};

void FromPhonemes(const std::string& phonemes, Found* out);

// Upper-cased keys of what a missing unit falls back to, all the way down.
std::set<std::string> FallbackUnits(const std::set<std::string>& raw_names);

std::string Key(const std::string& name);

}  // namespace unitnames
