// The letter-to-sound rule translator.
#include "diphone/gntradutor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "platform/cp1252.h"
#include "platform/files.h"

namespace gntradutor {
namespace {

// Character classes.
enum : uint16_t {
  // Each class is one bit, so a character can belong to several: 'a' is kVowel and kBack, 1 + 32 =
  // 33. Is() is true when at least one of the asked bits is set.
  kVowel = 1,
  kConsonant = 2,
  kMark = 4,
  kDigit = 8,
  kPause = 16,
  kBack = 32,
  kFront = 64,
};

constexpr std::array<uint16_t, 256> BuildClasses() {
  std::array<uint16_t, 256> t{};
  // This loop also marks E, I, O and U as consonants. The vowel loop assigns instead of adding,
  // which clears that bit, so it must run after this one and before kBack and kFront are added. W
  // and Y stay consonants.
  for (int c = 'B'; c <= 'Z'; ++c) {
    t[c] |= kConsonant;
    t[c + 32] |= kConsonant;
  }
  for (const char* v = "AEIOUaeiou"; *v; ++v) {
    t[static_cast<unsigned char>(*v)] = kVowel;
  }
  for (const char* v = "AOao"; *v; ++v) t[static_cast<unsigned char>(*v)] |= kBack;
  for (const char* v = "EIei"; *v; ++v) t[static_cast<unsigned char>(*v)] |= kFront;
  for (const char* m = "\"'^`~"; *m; ++m) t[static_cast<unsigned char>(*m)] |= kMark;
  for (int c = '0'; c <= '9'; ++c) t[c] |= kDigit;
  for (const char* p = " !,.:;?"; *p; ++p) t[static_cast<unsigned char>(*p)] |= kPause;
  return t;
}

constexpr std::array<uint16_t, 256> kClass = BuildClasses();

bool Is(unsigned char c, uint16_t cls) { return (kClass[c] & cls) != 0; }
bool IsVowel(unsigned char c) { return Is(c, kVowel); }
bool IsConsonant(unsigned char c) { return Is(c, kConsonant); }
bool IsLetter(unsigned char c) { return Is(c, kVowel | kConsonant); }
bool IsMark(unsigned char c) { return Is(c, kMark); }
bool IsWordChar(unsigned char c) { return Is(c, kVowel | kConsonant | kMark); }
unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }
unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; }

// Accent folding of bytes 128-255: code page 1252 letters and the DOS code
// pages 437/850 where they agree. Empty entries give nothing.
struct Fold {
  int byte;
  const char* text;
};
// Made at start, not while compiling: the texts are code page literals.
const Fold kFolds[] = {
    {128, "ç"_cp}, {135, "ç"_cp}, {199, "ç"_cp}, {231, "ç"_cp}, {129, "u\""},  {154, "u\""}, {130, "e'"},  {144, "e'"},
    {201, "e'"},   {233, "e'"},   {131, "a^"},   {194, "a^"},   {226, "a^"},   {132, "a~"},  {142, "a~"},  {195, "a~"},
    {196, "a~"},   {227, "a~"},   {228, "a~"},   {133, "a`"},   {192, "a`"},   {224, "a`"},  {134, "a'"},  {143, "a'"},
    {160, "a'"},   {193, "a'"},   {225, "a'"},   {136, "e^"},   {202, "e^"},   {234, "e^"},  {137, "e\""}, {203, "e\""},
    {235, "e\""},  {138, "e`"},   {200, "e`"},   {232, "e`"},   {139, "i\""},  {207, "i\""}, {239, "i\""}, {140, "i^"},
    {206, "i^"},   {238, "i^"},   {141, "i`"},   {204, "i`"},   {236, "i`"},   {145, "ae"},  {198, "ae"},  {230, "ae"},
    {146, "-"},    {147, "o^"},   {212, "o^"},   {244, "o^"},   {148, "o~"},   {153, "o~"},  {213, "o~"},  {245, "o~"},
    {149, "o`"},   {210, "o`"},   {214, "o`"},   {242, "o`"},   {246, "o`"},   {150, "u^"},  {219, "u^"},  {251, "u^"},
    {151, "u`"},   {217, "u`"},   {249, "u`"},   {152, "y-"},   {161, "i'"},   {205, "i'"},  {237, "i'"},  {162, "o'"},
    {211, "o'"},   {243, "o'"},   {163, "u'"},   {218, "u'"},   {250, "u'"},   {164, "nh"},  {165, "nh"},  {209, "nh"},
    {241, "nh"},   {167, "§"_cp}, {168, "?"},    {191, "?"},    {171, "ª"_cp}, {173, "!"},   {174, "\""},  {175, "\""},
    {187, "º"_cp}, {197, "a"},    {229, "a"},    {215, "x"},    {247, "x"},    {216, "0"},   {248, "0"},   {220, "u"},
    {252, "u"},
};

