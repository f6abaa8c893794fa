// The builder's hand-written inputs: the clip texts and the unit alphabet.
#include <algorithm>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include "platform/files.h"
#include "tools/voicebuild.h"

namespace voicebuild {
namespace {

// An empty column between two tabs is kept, but a tab that ends the line adds none: "a\t\tb" gives
// three parts with the middle one empty, "a\t" gives one. Callers therefore test the number of
// parts before they index them.
std::vector<std::string> SplitTabs(const std::string& line) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(line);
  while (std::getline(in, part, '\t')) parts.push_back(part);
  return parts;
}

std::string StripCr(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n')) s.pop_back();
  return s;
}

bool EndsWith(const std::string& s, const std::string& end) {
  return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The first symbol in table order that fits at pos wins, so the longest match depends on the
// sorting done by ReadPhonemeTable. pos must not pass the end of body, or compare throws. The
// pointer returned points into table.symbols and lasts only as long as that vector is unchanged.
const Symbol* MatchSymbol(const PhonemeTable& table, const std::string& body, size_t pos) {
  for (const Symbol& s : table.symbols)
    if (body.compare(pos, s.name.size(), s.name) == 0) return &s;
  return nullptr;
}

// Calls row(columns, where) for each line of a tab-separated table that is
// neither empty nor a comment; where is "path:line" for messages. Stops
// at the first row that answers false.
bool ForEachRow(const std::string& path, std::string* error,
                const std::function<bool(const std::vector<std::string>&, const std::string&)>& row) {
  std::string text;
  if (!platform::ReadRegularFile(path, &text, platform::kMaxTextData)) {
    *error = "não consegui abrir " + path;
    return false;
  }
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Skipped lines are counted too, so the number in a message is the line's real place in the
    // file.
    ++number;
    line = StripCr(line);
    // A '#' opens a comment only as the very first character; a line of blanks still reaches row.
    if (line.empty() || line[0] == '#') continue;
    if (!row(SplitTabs(line), path + ":" + std::to_string(number))) return false;
  }
  return true;
}

}  // namespace

// Stops at the first bad or repeated row; the entries read before it stay in out, so only a true
// result means a complete table.
bool ReadClipTable(const std::string& path, std::vector<ClipEntry>* out, std::string* error) {
  out->clear();
  std::set<std::string> seen;
  return ForEachRow(path, error, [&](const std::vector<std::string>& parts, const std::string& where) {
    if (parts.size() < 2 || parts[0].empty() || parts[1].empty()) {
      *error = where + ": falta o nome ou o texto do som";
      return false;
    }
    // The third column is optional and becomes an empty string when the row lacks it.
    ClipEntry e{parts[0], parts[1], parts.size() > 2 ? parts[2] : ""};
    if (!seen.insert(e.name).second) {
      *error = where + ": o som " + e.name + " aparece duas vezes";
      return false;
    }
    out->push_back(e);
    return true;
  });
}

bool ReadPhonemeTable(const std::string& path, PhonemeTable* out, std::string* error) {
  out->symbols.clear();
  bool ok = ForEachRow(path, error, [&](const std::vector<std::string>& p, const std::string& where) {
    // The name must not be empty: the loops that cut a unit into symbols advance by its length and
    // would never end on a zero.
    if (p.size() < 3 || p[0].empty() || p[1].size() != 1 || std::string("vdscf").find(p[1][0]) == std::string::npos) {
      *error = where + ": linha inválida";
      return false;
    }
    // A missing or empty column takes the text of the third one, so a row of only three columns
    // gives the same text for all its forms.
    auto column = [&](size_t i) { return p.size() > i && !p[i].empty() ? p[i] : p[2]; };
    out->symbols.push_back(Symbol{p[0], p[1][0], p[2], column(3), column(4), column(5)});
    return true;
  });
  if (!ok) return false;
  // Longest names first, so that MatchSymbol tries "AN" before "A". Names of equal length keep the
  // order of the file, and of two equal names the earlier row is the one found.
  std::stable_sort(out->symbols.begin(), out->symbols.end(),
                   [](const Symbol& a, const Symbol& b) { return a.name.size() > b.name.size(); });
  return true;
}

