// Prosody of the Zorna engine.
#include "zorna/uttsProsodia.h"

#include <algorithm>
#include <cstdlib>
#include <unordered_set>
#include <utility>

#include "platform/cp1252.h"
#include "platform/msgbox.h"
#include "zorna/textos.h"
#include "zorna/uttsNormaliza.h"

namespace zorna {
namespace {

// Turns text into phoneme lines that carry durations and pitch points, using tables read from a
// configuration file and a list of diphones. TokenizeText tags each word or mark with a
// two-character class, AssignContours picks a contour of three pitch digits from that class and
// its neighbours, and BuildPhonemeLines turns contours into frequencies while filling gaps between
// phonemes that have no diphone. All of them share the single state pr, so the tables are to be
// loaded first. With empty tables words get class XX, contours are 555 and phonemes last 100 ms.
struct ContourRule {
  std::string previous, current, next, contour;
};

// The order of these vectors matters: durations and rules are searched from the front and the
// first match wins, while keywords must stay sorted for the binary search in KeywordClass.
struct ProsodyState {
  std::vector<std::pair<std::string, int>> durations;
  std::vector<std::pair<std::string, std::string>> keywords;  // sorted by word
  std::vector<ContourRule> rules;
  int base_pitch = kDefaultBasePitch;
  int pitch_table[10] = {};
  std::unordered_set<std::string> diphones;  // lower case
  // The phoneme of the last line of the previous text, as the bridges see it.
  std::string current;
};
ProsodyState pr;

void Tell(const std::string& text) { platform::ShowMessageBox("Zorna", text); }

// A whole integer with optional sign and blanks around; false otherwise.
bool ReadInt(const std::string& s, int* v) {
  std::string t = TrimBlanks(s);
  if (t.empty()) return false;
  char* end = nullptr;
  long n = std::strtol(t.c_str(), &end, 10);
  // A number too large for long comes back from strtol as its limit, so the range test rejects it
  // too. The range also keeps the product of duration and multiplier within an int: 1000000 * 145
  // = 145000000.
  if (*end || n < -1000000 || n > 1000000) return false;
  *v = static_cast<int>(n);
  return true;
}

// The entry lines of one section: from the line after its header to the
// next line that begins with "[", comments and empty lines left out. False
// when the header is missing.
bool Section(const std::vector<std::string>& lines, const std::string& header, std::vector<std::string>* out) {
  out->clear();
  size_t i = 0;
  while (i < lines.size() && TrimBlanks(lines[i]) != header) ++i;
  if (i == lines.size()) return false;
  for (++i; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i) {
    const std::string& l = lines[i];
    if (l.empty() || l[0] == ';' || l[0] == '*') continue;
    out->push_back(l);
  }
  return true;
}

// Any other character, the hyphen included, separates the two names of a pair in LoadDiphoneList.
bool IsNameChar(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '@' || c == '2' || c == '_'; }

bool IsWordChar(char c) {
  static const std::string accented = "ÀÁÂÃÇÉÊÌÍÑÓÔÕÙÚÜàáâãçéêìíñóôõùúü"_cp;
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c != '\0' && accented.find(c) != std::string::npos);
}

// Gives -1 for a missing or non-digit position, which BuildPhonemeLines takes as "no pitch point
// here".
int Digit(const std::string& contour, size_t i) {
  return i < contour.size() && contour[i] >= '0' && contour[i] <= '9' ? contour[i] - '0' : -1;
}

// Runs before the current line is appended, so the filler lands between the two phonemes. After an
// empty line pr.current is empty and nothing happens, but *previous still holds the last phoneme
// of the word before, so the next word's first phoneme is checked against it. After r2 a pause is
// preferred to y when the list has "r2-_".
void Bridge(const std::string& line, std::vector<std::string>* out, std::string* previous) {
  if (pr.current.empty()) return;
  if (!HasDiphone(*previous + "-" + pr.current)) {
    if (*previous == "r2" && HasDiphone("r2-_"))
      out->push_back("_ 50");
    else if (HasDiphone(*previous + "-y"))
      out->push_back("y 50");
    else
      out->push_back("_ 50");
  }
  if (!line.empty()) *previous = pr.current;
}

}  // namespace