// A byte without an entry keeps a null pointer, which NormaliseLetters turns into the spelled byte
// 1. kFolds must stay defined above kFoldTable, since both are filled at start in the order of
// their definitions.
std::array<const char*, 256> BuildFoldTable() {
  std::array<const char*, 256> t{};
  for (const Fold& f : kFolds) t[f.byte] = f.text;
  return t;
}
const std::array<const char*, 256> kFoldTable = BuildFoldTable();

// ParseRule cuts a longer field to these widths and still keeps the rule.
constexpr size_t kLeftMax = 5, kCentreMax = 5, kRightMax = 5, kOutputMax = 11;

struct LetterRule {
  std::string left, centre, right, output;
};

struct Exception {
  std::string word, respelling;
};

struct State {
  // One chain per centre first character 32..95.
  std::array<std::vector<LetterRule>, 64> chains;
  // Sorted by word once loaded; the binary search in LookupException depends on it.
  std::vector<Exception> exceptions;
};

State& TheRules() {
  static State s;
  return s;
}

// Reads one line without its line break; false at the end of the file.
// Lines longer than max keep their first max bytes.
bool ReadLine(std::FILE* f, std::string* line, size_t max) {
  line->clear();
  int ch;
  bool any = false;
  // The file is the loader's alone: no lock taken for every character.
  while ((ch = getc_unlocked(f)) != EOF) {
    // Set for an empty line too, so false means only that nothing was left to read. A last line
    // without a line break still counts as a line.
    any = true;
    if (ch == '\n') break;
    if (line->size() < max) line->push_back(static_cast<char>(ch));
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return any;
}

// s from from to to, at most width characters; empty when the range is.
std::string Slice(const std::string& s, size_t from, size_t to, size_t width) {
  if (from >= s.size() || to <= from) return {};
  return s.substr(from, std::min(to - from, width));
}

// left(centre)right=output|comment
LetterRule ParseRule(const std::string& line) {
  // "#(S)#=z|note" gives left "#", centre "S", right "#" and output "z". When a delimiter is
  // missing, the field before it takes the rest of the line, up to its width, and the later fields
  // stay empty.
  LetterRule r;
  size_t end = line.size();
  size_t open = line.find('(');
  if (open == std::string::npos) {
    // The centre stays empty here, so LoadLetterRules drops a line without a parenthesis.
    r.left = line.substr(0, kLeftMax);
    return r;
  }
  r.left = Slice(line, 0, open, kLeftMax);
  size_t close = line.find(')', open + 1);
  r.centre = Slice(line, open + 1, close == std::string::npos ? end : close, kCentreMax);
  if (close == std::string::npos) return r;
  size_t eq = line.find('=', close + 1);
  r.right = Slice(line, close + 1, eq == std::string::npos ? end : eq, kRightMax);
  if (eq == std::string::npos) return r;
  // The bar is looked for only after the '=', because '|' is also a pattern sign of the left
  // context.
  size_t bar = line.find('|', eq + 1);
  r.output = Slice(line, eq + 1, bar == std::string::npos ? end : bar, kOutputMax);
  return r;
}

// ---- rule matching ----

struct WordView {
  // Only a reference, so the string must outlive the view. Positions 0 and n+1 are the word's
  // edges, where the contexts test for its start and end; At gives 0 there, which belongs to no
  // character class.
  const std::string& w;  // positions 1..n are w[0..n-1]
  int n() const { return static_cast<int>(w.size()); }
  bool Has(int k) const { return k >= 1 && k <= n(); }
  unsigned char At(int k) const { return Has(k) ? static_cast<unsigned char>(w[k - 1]) : 0; }
};

bool MatchLeft(const WordView& v, const std::string& pat, int k) {
  // The left context is read backwards, from the sign nearest the centre, while k walks towards
  // the start of the word. Signs that match text move k; reaching 0 means that the whole beginning
  // has been used.
  for (int i = static_cast<int>(pat.size()) - 1; i >= 0; --i) {
    unsigned char s = static_cast<unsigned char>(pat[i]);
    switch (s) {
      case '#':
        if (!v.Has(k) || !(IsVowel(v.At(k)) || IsMark(v.At(k)))) return false;
        while (v.Has(k) && (IsVowel(v.At(k)) || IsMark(v.At(k)))) --k;
        break;
      case '%':
        if (k != 0) return false;
        break;
      case ']':
        // The mark follows its vowel in the text, so going backwards it is met first: for "a^" k
        // stands on '^' and both positions are used up.
        if (v.Has(k) && Is(v.At(k), kBack)) {
          k -= 1;
        } else if (v.Has(k) && IsMark(v.At(k)) && v.Has(k - 1) && Is(v.At(k - 1), kBack)) {
          k -= 2;
        } else {
          return false;
        }
        break;
      case '_':
        // The start of the word satisfies this sign as well, without using a position.
        if (k == 0) break;
        if (v.Has(k) && IsVowel(v.At(k))) {
          k -= 1;
        } else if (v.Has(k) && IsMark(v.At(k)) && v.Has(k - 1) && IsVowel(v.At(k - 1))) {
          k -= 2;
        } else {
          return false;
        }
        break;
      case '|': {
        unsigned char c = v.At(k);
        if (!v.Has(k) || !(c == 'n' || c == 'r' || c == 's')) return false;
        k -= 1;
        break;
      }
      default:
        // The word is raised to upper case but the pattern is not, so letters in rules must be
        // capitals. A vowel capitalised by MarkStress therefore matches the same rules as an
        // unstressed one.
        if (!v.Has(k) || Upper(v.At(k)) != s) return false;
        k -= 1;
    }
  }
  return true;
}

bool MatchRight(const WordView& v, const std::string& pat, int k) {
  for (unsigned char s : pat) {
    unsigned char c = v.At(k);
    switch (s) {
      case '#':
        if (!v.Has(k) || !(IsVowel(c) || IsMark(c))) return false;
        while (v.Has(k) && (IsVowel(v.At(k)) || IsMark(v.At(k)))) ++k;
        break;
      case '%':
        if (k != v.n() + 1) return false;
        break;
      case '&':
        // Has must be tested first: past the end c is 0, and strchr would find it as the
        // terminator of the list.
        if (!v.Has(k) || std::strchr("lmnrz", c) == nullptr) return false;
        ++k;
        break;
      case '*':
        // Only looks ahead: k stays, so the next sign tests this same consonant. The '[' sign
        // works in the same way.
        if (!v.Has(k) || !IsConsonant(c) || c == 'r' || c == 'l') return false;
        break;
      case '+':
        if (!v.Has(k) || !Is(c, kFront)) return false;
        k += (v.Has(k + 1) && IsMark(v.At(k + 1))) ? 2 : 1;
        break;
      case '[':
        if (!(k == v.n() + 1 || (v.Has(k) && IsConsonant(c) && c != 'h'))) return false;
        break;
      case '\\':
        // An optional s, which never fails: the right context "\%" accepts both the end of the
        // word and a final s.
        if (v.Has(k) && c == 's') ++k;
        break;
      default:
        if (!v.Has(k) || Upper(c) != s) return false;
        ++k;
    }
  }
  return true;
}

// For "casa" at p = 3, the rule "#(S)#" matches: the centre is 's', the left context starts at
// position 2 and the right one at 4, and both find 'a'. The centre is compared first, then the
// contexts outside it.
bool Matches(const WordView& v, const LetterRule& r, int p) {
  int len = static_cast<int>(r.centre.size());
  for (int i = 0; i < len; ++i) {
    if (!v.Has(p + i) || Upper(v.At(p + i)) != static_cast<unsigned char>(r.centre[i])) return false;
  }
  return MatchLeft(v, r.left, p - 1) && MatchRight(v, r.right, p + len);
}

// ---- stress ----

enum class Scan { Start, Oxytone, LastM, LastS, LastAeo, LastIu, Hiatus };

bool IsAeo(unsigned char c) { return c == 'a' || c == 'e' || c == 'o'; }
bool IsIu(unsigned char c) { return c == 'i' || c == 'u'; }
bool IsGq(unsigned char c) { return c == 'g' || c == 'q'; }

// The position to stress, or 0.
int FindStress(const WordView& v) {
  // The scan runs from the last letter to the first, and the state remembers which ending was
  // seen. "animal" ends in l, so the next vowel met is stressed, position 5; in "casa" the final a
  // only sets LastAeo, and the a at 2 is stressed.
  Scan st = Scan::Start;
  for (int p = v.n(); p >= 1; --p) {
    unsigned char c = v.At(p);
    switch (st) {
      case Scan::Start:
        if (IsAeo(c))
          st = Scan::LastAeo;
        else if (IsIu(c))
          st = Scan::LastIu;
        else if (c && std::strchr("lnrxz", c))
          st = Scan::Oxytone;
        else if (c == 'm')
          st = Scan::LastM;
        else if (c == 's')
          st = Scan::LastS;
        break;
      case Scan::Oxytone:
        if (IsVowel(c)) return p;
        break;
      case Scan::LastM:
        // A final -am or -em is passed over like a final a or e, so "falam" is stressed at
        // position 2, while -om takes the stress itself: "batom" gives 4.
        if (c == 'a' || c == 'e')
          st = Scan::LastAeo;
        else if (IsIu(c))
          st = Scan::LastIu;
        else if (c == 'o')
          return p;
        break;
      case Scan::LastS:
        if (IsAeo(c))
          st = Scan::LastAeo;
        else if (IsIu(c))
          st = Scan::LastIu;
        break;
      case Scan::LastAeo:
        if (IsAeo(c)) return p;
        if (IsIu(c)) st = Scan::Hiatus;
        break;
      case Scan::LastIu:
        // With a consonant before it, the final i or u just passed is stressed: "saci" gives 4.
        // After another vowel the stress falls on that vowel, as in "pagou", also 4.
        if (IsConsonant(c)) return p + 1;
        // -qui, -gui: the u is silent, the i takes the stress (aqui, segui).
        if (c == 'u' && IsGq(v.At(p - 1))) return p + 1;
        return p;
      case Scan::Hiatus: {
        // -que, -gue, -quem, -gues: the u is silent and no vowel; the stress
        // goes one syllable back, as after any consonant (parque, ceguem).
        if (IsGq(c) && v.At(p + 1) == 'u' && (v.At(p + 2) == 'e' || v.At(p + 2) == 'i')) {
          // Returning to LastAeo forgets the silent u. In "parque" the scan goes on from the q and
          // stops at the a, position 2.
          st = Scan::LastAeo;
          break;
        }
        // The i or u stands at p + 1, between a consonant and a later vowel, and is stressed
        // itself: "dia" gives 2.
        if (IsConsonant(c)) return p + 1;
        if (c == 'u' && IsGq(v.At(p - 1))) return p + 1;
        unsigned char d = v.At(p + 2);
        // Two vowels meet at p and p + 1, and what follows decides. In "saindo" n and d close the
        // syllable and in "rainha" nh follows, so the i at 3 is stressed; in "paula" the l opens a
        // new syllable and the a at 2 is stressed.
        if (d && std::strchr("lmnrz", d)) {
          unsigned char e = v.At(p + 3);
          bool pair = (d == 'n' && e == 'h') || (d == 'r' && e == 'r');
          bool closed = IsConsonant(e) && e != 'h';
          return (pair || closed) ? p + 1 : p;
        }
        return p;
      }
    }
  }
  return 0;
}

}  // namespace

