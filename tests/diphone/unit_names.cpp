/*
 * Splits phoneme text into unit names and works out the simpler names each can fall back to.
 * FromPhonemes cuts tokens, Chunk splits them by calling itself on shorter pieces, and Group
 * spells each piece as "$" names or a "_" clip. Results are added to the caller's Found without
 * clearing it. FallbackUnits starts from the raw names, where the marks CIRC and TIL still stand
 * apart from lower-case consonants.
 */
#include "unit_names.h"

#include <cstring>

namespace unitnames {
namespace {

bool Cons(char c) { return c && std::strchr("bcdfgjklmnpqrstvxz", c); }
bool Vowel(char c) { return c && std::strchr("AEIOUaeiouwy", c); }
bool Semi(char c) { return c == 'w' || c == 'y'; }

void Unit(const std::string& name, Found* out) {
  out->raw.insert(name.substr(0, 12));
  out->units.insert(Key(name));
}

bool UnitVowel(char c) { return c && std::strchr("AEIOUaeiouwy", c); }

bool EndsWith(const std::string& s, const char* tail) {
  size_t n = std::strlen(tail);
  return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

void Fallbacks(const std::string& name, std::set<std::string>* out) {
  out->insert(Key(name));
  if (name.size() <= 2) return;
  char last = name.back();
  if (UnitVowel(last)) {
    Fallbacks(name.substr(0, name.size() - 1), out);
    Fallbacks(std::string("$") + last, out);
  } else if (EndsWith(name, "CIRC") && name.size() > 6) {
    Fallbacks(name.substr(0, name.size() - 5), out);
    Fallbacks("$" + name.substr(name.size() - 5), out);
  } else if (EndsWith(name, "TIL")) {
    std::string m = name.substr(0, name.size() - 3);
    char v = m.empty() ? 0 : m.back();
    // A nasal i or u falls back to the plain vowel, others to the CIRC form: $kATIL goes on to
    // $kACIRC, $kiTIL to $ki.
    Fallbacks((v == 'I' || v == 'i' || v == 'U' || v == 'u') ? m : m + "CIRC", out);
    Fallbacks("$nn", out);
  }
}

void Group(std::string g, Found* out) {
  if (g.size() > 12) g.resize(12);
  if (g.empty()) return;
  if (g[0] == '_') {
    unsigned char c = g.size() > 1 ? static_cast<unsigned char>(g[1]) : 0;
    out->clips.insert("_" + std::to_string(c));
    return;
  }
  std::string name = "$";
  for (char ch : g) {
    if (ch == '^') {
      Unit(name + "CIRC", out);
      name = "$";
    } else if (ch == '~') {
      Unit(name + "TIL", out);
      name = "$";
    } else if (name.size() < 12) {
      name += ch;
    }
  }
  if (name != "$") Unit(name, out);
}

void Chunk(const std::string& w, Found* out) {
  size_t n = w.size();
  if (n == 0) return;
  if (n == 1) return Group(w, out);
  std::string two = w.substr(0, 2);
  // A leading cluster loses its first consonant: pra gives p and ra. The pairs named here and tch
  // stay whole.
  if (n >= 3 && Cons(w[0]) && Cons(w[1]) && two != "dj" && two != "nh" && two != "rr" && two != "ks" &&
      w.substr(0, 3) != "tch") {
    Group(w.substr(0, 1), out);
    return Chunk(w.substr(1), out);
  }
  if (n >= 3 && w.compare(n - 2, 2, "rr") == 0) {
    Chunk(w.substr(0, n - 2), out);
    return Group("rr", out);
  }
  if (n >= 3 && Cons(w[n - 1])) {
    Chunk(w.substr(0, n - 1), out);
    return Chunk(w.substr(n - 1), out);
  }
  if (Semi(w[n - 1]) && Vowel(w[n - 2]) && n > 2) {
    // The vowel goes into both parts: kAy gives kA and Ay.
    Chunk(w.substr(0, n - 1), out);
    return Group(w.substr(n - 2), out);
  }
  if (n >= 3 && Semi(w[n - 1]) && (w[n - 2] == '^' || w[n - 2] == '~')) {
    char mark = w[n - 2];
    if (n > 3) Chunk(mark == '~' ? w.substr(0, n - 2) + "^" : w.substr(0, n - 1), out);
    // The mark moves to the end because Group closes a name at it: sA~w gives sA^ and Aw~, so
    // $sACIRC and $AwTIL.
    return Group(std::string{w[n - 3], w[n - 1], mark}, out);
  }
  if (w != "_s" && w[n - 1] == 's') {
    Chunk(w.substr(0, n - 1), out);
    return Group("s", out);
  }
  Group(w, out);
}

}  // namespace

std::string Key(const std::string& name) {
  std::string key = name.substr(0, 12);
  for (char& c : key)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return key;
}

std::set<std::string> FallbackUnits(const std::set<std::string>& raw_names) {
  std::set<std::string> out;
  for (const std::string& n : raw_names) Fallbacks(n, &out);
  return out;
}

void FromPhonemes(const std::string& s, Found* out) {
  size_t c = 0;
  while (c < s.size()) {
    if (s[c] == '[') ++c;
    std::string t;
    while (c < s.size() && s[c] != ' ' && s[c] != ']') {
      if (s[c] == '/') {
        // A slash is dropped while the token has at most 8 characters, so k/A becomes kA; in a
        // longer token it ends the token.
        if (t.size() <= 8) {
          ++c;
          continue;
        }
        break;
      }
      if (s[c] == '_') {
        ++c;
        t += '_';
        // The character after _ is taken as it is, even a blank, slash or bracket.
        if (c < s.size()) t += s[c];
        ++c;
      } else {
        t += s[c];
        ++c;
      }
      if (t.size() > 40) t.resize(40);
    }
    ++c;
    if (t == "_," || t == "_." || t == "_:" || t == "_;") continue;
    Chunk(t, out);
  }
}

}  // namespace unitnames
