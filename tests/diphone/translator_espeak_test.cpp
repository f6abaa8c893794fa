// The real rules against espeak-ng's Brazilian voice over words drawn from
// the Brazilian word list: where the stress falls and what is said.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "diphone/gntradutor.h"
#include "platform/cp1252.h"
#include "support/run.h"

namespace {

const std::string kData = GARNEL_SOURCE_DATA;
const char* kWordList = "/usr/share/dict/brazilian";
const char* kEspeak = "/usr/bin/espeak-ng";

// One sound of the common alphabet, and whether it carries the stress.
struct Phone {
  std::string p;
  bool stressed = false;
};

bool IsVowelPhone(const std::string& p) { return std::string("aeiouEO").find(p[0]) != std::string::npos; }

// The mapping of the two alphabets onto one:
//   vowels    a (a a^ | a &)  e (e^ | e)  E (e | E)  o (o^ | o)  O (o | O)
//             i (i y | i I y j)  u (u w | u U w); a nasal vowel is the vowel
//             and ~ (a~ | &~, and a vowel before espeak's N)
//   r         every r of either (r rr | r R * x h): regions differ
//   the rest  tch=tS dj=dZ x=S j=Z nh=n^ ly=l^ ks=k s kw=k u gw=g u;
//             b d f g k l m n p s t v z alike
//             espeak's eIN is e~ (so is ours e~y), &U~ a~ u, lj l^; ow is o
//             on both sides; espeak's m n N between a vowel and a consonant
//             make the vowel nasal; its nasal vowel before m n nh and a
//             vowel is the plain one (nasal there whatever is written); a z
//             before a consonant is the s of ours (voicing is automatic there)
//   dropped   espeak's epenthetic @, syllable and stress marks, h of ours
std::vector<Phone> OursToPhones(const std::string& text) {
  std::vector<Phone> out;
  std::string t;
  for (char c : text)
    if (c != '[' && c != ']' && c != '/' && c != ' ') t += c;
  auto add = [&](const std::string& p, bool s = false) { out.push_back({p, s}); };
  for (size_t i = 0; i < t.size();) {
    auto at = [&](const char* s) { return t.compare(i, std::strlen(s), s) == 0; };
    char c = t[i];
    char lc = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    bool upper = c >= 'A' && c <= 'Z';
    if (at("tch")) {
      add("tS"), i += 3;
    } else if (at("dj")) {
      add("dZ"), i += 2;
    } else if (at("nh")) {
      add("nh"), i += 2;
    } else if (at("ly")) {
      add("lh"), i += 2;
    } else if (at("rr")) {
      add("r"), i += 2;
    } else if (at("ks")) {
      add("k"), add("s"), i += 2;
    } else if (at("kw") || at("gw")) {
      add(std::string(1, c)), add("u"), i += 2;
    } else if (std::string("aeiou").find(lc) != std::string::npos) {
      char mark = i + 1 < t.size() ? t[i + 1] : 0;
      std::string v(1, lc);
      if (mark == '~') {
        v += "~";
        ++i;
        if (lc == 'e' && i + 1 < t.size() && t[i + 1] == 'y') ++i;  // the glide of -em is part of e~
      } else if (mark == '^') {
        ++i;
      } else if (lc == 'e' || lc == 'o') {
        v = std::string(1, static_cast<char>(lc - 32));  // open
      }
      add(v, upper), ++i;
    } else if (c == 'y') {
      add("i"), ++i;
    } else if (c == 'w') {
      if (out.empty() || (out.back().p != "o" && out.back().p != "O")) add("u");  // ow is o
      ++i;
    } else if (c == 'x') {
      add("S"), ++i;
    } else if (c == 'j') {
      add("Z"), ++i;
    } else if (c == '_') {
      i += 2;  // a spelled letter: no sound of the alphabet
    } else {
      add(std::string(1, lc)), ++i;
    }
  }
  return out;
}

std::vector<Phone> EspeakToPhones(const std::string& t) {
  std::vector<Phone> out;
  bool stress_next = false;
  // The next sound symbol after position k, past marks.
  auto next = [&](size_t k) -> char {
    while (k < t.size() && std::string("',;-@#").find(t[k]) != std::string::npos) ++k;
    return k < t.size() ? t[k] : 0;
  };
  auto is_vowel = [](char c) { return c != 0 && std::string("aeiouEO&IUyjw").find(c) != std::string::npos; };
  for (size_t i = 0; i < t.size();) {
    auto at = [&](const char* s) { return t.compare(i, std::strlen(s), s) == 0; };
    char c = t[i];
    auto vowel = [&](const std::string& v) {
      std::string p = v;
      size_t n = 1;
      if (i + 1 < t.size() && (t[i + 1] == '~' || t[i + 1] == 'N')) p += "~", n = 2;
      if (i + 2 < t.size() && t[i + 1] == '~' && t[i + 2] == 'N') n = 3;
      // m n before a consonant close a nasal vowel.
      if (n == 1 && (next(i + 1) == 'm' || next(i + 1) == 'n') && !is_vowel(next(i + 2)) && next(i + 2) != '^')
        p += "~", n = 2;
      // A vowel before m n nh and a vowel is nasal whatever the spelling.
      size_t after = i + n;
      while (after < t.size() && std::string("',;-@#").find(t[after]) != std::string::npos) ++after;
      bool nh = after + 1 < t.size() && t[after] == 'n' && t[after + 1] == '^';
      if (p.size() == 2 && (next(i + n) == 'm' || next(i + n) == 'n') && (nh || is_vowel(next(after + 1))))
        p = p.substr(0, 1);
      out.push_back({p, stress_next});
      stress_next = false;
      i += n;
    };
    bool nasal_before = !out.empty() && out.back().p.size() == 2 && out.back().p[1] == '~';
    bool consonant_next = !is_vowel(next(i + 1));
    if (c == '\'') {
      stress_next = true, ++i;
    } else if (at("eIN") || ((at("eIm") || at("eIn")) && !is_vowel(next(i + 3)))) {
      out.push_back({"e~", stress_next}), stress_next = false, i += 3;
    } else if (at("ow")) {
      out.push_back({"o", stress_next}), stress_next = false, i += 2;  // ou is o
    } else if (at("&U~") || at("oI~") || at("&I~") || at("uI~")) {
      out.push_back({std::string(1, c == '&' ? 'a' : c) + "~", stress_next}), stress_next = false;
      out.push_back({t[i + 1] == 'U' ? "u" : "i"}), i += 3;
    } else if ((c == 'm' || c == 'n' || c == 'N') && nasal_before && consonant_next && !at("n^")) {
      ++i;  // the nasal vowel's closure before a consonant
    } else if (at("lj")) {
      out.push_back({"lh"}), i += 2;
    } else if (c == 'z' && consonant_next) {
      out.push_back({"s"}), ++i;  // s before a voiced consonant
    } else if (at("tS")) {
      out.push_back({"tS"}), i += 2;
    } else if (at("dZ")) {
      out.push_back({"dZ"}), i += 2;
    } else if (at("n^")) {
      out.push_back({"nh"}), i += 2;
    } else if (at("l^")) {
      out.push_back({"lh"}), i += 2;
    } else if (c == 'a' || c == '&') {
      vowel("a");
    } else if (c == 'e' || c == 'E' || c == 'o' || c == 'O' || c == 'i' || c == 'u') {
      vowel(std::string(1, c));
    } else if (c == 'I' || c == 'y' || c == 'j') {
      vowel("i");
    } else if (c == 'U' || c == 'w') {
      vowel("u");
    } else if (std::string("rR*xh").find(c) != std::string::npos) {
      out.push_back({"r"}), ++i;
    } else if (std::string("bdfgklmnpstvzSZ").find(c) != std::string::npos) {
      out.push_back({std::string(1, c)}), ++i;
    } else {
      ++i;  // , ; - @ # N and the like
    }
  }
  return out;
}

// Edit distance, and whether the stressed vowel of a meets that of b in
// one best alignment.
struct Compared {
  size_t distance = 0;
  bool stress_agrees = false;
  std::vector<std::string> differences;  // "ours>theirs", "-" for nothing
};
Compared Compare(const std::vector<Phone>& a, const std::vector<Phone>& b) {
  const size_t n = a.size(), m = b.size();
  std::vector<std::vector<size_t>> d(n + 1, std::vector<size_t>(m + 1));
  for (size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (size_t j = 0; j <= m; ++j) d[0][j] = j;
  auto cost = [&](size_t i, size_t j) -> size_t {
    if (a[i].p == b[j].p) return 0;
    // A vowel for another vowel costs less than for a consonant, so that
    // vowels align with vowels.
    return IsVowelPhone(a[i].p) == IsVowelPhone(b[j].p) ? 1 : 2;
  };
  for (size_t i = 1; i <= n; ++i)
    for (size_t j = 1; j <= m; ++j)
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost(i - 1, j - 1)});
  Compared r;
  for (size_t i = n, j = m; i > 0 || j > 0;) {
    if (i > 0 && j > 0 && d[i][j] == d[i - 1][j - 1] + cost(i - 1, j - 1)) {
      if (a[i - 1].p != b[j - 1].p) {
        ++r.distance;
        r.differences.push_back(a[i - 1].p + ">" + b[j - 1].p);
      }
      if (a[i - 1].stressed && b[j - 1].stressed) r.stress_agrees = true;
      --i, --j;
    } else if (i > 0 && d[i][j] == d[i - 1][j] + 1) {
      r.differences.push_back(a[i - 1].p + ">-");
      ++r.distance, --i;
    } else {
      r.differences.push_back("->" + b[j - 1].p);
      ++r.distance, --j;
    }
  }
  return r;
}