// ---- loading ----

bool LoadLetterRules(const std::string& path) {
  State& s = TheRules();
  for (auto& chain : s.chains) chain.clear();
  // The word exceptions go too, so LoadWordExceptions has to be called after this function. If the
  // file cannot be opened, both tables are left empty.
  s.exceptions.clear();
  std::FILE* f = platform::OpenRegularFile(path, platform::kMaxTextData);
  if (!f) return false;
  std::string line;
  while (ReadLine(f, &line, 4096)) {
    LetterRule r = ParseRule(line);
    // An empty centre, or one that no chain can hold, is never applied.
    if (r.centre.empty()) continue;
    unsigned char first = static_cast<unsigned char>(r.centre[0]);
    if (first < 32 || first > 95) continue;
    // The chain keeps the order of the file, and ApplyLetterRules takes the first match, so a
    // special rule must stand before a general one.
    s.chains[first - 32].push_back(std::move(r));
  }
  std::fclose(f);
  return true;
}

bool LoadWordExceptions(const std::string& path) {
  State& s = TheRules();
  s.exceptions.clear();
  std::FILE* f = platform::OpenRegularFile(path, platform::kMaxTextData);
  if (!f) return false;
  std::string line;
  while (s.exceptions.size() < kMaxExceptions && ReadLine(f, &line, kWordMax)) {
    if (line.empty()) continue;
    // Makes sure that both searches below find something. "abc=def" becomes "abc=def|=|" and gives
    // "abc" and "def". A line without '=' gets a word ending in '|', which a word read from text
    // never matches.
    line += "|=|";
    size_t eq = line.find('=');
    size_t bar = line.find('|', eq + 1);
    s.exceptions.push_back({line.substr(0, eq), line.substr(eq + 1, bar - eq - 1)});
  }
  std::fclose(f);
  std::sort(s.exceptions.begin(), s.exceptions.end(),
            [](const Exception& a, const Exception& b) { return a.word < b.word; });
  return true;
}