// Cuts the unit into symbols, finds its nucleus, then joins the text of each symbol. With rows P
// (c, "p") and A (v, "a"), "$PA" becomes p'a. *espeak is written only when the answer is true.
bool UnitPhonemes(const PhonemeTable& table, const std::string& unit, std::string* espeak) {
  if (unit.size() < 2 || unit[0] != '$') return false;
  std::string body = unit.substr(1);
  char mark = 0;
  // The suffix goes before the matching, or its letters would be read as symbols: "$ACIRC" leaves
  // the body "A" and the mark '^'. The size test keeps a body that is nothing but the suffix as
  // ordinary symbols.
  if (EndsWith(body, "CIRC") && body.size() > 4) {
    mark = '^';
    body.resize(body.size() - 4);
  } else if (EndsWith(body, "TIL") && body.size() > 3) {
    mark = '~';
    body.resize(body.size() - 3);
  }
  std::vector<const Symbol*> parts;
  // Greedy and without going back: if a long match leaves a rest that no symbol fits, the whole
  // unit is refused.
  for (size_t pos = 0; pos < body.size();) {
    const Symbol* s = MatchSymbol(table, body, pos);
    if (!s) return false;
    parts.push_back(s);
    pos += s->name.size();
  }
  // The mark and the stress go to the first vowel (or, without one, the first semivowel).
  size_t nucleus = parts.size();
  // parts.size() stands for "none yet"; it ends each search at its first hit and keeps the second
  // from running when a vowel or diphthong was found.
  for (size_t i = 0; i < parts.size() && nucleus == parts.size(); ++i)
    if (parts[i]->kind == 'v' || parts[i]->kind == 'd') nucleus = i;
  for (size_t i = 0; i < parts.size() && nucleus == parts.size(); ++i)
    if (parts[i]->kind == 's') nucleus = i;
  if (parts.size() == 1 && (parts[0]->kind == 'c' || parts[0]->kind == 'f')) {
    *espeak = parts[0]->other;  // a consonant alone ends a syllable
    return true;
  }
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    const Symbol& s = *parts[i];
    if (s.kind == 's' && i < nucleus) {
      out += s.other;  // a semivowel that opens the syllable
      continue;
    }
    // A nasal vowel nasalises the semivowel after it as well (mão, põe).
    bool marked = mark && (i == nucleus || (mark == '~' && i > nucleus && s.kind == 's'));
    // A semivowel serving as nucleus can take the mark but gets no stress sign. With consonants
    // only, nucleus stays at parts.size() and no symbol is stressed or marked.
    if (i == nucleus && parts[i]->kind != 's') out += '\'';
    out += !marked ? s.plain : mark == '^' ? s.circ : s.til;
  }
  *espeak = out;
  return true;
}

// Diphthongs and semivowels count as vowels here. The first character is skipped unchecked, and
// the suffix is not removed: "$PATIL" is answered at A, before the suffix is reached.
bool UnitHasVowel(const PhonemeTable& table, const std::string& unit) {
  for (size_t pos = 1; pos < unit.size();) {
    const Symbol* s = MatchSymbol(table, unit, pos);
    if (!s) return false;
    if (s->kind != 'c' && s->kind != 'f') return true;
    pos += s->name.size();
  }
  return false;
}

// Builds each onset (or none) with each nucleus, bare and with both suffixes, besides each symbol
// alone. The set drops the names made twice and gives the list back sorted.
std::vector<std::string> BaseUnits(const PhonemeTable& table) {
  std::set<std::string> names;
  std::vector<std::string> onsets = {""}, vowels, diphthongs, semivowels;
  for (const Symbol& s : table.symbols) {
    names.insert("$" + s.name);
    if (s.kind == 'c') onsets.push_back(s.name);
    if (s.kind == 'v') vowels.push_back(s.name);
    if (s.kind == 'd') diphthongs.push_back(s.name);
    if (s.kind == 's') semivowels.push_back(s.name);
  }
  std::vector<std::string> nuclei;
  for (const std::string& v : vowels) {
    nuclei.push_back(v);
    for (const std::string& w : semivowels) nuclei.push_back(v + w);
  }
  nuclei.insert(nuclei.end(), diphthongs.begin(), diphthongs.end());
  for (const std::string& o : onsets)
    for (const std::string& n : nuclei)
      for (const char* suffix : {"", "CIRC", "TIL"}) {
        std::string name = "$" + o + n + suffix;
        // The limit counts the '$' and the suffix: "$PAICIRC" has 8 characters and stays, one
        // letter more and it is left out.
        if (name.size() <= 8) names.insert(name);
      }
  // The marked forms of a vowel alone are kept whatever their length; those already made above
  // merge in the set.
  for (const std::string& v : vowels) {
    names.insert("$" + v + "CIRC");
    names.insert("$" + v + "TIL");
  }
  return std::vector<std::string>(names.begin(), names.end());
}

std::vector<std::string> ReadUnitList(const std::string& path) {
  std::vector<std::string> names;
  std::string text;
  platform::ReadRegularFile(path, &text, platform::kMaxTextData);
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    line = StripCr(line);
    size_t start = line.find_first_not_of(" \t");
    // Only lines whose first visible character is '$' name a unit. Of "  $pa # note" the name is
    // "$PA": it ends at a blank, a tab or '#'. Order and repetitions are kept.
    if (start == std::string::npos || line[start] != '$') continue;
    size_t end = line.find_first_of(" \t#", start);
    std::string name = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
    for (char& c : name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    names.push_back(name);
  }
  return names;
}

}  // namespace voicebuild
