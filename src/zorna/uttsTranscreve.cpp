// Phonetic transcription of the Zorna engine.
#include "zorna/uttsTranscreve.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/cp1252.h"
#include "zorna/textos.h"
#include "zorna/uttsNormaliza.h"

namespace zorna {
namespace {

// left and right hold patterns read by LeftMatches and RightMatches; centre is compared byte for
// byte. output holds phoneme names parted by '&'.
struct Rule {
  std::string left, centre, right, output;
};

// Rules sit in buckets so that ApplyRules tries only those whose centre starts with the current
// letter. Within a bucket the file's order is kept, and exceptions must stay sorted by word for
// the binary search in ApplyExceptions.
struct TranscriptionState {
  std::array<std::vector<Rule>, 256> rules;  // by the first character of the centre
  std::vector<std::pair<std::string, std::string>> exceptions;
};
TranscriptionState tr;

// Bits, because a letter can be in several classes: N is a consonant, a continuant and a final, 2
// + 16 + 32 = 50.
enum : uint16_t {
  kVowel = 1,
  kConsonant = 2,
  kBack = 4,
  kFront = 8,
  kContinuant = 16,
  kFinal = 32,
};

// Enters both cases of every listed letter, so a class test does not depend on the case of the
// word.
std::array<uint16_t, 256> BuildClasses() {
  std::array<uint16_t, 256> t{};
  auto add = [&t](const char* utf8, uint16_t cls) {
    for (unsigned char c : Cp(utf8)) t[c] |= cls;
    for (unsigned char c : LowerCp1252(Cp(utf8))) t[c] |= cls;
  };
  add("AEIOUÀÁÂÃÉÊÌÍÓÔÕÙÚÜ", kVowel);
  // W and Y are consonants for the rule patterns, though StressPosition counts them as vowels.
  add("BCDFGHJKLMNPQRSTVWXYZÇÑ", kConsonant);
  add("AOÁÂÓÔ", kBack);
  add("EIÉÍ", kFront);
  add("LMNRZ", kContinuant);
  add("NRS", kFinal);
  return t;
}
// The table is built on the first call. The cast keeps accented letters, which are negative where
// char is signed, from indexing before its start.
bool Is(char c, uint16_t cls) {
  static const std::array<uint16_t, 256> t = BuildClasses();
  return (t[static_cast<unsigned char>(c)] & cls) != 0;
}
// True for either case of an ASCII letter; u must be given as the capital, since the small letter
// is 32 above it.
bool IsUpper(char c, char u) { return c == u || c == u + 32; }

// 1-based access; 0 outside the word.
char At(const std::string& w, int k) {
  return k >= 1 && k <= static_cast<int>(w.size()) ? w[static_cast<size_t>(k - 1)] : '\0';
}

// Reads the pattern from its last character to its first, moving k leftwards from the letter
// before the centre. With p = 2 in "AB", "%#" matches: '#' takes the A and k falls to 0, which is
// what '%' asks for.
bool LeftMatches(const std::string& pat, const std::string& w, int p) {
  int k = p - 1;
  for (size_t i = pat.size(); i-- > 0;) {
    char s = pat[i];
    // Tests one letter and steps past it only when its class fits.
    auto take = [&](uint16_t cls) {
      if (k < 1 || !Is(At(w, k), cls)) return false;
      --k;
      return true;
    };
    bool ok;
    switch (s) {
      case '#':
        ok = take(kVowel);
        break;
      case '%':
        ok = k == 0;
        break;
      case ']':
        ok = take(kBack);
        break;
      case '_':
        // At the word's start this takes nothing; elsewhere it needs a vowel and takes it.
        ok = k == 0 || take(kVowel);
        break;
      case '|':
        ok = take(kFinal);
        break;
      default:
        ok = k >= 1 && At(w, k) == s;
        if (ok) --k;
    }
    if (!ok) return false;
  }
  return true;
}

// k starts at the first letter after the centre. '%', '*' and '[' only look and leave k in place,
// so the next pattern character tests the same letter.
bool RightMatches(const std::string& pat, const std::string& w, int k) {
  const int n = static_cast<int>(w.size());
  for (char s : pat) {
    auto take = [&](uint16_t cls) {
      if (k > n || !Is(At(w, k), cls)) return false;
      ++k;
      return true;
    };
    char c = At(w, k);
    bool ok = true;
    switch (s) {
      case '#':
        ok = take(kVowel);
        break;
      case '%':
        ok = k > n;
        break;
      case '&':
        ok = take(kContinuant);
        break;
      case '*':
        ok = k <= n && Is(c, kConsonant) && !IsUpper(c, 'L') && !IsUpper(c, 'R');
        break;
      case '+':
        ok = take(kFront);
        break;
      case '[':
        // The word's end counts as well as a consonant other than H.
        ok = k > n || (Is(c, kConsonant) && !IsUpper(c, 'H'));
        break;
      case '\\':
        // An optional S, which cannot fail. For the last A of "CASAS", "\%" steps over the S at 5
        // and finds the end at 6; in "CASA" it finds the end at once.
        if (k <= n && c == 'S') ++k;
        break;
      default:
        ok = k <= n && c == s;
        if (ok) ++k;
    }
    if (!ok) return false;
  }
  return true;
}

// At gives 0 past the end, so a centre longer than the rest of the word fails without a length
// test.
bool Matches(const Rule& r, const std::string& w, int p) {
  for (size_t i = 0; i < r.centre.size(); ++i) {
    if (At(w, p + static_cast<int>(i)) != r.centre[i]) return false;
  }
  return LeftMatches(r.left, w, p) && RightMatches(r.right, w, p + static_cast<int>(r.centre.size()));
}

// A pending phoneme text that holds no phoneme yet (nothing, or marks only).
bool OnlyMarks(const std::string& s) {
  for (char c : s) {
    if (c != '>' && c != U'¨'_cp) return false;
  }
  return true;
}

// The letter after position i (1-based) begins nh, or is m or n followed
// by a consonant.
bool NasalHiatus(const std::string& w, int i) {
  // Expects a lower-case word. In "rainha" with i = 3 it sees n, then h: true. An m or n that ends
  // the word gives false, as next is 0.
  auto at = [&w](int k) { return k >= 1 && k <= static_cast<int>(w.size()) ? w[static_cast<size_t>(k - 1)] : '\0'; };
  char n = at(i + 1), next = at(i + 2);
  if (n != 'n' && n != 'm') return false;
  return next == 'h' || (next != '\0' && std::string("aeiouyáâãéêíóôõúü"_cp).find(next) == std::string::npos);
}

}  // namespace

// The old rules are gone even when the file cannot be read.
bool LoadRules(const std::string& path) {
  FreeRules();
  std::vector<std::string> lines;
  if (!ReadTextLines(path, &lines)) return false;
  for (const std::string& line : lines) {
    if (line.empty() || line[0] == ';') continue;
    Rule r;
    size_t open = line.find('(');
    // Without a "(" the whole line lands here, the centre stays empty and the line is dropped
    // below.
    r.left = line.substr(0, std::min(open, line.size())).substr(0, kRuleContextMax);
    // "X(CH)E=S|note" gives X, CH, E and S. Where a delimiter is missing, the part before it runs
    // to the end of the line and the later parts stay empty.
    if (open != std::string::npos) {
      size_t close = line.find(')', open + 1);
      r.centre = line.substr(open + 1, (close == std::string::npos ? line.size() : close) - open - 1);
      if (close != std::string::npos) {
        size_t eq = line.find('=', close + 1);
        r.right = line.substr(close + 1, (eq == std::string::npos ? line.size() : eq) - close - 1);
        if (eq != std::string::npos) {
          size_t bar = line.find('|', eq + 1);
          r.output = line.substr(eq + 1, (bar == std::string::npos ? line.size() : bar) - eq - 1);
        }
      }
    }
    r.centre = r.centre.substr(0, kRuleCentreMax);
    r.right = r.right.substr(0, kRuleContextMax);
    r.output = r.output.substr(0, kRuleOutputMax);
    // An empty centre would match everywhere without moving on; the
    // characters below 32 never reach the rules.
    if (r.centre.empty() || static_cast<unsigned char>(r.centre[0]) < 32) continue;
    // File order is priority: ApplyRules takes the first match, so a special rule has to stand
    // before a general one with the same first letter.
    tr.rules[static_cast<unsigned char>(r.centre[0])].push_back(r);
  }
  return true;
}

// Lines past kMaxExceptions are ignored and the load still succeeds.
bool LoadExceptions(const std::string& path) {
  tr.exceptions.clear();
  std::vector<std::string> lines;
  if (!ReadTextLines(path, &lines)) return false;
  for (const std::string& raw : lines) {
    if (tr.exceptions.size() >= kMaxExceptions) break;
    // Both sides are put in capitals, because the lookup and the rules work on the upper-case
    // word.
    std::string line = UpperCp1252(raw.substr(0, 255));
    if (line.empty()) continue;
    size_t eq = line.find('=');
    std::string word = line.substr(0, std::min(eq, line.size())), respelling;
    if (eq != std::string::npos) {
      size_t bar = line.find('|', eq + 1);
      respelling = line.substr(eq + 1, (bar == std::string::npos ? line.size() : bar) - eq - 1);
    }
    tr.exceptions.emplace_back(word, respelling);
  }
  // Stable, so that of two entries for one word the earlier in the file comes first, and
  // lower_bound in ApplyExceptions finds that one. Both must compare in the same way.
  std::stable_sort(tr.exceptions.begin(), tr.exceptions.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  return true;
}

// Emptied here as well, since a failure in LoadRules skips LoadExceptions and would leave the old
// respellings in place.
bool LoadTranscriptionData(const std::string& rules_path, const std::string& exceptions_path) {
  tr.exceptions.clear();
  return LoadRules(rules_path) && LoadExceptions(exceptions_path);
}

// Leaves the respellings alone.
void FreeRules() {
  for (auto& list : tr.rules) list.clear();
}

size_t RuleCount() {
  size_t n = 0;
  for (const auto& list : tr.rules) n += list.size();
  return n;
}

size_t ExceptionCount() { return tr.exceptions.size(); }

// Tries the whole word first, then drops a final S or M and tries again, so the longest listed
// form wins. With only BOM listed, BOMS fails, BOM is found and the S is put back after its
// respelling. An unlisted word stays untouched.
void ApplyExceptions(std::string* word) {
  std::string w = *word, suffix;
  while (!w.empty()) {
    auto it = std::lower_bound(tr.exceptions.begin(), tr.exceptions.end(), w,
                               [](const auto& e, const std::string& key) { return e.first < key; });
    if (it != tr.exceptions.end() && it->first == w) {
      *word = it->second + suffix;
      return;
    }
    char last = w.back();
    if (last != 'S' && last != 'M') return;
    // Put in front, since the letters come off from the end: MS must not turn into SM.
    suffix.insert(suffix.begin(), last);
    w.pop_back();
  }
}

// Looks for a written accent, then runs a state machine from the last letter to the first. result
// holds the best candidate so far, and stays the answer if the letters run out before a state
// stops the scan.
int StressPosition(const std::string& word) {
  const std::string w = LowerCp1252(word);
  const int n = static_cast<int>(w.size());
  // A written acute or circumflex marks the stress; a tilde only when no
  // other accent is written (órfão, bênção); the grave of a contraction
  // never does (àquela).
  static const std::string marks = "áâéêíóôú"_cp, tildes = "ãõ"_cp, vowels = "aeiouwyü"_cp;
  for (const std::string* set : {&marks, &tildes}) {
    for (int i = n; i >= 1; --i) {
      if (set->find(w[static_cast<size_t>(i - 1)]) != std::string::npos) return i;
    }
  }
  // No mark will be placed in a word without vowels, such as a run of consonants.
  if (w.find_first_of(vowels) == std::string::npos) return 0;
  enum State {
    kStart,
    kAfterVowel,
    kSeek,
    kSeekDiphthong,
    kUGlide,
    kSeekU,
    kAfterU,
    kAfterI,
    kIAfterU,
    kAfterCons,
    kAfterM
  };
  State st = kStart;
  int result = 0;
  auto in = [](char c, const char* set) { return c != '\0' && std::strchr(set, c) != nullptr; };
  const std::string glides = "aeiowyü"_cp;
  for (int i = n; i >= 1; --i) {
    char c = w[static_cast<size_t>(i - 1)];
    bool stop = false;
    switch (st) {
      // The ending decides. After a, e or o the stress is sought further left (casa: 2); a final i
      // or u holds it unless a vowel stands before it (tatu: 4); after another consonant the last
      // vowel has it (falar: 4). A final s is passed over.
      case kStart:
        if (in(c, "aeo"))
          result = i, st = kAfterVowel;
        else if (c == 'u')
          result = i, st = kAfterU;
        else if (c == 'i')
          result = i, st = kAfterI;
        else if (c == 's')
          st = kStart;
        else if (c == 'm' || (c == 'n' && i < n && w[static_cast<size_t>(i)] == 's'))
          // -ns is the plural of -m: jovens, homens, like jovem, homem.
          st = kAfterM;
        else
          st = kAfterCons;
        break;
      // The letter touching the final vowel. In "rio" the i follows a consonant, so it is a vowel
      // of its own and takes the stress at 2.
      case kAfterVowel:
        if (c == 'u')
          st = kUGlide;
        else if (c == 'i' && i > 1 && in(w[static_cast<size_t>(i - 2)], "aeou"))
          // An i between two vowels is a glide of the vowel before it
          // (feia, praia, ideia, apoio): that vowel bears the stress.
          result = i - 1, stop = true;
        else if (glides.find(c) != std::string::npos)
          result = i, stop = true;
        else
          st = kSeek;
        break;
      case kSeek:
        // An a, e or o settles it, but an i or u may be the second half of a diphthong: in "peito"
        // the i at 3 is only a candidate until the e at 2 replaces it.
        if (in(c, "aeo"))
          result = i, stop = true;
        else if (in(c, "iu"))
          // An i or u before nh, or before m or n closing its syllable, is a
          // vowel of its own, never the glide of a vowel before it (ainda,
          // rainha, caindo, incluindo).
          result = i, st = NasalHiatus(w, i) ? (stop = true, kSeek) : kSeekDiphthong;
        break;
      case kSeekDiphthong:
        if (in(c, "aeo"))
          result = i, stop = true;
        else if (c == 'u')
          st = kSeekU;
        else
          stop = true;
        break;
      // The u is silent or a glide after g or q, so the candidate returns to the vowel after it
      // and the search goes on: "segue" gives 5 here, then 2. After another letter the u itself is
      // stressed, as in "lua".
      case kUGlide:
        if (in(c, "gq"))
          result = i + 2, st = kSeek;
        else
          result = i + 1, stop = true;
        break;
      case kSeekU:
        // Here i is the letter before the u: "seguido" keeps the i at 5 (3 + 2), while "cuido"
        // goes to the u at 2 (1 + 1).
        result = in(c, "gq") ? i + 2 : i + 1;
        stop = true;
        break;
      case kAfterU:
        // In "falou" the o at 4 takes the stress from the final u.
        if (in(c, "aeio")) result = i;
        stop = true;
        break;
      case kAfterI:
        // No stop yet, because a u and a g or q may still come before: "uruguai" goes from the i
        // at 7 to the a at 6, then meets the u and the g, and 4 + 2 is again 6.
        if (in(c, "aeo"))
          result = i;
        else if (c == 'u')
          st = kIAfterU;
        else
          stop = true;
        break;
      case kIAfterU:
        result = in(c, "gq") ? i + 2 : i + 1;
        stop = true;
        break;
      case kAfterCons:
        if (vowels.find(c) != std::string::npos) result = i, stop = true;
        break;
      case kAfterM:
        // An i, o or u before the final m is stressed (jardim: 5), but after a or e the search
        // goes on to the left, as for a final vowel (jovem: 2).
        if (in(c, "iou"))
          result = i, stop = true;
        else if (in(c, "ae"))
          result = i, st = kAfterVowel;
        else
          st = kStart;
        break;
    }
    if (stop) break;
  }
  return result;
}

// Lengths are in bytes, one to an accented letter in this code page, so PÉ is unstressed too. The
// list is in capitals and so must the word be.
bool IsUnstressedWord(const std::string& word) {
  static const std::string kWords[] = {"POR", "DAS", "DOS", "COM", "NÃO"_cp, "SIM"};
  if (word.size() < 3) return true;
  return std::find(std::begin(kWords), std::end(kWords), word) != std::end(kWords);
}

// At each position the first rule that matches gives its output and its centre is stepped over;
// the contexts are not consumed. pending gathers one phoneme name and between rules holds at most
// marks.
void ApplyRules(const std::string& word, int stress, PhonemeList* list) {
  const int n = static_cast<int>(word.size());
  bool marked = stress < 1;
  std::string pending;
  for (int p = 1; p <= n;) {
    const Rule* hit = nullptr;
    unsigned char c = static_cast<unsigned char>(word[static_cast<size_t>(p - 1)]);
    if (c >= 32) {
      for (const Rule& r : tr.rules[c]) {
        if (Matches(r, word, p)) {
          hit = &r;
          break;
        }
      }
    }
    // A letter that no rule matches is silent.
    if (!hit) {
      ++p;
      continue;
    }
    std::string_view out = std::string_view(hit->output).substr(0, kRuleOutputUsed);
    for (char ch : out) {
      // The mark goes before the first output of the first rule that starts at or after the
      // stressed letter. If a longer centre covers that letter, or the rule there has an empty
      // output, the next phoneme gets it.
      if (!marked && p >= stress) {
        pending += '>';
        marked = true;
      }
      // An empty phoneme between separators gives no line; a mark waits
      // for the next phoneme.
      if (ch == '&') {
        if (!OnlyMarks(pending)) list->push_back(pending), pending.clear();
      } else {
        pending += ch;
      }
    }
    if (!out.empty() && !OnlyMarks(pending)) list->push_back(pending), pending.clear();
    // The loop ends only because LoadRules refuses an empty centre.
    p += static_cast<int>(hit->centre.size());
  }
  list->push_back("");  // the end of the word; a mark with no phoneme after it is dropped
}

void PausePhoneme(char c, PhonemeList* list) {
  // strchr would also find the closing zero of the list, hence the separate test. A blank is not
  // in the list and gives nothing.
  if (c != '\0' && std::strchr("!(),.:;?", c)) list->push_back(std::string("_") + c);
}

PhonemeList TranscribeTokens(const std::vector<std::string>& token_lines) {
  PhonemeList list;
  for (const std::string& line : token_lines) {
    // The token goes in as a ';' header, which JoinWords uses to find where words begin.
    list.push_back(";" + line);
    // The first four bytes are the contour and its bar, "555|".
    std::string w = UpperCp1252(line.size() > 4 ? line.substr(4) : "");
    if (w.empty()) {
      list.push_back("__");
      list.push_back("");
    } else if (std::strchr(" !(),.:;?", w[0])) {
      // Unlike a word, a pause gets no empty end line.
      PausePhoneme(w[0], &list);
    } else {
      // Respelling comes first, so that the stress is worked out on the respelled word and an
      // accent written there can move it.
      ApplyExceptions(&w);
      ApplyRules(w, IsUnstressedWord(w) ? 0 : StressPosition(w), &list);
    }
  }
  // PiecePhonemes takes this closing pause off again when more text follows.
  list.push_back("__");
  JoinWords(&list);
  return list;
}

void JoinWords(PhonemeList* list) {
  PhonemeList& l = *list;
  // 1-based, as the headers are found: line i a header, i + 1 the first
  // phoneme of its word, i - 2 the last phoneme of the word before.
  for (size_t i = 3; i + 1 < l.size();) {
    const std::string& line = l[i - 1];
    if (line.empty() || line[0] != ';') {
      ++i;
      continue;
    }
    // A copy, so that the phoneme in the list keeps its mark.
    std::string first = l[i];
    if (!first.empty() && first[0] == U'¨'_cp) first.erase(0, 1);
    if (!first.empty() && std::strchr("aeiouwy", first[0])) {
      // For "r2", "", ";555|azul", "a" the header is l[i - 1], the empty end line l[i - 2] and r2
      // l[i - 3]. After a pause, which has no end line, this slot holds the pause's own header, so
      // nothing is joined across it.
      std::string& before = l[i - 3];
      if (before == "r2")
        before = "r";
      else if (before == "s2")
        before = "z";
    }
    i += 2;
  }
}

}  // namespace zorna