void FreeLetterRules() {
  // Only the rule chains are freed; the exceptions stay until the next load clears them.
  for (auto& chain : TheRules().chains) {
    chain.clear();
    chain.shrink_to_fit();
  }
}

size_t RuleCount() {
  size_t n = 0;
  for (const auto& chain : TheRules().chains) n += chain.size();
  return n;
}

size_t ExceptionCount() { return TheRules().exceptions.size(); }

// ---- the steps ----

const char* FoldOf(uint8_t byte) { return kFoldTable[byte]; }

std::string NormaliseLetters(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  const size_t len = text.size();
  auto at = [&](size_t i) -> unsigned char { return static_cast<unsigned char>(text[i]); };
  for (size_t i = 0; i < len; ++i) {
    unsigned char b = at(i);
    bool letter_before = i > 0 && IsLetter(at(i - 1));
    bool letter_after = i + 1 < len && IsLetter(at(i + 1));
    // The neighbours are taken from the source text, not from the output, so replacing one letter
    // does not change how the next one is judged. A w on its own stays and is later spelled.
    if ((b == 'W' || b == 'w') && (letter_before || letter_after)) {
      b = 'u';
    } else if (b == 'Y' || b == 'y') {
      bool alone = (i == 0 || at(i - 1) == ' ') && (i + 1 == len || at(i + 1) == ' ');
      if (letter_before || letter_after || alone) b = 'i';
    } else if (b == '\'' && i > 0 && (at(i - 1) == 'd' || at(i - 1) == 'D')) {
      // Joins d' to the word after it. Left in, the apostrophe would count as an accent mark, and
      // MarkStress would then skip the word.
      continue;
    }
    const char* rep = nullptr;
    if (b >= 128) {
      rep = kFoldTable[b];
    } else if (b >= 32) {
      out.push_back(static_cast<char>(b));
      continue;
    }
    if (rep == nullptr) {
      // Nothing of its own: a lone byte 1, which is spelled.
      out.append(" \x01 ");
    } else if (static_cast<unsigned char>(rep[0]) == 0xe7) {
      // The cast matters where char is signed: there the byte 0xe7 would be negative and never
      // equal.
      out.append("ss");
    } else {
      out.append(rep);
    }
  }
  return out;
}