// The tables are cleared first and filled section by section, so a false return leaves whatever
// was read up to that point. Entries beyond the limits are dropped without a message.
bool LoadProsody(const std::string& path) {
  pr.durations.clear();
  pr.keywords.clear();
  pr.rules.clear();
  pr.base_pitch = kDefaultBasePitch;
  std::vector<std::string> lines, entries;
  if (!ReadTextLines(path, &lines)) {
    Tell("Configuração da prosódia não foi achada"_cp);
    return false;
  }
  if (!Section(lines, "[DURAÇÃO]"_cp, &entries)) {
    Tell("Duração dos difones errada ou ausente"_cp);
    return false;
  }
  for (const std::string& l : entries) {
    size_t eq = l.find('=');
    if (eq == std::string::npos) {
      Tell("Configuração da prosódia: fonema errado: "_cp + l);
      return false;
    }
    int ms;
    if (!ReadInt(l.substr(eq + 1), &ms)) {
      Tell("Configuração da prosódia: fonema errado: "_cp + l);
      // A bad number is reported but does not stop the load; the entry gets the length
      // PhonemeDuration gives to unknown names.
      ms = 100;
    }
    if (pr.durations.size() < kMaxDurations) pr.durations.emplace_back(TrimBlanks(l.substr(0, eq)).substr(0, 2), ms);
  }
  if (!Section(lines, "[CHAVES]"_cp, &entries)) {
    Tell("Prosódia: palavras chaves ausentes"_cp);
    return false;
  }
  for (const std::string& l : entries) {
    size_t eq = l.find('=');
    if (eq == std::string::npos) {
      Tell("Configuração da prosódia: chave errada: "_cp + l);
      return false;
    }
    // Words are stored in upper case because KeywordClass looks them up that way. The class is cut
    // to two characters since tags are read by position: class at 1 and 2, word from 4.
    if (pr.keywords.size() < kMaxKeywords)
      pr.keywords.emplace_back(UpperCp1252(TrimBlanks(l.substr(0, eq))),
                               UpperCp1252(TrimBlanks(l.substr(eq + 1))).substr(0, 2));
  }
  // A stable sort keeps repeated words in file order, so lower_bound finds the first entry and
  // that one counts.
  std::stable_sort(pr.keywords.begin(), pr.keywords.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  if (!Section(lines, "[PROSÓDIA]"_cp, &entries)) {
    Tell("Prosódia: especificações ausentes"_cp);
    return false;
  }
  for (const std::string& raw : entries) {
    std::string l = UpperCp1252(raw);
    if (l.rfind("HERTZ=", 0) == 0) {
      ReadInt(l.substr(6), &pr.base_pitch);
      continue;
    }
    if (l.rfind("TABHERTZ=", 0) == 0) {
      // Starts just after "TABHERTZ=". Items are assigned by position and an empty one leaves its
      // digit unchanged: "TABHERTZ=80,,95" sets digits 0 and 2 only.
      size_t start = 9;
      for (int d = 0; d < 10 && start <= l.size(); ++d) {
        size_t comma = l.find(',', start);
        if (comma == std::string::npos) comma = l.size();
        ReadInt(l.substr(start, comma - start), &pr.pitch_table[d]);
        start = comma + 1;
      }
      continue;
    }
    size_t eq = l.find('=');
    if (eq == std::string::npos) {
      Tell("Configuração da prosódia: chave errada: "_cp + l);
      return false;
    }
    ContourRule r;
    r.contour = TrimBlanks(l.substr(eq + 1));
    std::string fields = TrimBlanks(l.substr(0, eq));
    std::string* parts[3] = {&r.previous, &r.current, &r.next};
    size_t start = 0;
    for (int k = 0; k < 3 && start <= fields.size(); ++k) {
      size_t bar = fields.find('|', start);
      if (bar == std::string::npos) bar = fields.size();
      *parts[k] = fields.substr(start, bar - start).substr(0, 3);
      start = bar + 1;
    }
    if (pr.rules.size() < kMaxContourRules) pr.rules.push_back(r);
  }
  return true;
}

// Takes the first two names of each line, whatever separates them, and ignores the rest. The old
// list is gone even when the file cannot be read.
bool LoadDiphoneList(const std::string& path) {
  pr.diphones.clear();
  std::vector<std::string> lines;
  if (!ReadTextLines(path, &lines)) return false;
  for (const std::string& raw : lines) {
    std::string l = TrimBlanks(raw);
    if (l.empty() || l[0] == '!' || l[0] == '*' || l[0] == ';') continue;
    size_t i = 0;
    while (i < l.size() && IsNameChar(l[i])) ++i;
    std::string first = l.substr(0, i);
    if (i < l.size()) ++i;
    while (i < l.size() && !IsNameChar(l[i])) ++i;
    size_t start = i;
    while (i < l.size() && IsNameChar(l[i])) ++i;
    pr.diphones.insert(LowerCp1252(first + "-" + l.substr(start, i - start)));
  }
  return true;
}

void SetDiphoneList(const std::vector<std::pair<std::string, std::string>>& pairs) {
  pr.diphones.clear();
  for (const auto& [left, right] : pairs) pr.diphones.insert(LowerCp1252(left + "-" + right));
}

void FreeDiphoneList() { pr.diphones.clear(); }

bool HasDiphone(const std::string& key) {
  // The names the rules write are in lower case already.
  bool lower = std::none_of(key.begin(), key.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
  return pr.diphones.count(lower ? key : LowerCp1252(key)) > 0;
}

size_t DiphoneCount() { return pr.diphones.size(); }

std::string KeywordClass(const std::string& word) {
  std::string w = UpperCp1252(word);
  auto it = std::lower_bound(pr.keywords.begin(), pr.keywords.end(), w,
                             [](const auto& e, const std::string& key) { return e.first < key; });
  return it != pr.keywords.end() && it->first == w ? it->second : "";
}

namespace {

// Whether the sentence whose tokens begin at list[from] opens with a
// question word, or with a word such as por, para or de before one (Por
// que, Para onde, De quem): such a question falls at its end.
bool OpensWithQuestionWord(const std::vector<std::string>& list, size_t from) {
  static const char* const kOpeners[] = {"POR", "PARA", "PRA", "DE", "A", "O", "COM", "EM", "ATE", "ATÉ"_cp, "DESDE"};
  std::vector<const std::string*> words;
  // Tokens without a word are passed over: "[--]" has nothing from position 4 on, and marks fail
  // IsWordChar.
  for (size_t i = from; i < list.size() && words.size() < 2; ++i)
    if (list[i].size() > 4 && IsWordChar(list[i][4])) words.push_back(&list[i]);
  auto is_question_word = [](const std::string* w) { return w->compare(1, 2, "QU") == 0; };
  if (words.empty()) return false;
  if (is_question_word(words[0])) return true;
  if (words.size() < 2 || !is_question_word(words[1])) return false;
  // With "que" in class QU, "Por que você vai?" passes: the first word is not QU, the second is,
  // and POR is among the openers. "Olá, quem?" fails, since OLÁ is not.
  std::string first = UpperCp1252(words[0]->substr(4));
  for (const char* o : kOpeners)
    if (first == o) return true;
  return false;
}

}  // namespace

std::vector<std::string> TokenizeText(const std::string& text) {
  std::vector<std::string> list = {"[--]"};
  size_t sentence = 1;  // where the tokens of the current sentence begin
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    while (i < n && text[i] == ' ') ++i;
    if (i >= n) break;
    std::string cls, token;
    // Two or more points collapse into one token of class ".-", which rules can tell from the ".."
    // of a single full stop.
    if (text[i] == '.' && i + 1 < n && text[i + 1] == '.') {
      cls = ".-";
      token = ".";
      while (i < n && text[i] == '.') ++i;
    } else if (!IsWordChar(text[i])) {
      cls = std::string(2, text[i]);
      token = std::string(1, text[i]);
      ++i;
    } else {
      size_t start = i;
      while (i < n && IsWordChar(text[i])) ++i;
      token = text.substr(start, i - start);
      cls = KeywordClass(token);
      if (cls.empty()) cls = "XX";
    }
    // A question that opens with a question word has a mark of its own.
    if (cls == "??" && OpensWithQuestionWord(list, sentence)) cls = "?Q";
    list.push_back("[" + cls + "]" + token);
    if (token[0] == '!' || token[0] == '.' || token[0] == '?') {
      list.push_back("[--]");
      // Set after "[--]" is pushed, so it is the index of the next sentence's first token.
      sentence = list.size();
    }
  }
  return list;
}

std::vector<std::string> AssignContours(const std::vector<std::string>& tokens, bool use_rules) {
  std::vector<const std::string*> lines;
  // Empty tokens are dropped before neighbours are looked up, so they never separate two classes.
  for (const std::string& t : tokens) {
    if (!t.empty()) lines.push_back(&t);
  }
  auto cls = [](const std::string* l) { return l && l->size() >= 3 ? l->substr(1, 2) : std::string(); };
  std::vector<std::string> out;
  char last_digit = '5';
  for (size_t i = 0; i < lines.size(); ++i) {
    std::string prev = cls(i > 0 ? lines[i - 1] : nullptr), cur = cls(lines[i]),
                next = cls(i + 1 < lines.size() ? lines[i + 1] : nullptr);
    std::string contour;
    if (use_rules) {
      // The first matching rule wins, so in the file a specific rule must stand before a general
      // one. At either end of the list the missing neighbour has an empty class, which only an
      // empty field matches.
      for (const ContourRule& r : pr.rules) {
        if ((r.previous.empty() || r.previous == prev) && (r.current.empty() || r.current == cur) &&
            (r.next.empty() || r.next == next)) {
          contour = r.contour;
          break;
        }
      }
    }
    if (contour.empty()) contour = "555";
    // A leading "?" continues from the pitch where the previous token ended: after "573", a
    // contour "?55" becomes "355".
    if (contour[0] == '?') contour[0] = last_digit;
    if (contour.size() >= 3) last_digit = contour[2];
    out.push_back(contour + "|" + (lines[i]->size() > 4 ? lines[i]->substr(4) : ""));
  }
  return out;
}

int PhonemeDuration(const std::string& name) {
  for (const auto& [n, ms] : pr.durations) {
    if (n == name) return ms;
  }
  return 100;
}

// An empty line ends a word, ";575|text" opens one with its contour, other lines starting with ";"
// pass through, and the rest are phonemes. pitch_state is 0 before the first phoneme, 1 after it,
// 2 on the phoneme marked ">" and 3 after that.
std::vector<std::string> BuildPhonemeLines(const std::vector<std::string>& phonemes, double pitch_factor,
                                           double duration_factor) {
  std::vector<std::string> out;
  std::string contour = "555", previous = "_";
  int pitch_state = 0, multiplier = 100;
  size_t header_length = 0;
  for (size_t i = 0; i < phonemes.size(); ++i) {
    std::string l = phonemes[i];
    bool last = i + 1 == phonemes.size() || phonemes[i + 1].empty();
    if (l.empty()) {
      multiplier = 100;
      pr.current.clear();
    } else if (l[0] == ';' && l.size() >= 5 && l[4] == '|') {
      contour = l.substr(1, 3);
      // Leaves ";text", so header_length counts the semicolon: more than 9 means nine or more
      // characters of text, more than 13 means thirteen or more. Such words are shortened, but
      // only up to the marked phoneme.
      l.erase(1, 4);
      header_length = l.size();
      pitch_state = 0;
    } else if (l[0] == ';') {
      out.push_back(l);  // a comment of its own
      continue;
    } else {
      if (l[0] == '>') {
        // The lengthening lasts until a phoneme with the "¨" mark or an empty line. A "¨" right
        // behind the ">" is removed and does not cancel it.
        multiplier = 145;
        l.erase(0, 1);
        if (!l.empty() && l[0] == U'¨'_cp) l.erase(0, 1);
        pitch_state = 2;
      } else if (l[0] == U'¨'_cp) {
        l.erase(0, 1);
        multiplier = 100;
      }
      int a;
      if (!l.empty() && l[0] == '_') {
        if (l == "_")
          a = 100;
        else if (l[1] == ' ' && ReadInt(l.substr(2), &a))
          ;
        else
          a = PhonemeDuration(l);
        l = "_";
      } else {
        a = PhonemeDuration(l);
        if (pitch_state < 2) {
          if (header_length > 13)
            a = a * 80 / 100;
          else if (header_length > 9)
            a = a * 90 / 100;
        }
      }
      // Must be stored before the numbers are appended, because Bridge builds diphone keys from
      // the bare name.
      pr.current = l;
      // Factors below zero (a pitch or speed far out of range) give no
      // negative duration or frequency for MBROLA to refuse.
      long duration = std::max(0L, static_cast<long>(a * multiplier * duration_factor) / 100);
      l += " " + std::to_string(duration);
      int digit = -1, position = 50;
      // The contour's digits go to the first phoneme, the marked one and the last one. If the
      // first is itself marked, the first digit is unused; if the last is the marked one, the
      // third is.
      if (pitch_state == 0) {
        digit = Digit(contour, 0);
        pitch_state = 1;
      } else if (pitch_state == 2) {
        digit = Digit(contour, 1);
        position = 80;
        pitch_state = 3;
      } else if (pitch_state == 3 && last) {
        digit = Digit(contour, 2);
      }
      int percent = digit >= 0 ? pr.pitch_table[digit] : 0;
      // Table entries are percentages of the base pitch: 110 with a base of 100 and factor 1 gives
      // 110 Hz, so "a" lasting 100 ms becomes "a 100 50 110". An entry of 0 writes no pitch point.
      long hz = static_cast<long>(percent * pitch_factor * pr.base_pitch) / 100;
      if (percent != 0 && hz > 0) l += " " + std::to_string(position) + " " + std::to_string(hz);
    }
    Bridge(l, &out, &previous);
    out.push_back(l);
  }
  return out;
}

ProsodyTables ProsodySummary() {
  ProsodyTables t;
  t.base_pitch = pr.base_pitch;
  std::copy(std::begin(pr.pitch_table), std::end(pr.pitch_table), t.pitch_table);
  t.durations = pr.durations.size();
  t.keywords = pr.keywords.size();
  t.contour_rules = pr.rules.size();
  return t;
}

// Also drops the diphones and the phoneme held over from the last text, so the next text starts
// without it.
void ResetProsody() { pr = ProsodyState{}; }

}  // namespace zorna