TEST(TranslatorEspeak, StressAndSoundsAgreeWithEspeakOverTheWordList) {
  std::ifstream list(kWordList);
  if (!list) GTEST_SKIP() << kWordList << " is not installed";
  if (!std::filesystem::exists(kEspeak)) GTEST_SKIP() << kEspeak << " is not installed";
  // Plain lower-case words, drawn with a fixed seed.
  std::vector<std::string> all;
  for (std::string line; std::getline(list, line);) {
    std::string cp = platform::Utf8ToCp1252(line);
    bool plain = cp.size() >= 2;
    for (unsigned char c : cp) plain = plain && ((c >= 'a' && c <= 'z') || c >= 224);
    if (plain) all.push_back(line);
  }
  ASSERT_GT(all.size(), 100000u);
  std::mt19937 pick(15);
  std::set<size_t> chosen;
  while (chosen.size() < 2000) chosen.insert(pick() % all.size());
  std::vector<std::string> words;
  std::string input;
  for (size_t i : chosen) {
    words.push_back(all[i]);
    input += all[i] + ".\n";  // one clause, one output line, a word
  }

  // One espeak-ng process for all the words.
  std::string dir = testsupport::TempDir("espeak");
  testsupport::WriteFile(dir + "/words.txt", input);
  testsupport::RunOptions o;
  o.program = kEspeak;
  o.add_trace = false;
  o.args = {"-v", "pt-br", "-q", "-x", "-f", dir + "/words.txt"};
  o.timeout_s = 120;
  testsupport::Run run = testsupport::RunProgram(o);
  ASSERT_EQ(run.exit_code, 0) << run.stderr_text;
  std::vector<std::string> theirs;
  for (size_t a = 0, b; a < run.stdout_text.size(); a = b + 1) {
    b = run.stdout_text.find('\n', a);
    if (b == std::string::npos) b = run.stdout_text.size();
    std::string l = run.stdout_text.substr(a, b - a);
    l.erase(0, l.find_first_not_of(' '));
    if (!l.empty()) theirs.push_back(l);
  }
  ASSERT_EQ(theirs.size(), words.size());

  ASSERT_TRUE(gntradutor::LoadLetterRules(kData + "/regras.rgr"));
  ASSERT_TRUE(gntradutor::LoadWordExceptions(kData + "/portug.exc"));
  size_t stress_same = 0, length = 0, distance = 0, accented = 0;
  std::vector<std::string> unstressed_accented, stress_differs;
  std::map<std::string, size_t> differences;
  for (size_t i = 0; i < words.size(); ++i) {
    std::string cp = platform::Utf8ToCp1252(words[i]);
    std::string ours = gntradutor::TranslateText(cp);
    std::vector<Phone> a = OursToPhones(ours), b = EspeakToPhones(theirs[i]);
    Compared c = Compare(a, b);
    length += b.size();
    distance += c.distance;
    for (const std::string& d : c.differences) ++differences[d];
    if (std::getenv("GARNEL_ESPEAK_DUMP")) {
      std::string line = words[i] + "\t" + ours + "\t" + theirs[i] + "\t";
      for (const std::string& d : c.differences) line += " " + d;
      std::printf("%s\n", line.c_str());
    }
    if (c.stress_agrees)
      ++stress_same;
    else if (stress_differs.size() < 30)
      stress_differs.push_back(words[i] + " " + ours + " " + theirs[i]);
    bool has_accent = cp.find_first_of("\xe1\xe9\xed\xf3\xfa\xe2\xea\xf4\xe3\xf5") != std::string::npos;
    if (has_accent) {
      ++accented;
      if (ours.find_first_of("AEIOU") == std::string::npos) unstressed_accented.push_back(words[i] + " " + ours);
    }
  }
  gntradutor::FreeLetterRules();
  double stress_share = 100.0 * double(stress_same) / double(words.size());
  double agreement = 100.0 - 100.0 * double(distance) / double(length);
  std::printf("palavras: %zu (com acento: %zu)\n", words.size(), accented);
  std::printf("tônica no lugar da do espeak-ng: %.1f%%\n", stress_share);
  std::printf("fonemas iguais aos do espeak-ng: %.1f%%\n", agreement);
  std::vector<std::pair<size_t, std::string>> common;
  for (const auto& [d, n] : differences) common.push_back({n, d});
  std::sort(common.rbegin(), common.rend());
  std::printf("diferenças mais comuns (nossa>espeak-ng):");
  for (size_t k = 0; k < common.size() && k < 12; ++k)
    std::printf(" %s %zu", common[k].second.c_str(), common[k].first);
  std::printf("\n");
  std::string examples;
  for (const std::string& s : stress_differs) examples += "\n  " + s;
  EXPECT_GE(stress_share, 98.0) << examples;
  EXPECT_GE(agreement, 96.0);
  std::string list_unstressed;
  for (const std::string& s : unstressed_accented) list_unstressed += "\n  " + s;
  EXPECT_TRUE(unstressed_accented.empty()) << "accented words without a stress:" << list_unstressed;
}

}  // namespace