bool ReadNextWord(const std::string& text, size_t* pos, Word* word) {
  size_t p = *pos;
  const size_t len = text.size();
  while (p < len && text[p] == ' ') ++p;
  if (p >= len) {
    *pos = p;
    return false;
  }
  word->text.clear();
  word->vowels = 0;
  word->accent = false;
  unsigned char c = Lower(static_cast<unsigned char>(text[p]));
  if (IsLetter(c)) {
    // A word starts with a letter and goes on through letters and marks; the else branch returns
    // any other byte as a word of its own. Bytes beyond kWordMax are still passed over, so the
    // rest does not come back as a second word.
    for (;;) {
      // A word longer than the buffer keeps its first kWordMax bytes.
      if (word->text.size() < kWordMax) {
        word->text.push_back(static_cast<char>(c));
        if (IsVowel(c)) ++word->vowels;
      }
      ++p;
      if (p >= len) break;
      c = Lower(static_cast<unsigned char>(text[p]));
      // The dieresis does not fix the stress, so such a word still goes through FindStress; every
      // other mark, the tilde included, does.
      if (IsMark(c) && c != '"') word->accent = true;
      if (!IsWordChar(c)) break;
    }
  } else {
    word->text.push_back(static_cast<char>(c));
    ++p;
  }
  *pos = p;
  return true;
}

std::string LookupException(const std::string& word) {
  const auto& table = TheRules().exceptions;
  std::string w = word;
  std::string suffix;
  for (;;) {
    // Each miss takes one final s or m off and tries again. With an entry taxi=tacsi, "taxis"
    // misses, "taxi" hits, and the s is put back: "tacsis". Without a hit, the suffix restores the
    // word as it came.
    auto it = std::lower_bound(table.begin(), table.end(), w,
                               [](const Exception& e, const std::string& k) { return e.word < k; });
    if (it != table.end() && it->word == w) {
      w = it->respelling;
      break;
    }
    if (w.empty() || (w.back() != 's' && w.back() != 'm')) break;
    suffix.insert(suffix.begin(), w.back());
    w.pop_back();
    if (w.empty()) break;
  }
  w += suffix;
  if (w.size() > kWordMax) w.resize(kWordMax);
  return w;
}

void MarkStress(Word* w) {
  const std::string& t = w->text;
  if (w->accent || w->vowels == 0 || t.empty()) return;
  // Words of one vowel stay unstressed, as "de", unless they end in l: "sol" becomes "sOl".
  if (w->vowels == 1 && t.back() != 'l') return;
  int p = FindStress(WordView{t});
  if (p >= 1 && p <= static_cast<int>(t.size())) {
    char& c = w->text[p - 1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
}

bool IsSpellWord(const std::string& word) {
  if (word.empty()) return false;
  if (word[0] == '\x01') return true;
  for (unsigned char c : word) {
    // Pause signs pass as well, so a lone comma goes to SpellWord. The resulting "[ /_,]" is what
    // ReadToken in gnsint turns into a silence when punctuation is 0.
    if (!IsConsonant(c) && !Is(c, kPause)) return false;
  }
  return true;
}

std::string SpellWord(const std::string& word) {
  std::string out;
  for (char c : word) {
    // Each character gets its own brackets: "tv" gives "[ /_t][ /_v]". The underscore makes
    // ReadToken take the next character literally, and the synthesizer then looks for a clip named
    // after its code, "_116" for t.
    out.append("[ /_");
    out.push_back(c);
    out.push_back(']');
  }
  return out;
}

std::string ApplyLetterRules(const std::string& word) {
  const State& s = TheRules();
  WordView v{word};
  const int n = v.n();
  std::string out = "[";
  int p = 1;
  while (p <= n) {
    unsigned char ch = v.At(p);
    unsigned char u = Upper(ch);
    const LetterRule* rule = nullptr;
    // The marks ` and ~ lie above 95 and have no chain, so a rule can use them only after the
    // first character of its centre, as in "A~".
    if (u >= 32 && u <= 95) {
      for (const LetterRule& r : s.chains[u - 32]) {
        if (Matches(v, r, p)) {
          rule = &r;
          break;
        }
      }
    }
    std::string piece;
    if (rule) {
      piece = rule->output;
    } else {
      piece = " /_";
      piece.push_back(static_cast<char>(u));
    }
    // A stressed vowel keeps its stress in the output's first vowel.
    if (ch >= 'A' && ch <= 'Z' && IsVowel(ch)) {
      for (char& o : piece) {
        if (IsVowel(static_cast<unsigned char>(o))) {
          o = static_cast<char>(Upper(static_cast<unsigned char>(o)));
          break;
        }
      }
    }
    out += piece;
    // Only the centre is used up; the contexts remain for the following rules. The loader admits
    // no empty centre, so p always moves on.
    p += rule ? static_cast<int>(rule->centre.size()) : 1;
    // Pieces k, A, z and a give "[k/A/z/a]". ReadToken skips the slashes but may cut a long word
    // at one.
    if (p <= n) out.push_back('/');
  }
  out.push_back(']');
  return out;
}

std::string TranslateText(const std::string& text) {
  std::string result;
  std::string norm = NormaliseLetters(text);
  size_t pos = 0;
  Word w;
  while (ReadNextWord(norm, &pos, &w)) {
    // The lookup comes before MarkStress because the table is searched with the lower-case word
    // and the capital must land in the respelling. The vowel count and accent flag remain those of
    // the word as read.
    w.text = LookupException(w.text);
    MarkStress(&w);
    if (IsSpellWord(w.text)) {
      result += SpellWord(w.text);
    } else {
      result += ApplyLetterRules(w.text);
    }
  }
  return result;
}

}  // namespace gntradutor
