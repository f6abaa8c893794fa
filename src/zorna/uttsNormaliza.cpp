// Text normalisation of the Zorna engine.
#include "zorna/uttsNormaliza.h"

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp1252.h"
#include "zorna/numwords.h"
#include "zorna/textos.h"

namespace zorna {
namespace {

// One line of the abbreviation file. The key is empty when the line had no equals sign; such an
// entry takes a place in the table but is never found.
struct Abbreviation {
  std::string key;  // upper case
  std::string expansion;
};

struct NormalState {
  std::vector<Abbreviation> abbreviations;
};
NormalState normal;

// Bits, so that one byte can be in several classes: a B is both kLetter and kConsonant.
enum : uint8_t { kLetter = 1, kConsonant = 2, kKept = 4, kDigit = 8 };

std::array<uint8_t, 256> BuildClasses() {
  std::array<uint8_t, 256> t{};
  std::string letters = "ÀÁÂÃÇÉÊÌÍÑÓÔÕÙÚÜàáâãçéêìíñóôõùúü"_cp;
  for (int c = 'A'; c <= 'Z'; ++c) letters += static_cast<char>(c), letters += static_cast<char>(c + 32);
  for (unsigned char c : letters) t[c] |= kLetter;
  std::string consonants = "BCDFGHJKLMNPQRSTVWXYZbcdfghjklmnpqrstvwxyzÇÑçñ"_cp;
  for (unsigned char c : consonants) t[c] |= kConsonant;
  for (unsigned char c : std::string(" !(),.:;?")) t[c] |= kKept;
  for (int c = '0'; c <= '9'; ++c) t[c] |= kDigit;
  return t;
}
const std::array<uint8_t, 256>& Classes() {
  static const std::array<uint8_t, 256> t = BuildClasses();
  return t;
}
bool Is(char c, uint8_t cls) { return (Classes()[static_cast<unsigned char>(c)] & cls) != 0; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Spoken names by character code, in code page 1252. Codes without an entry, such as 128 to 160,
// keep an empty name.
std::array<std::string, 256> BuildNames() {
  static const std::pair<int, const char*> kNames[] = {
      {32, "espaço"},
      {33, "exclamação"},
      {34, "aspas"},
      {35, "sustenido"},
      {36, "cifrão"},
      {37, "porcento"},
      {38, "é comercial"},
      {39, "apóstrofo"},
      {40, "abre parênteses"},
      {41, "fecha parênteses"},
      {42, "asterisco"},
      {43, "mais"},
      {44, "vírgula"},
      {45, "traço"},
      {46, "ponto"},
      {47, "barra"},
      {48, "zéro"},
      {49, "um"},
      {50, "dois"},
      {51, "três"},
      {52, "quatro"},
      {53, "cinco"},
      {54, "seis"},
      {55, "séte"},
      {56, "oito"},
      {57, "nóve"},
      {58, "dois pontos"},
      {59, "ponto e vírgula"},
      {60, "menor que"},
      {61, "igual"},
      {62, "maior que"},
      {63, "interrogação"},
      {64, "arrôba"},
      {65, "a"},
      {66, "bê"},
      {67, " sê"},
      {68, " dê"},
      {69, "é"},
      {70, "éfe"},
      {71, "jê"},
      {72, "agá"},
      {73, "i"},
      {74, "jóta"},
      {75, "cá"},
      {76, "éle"},
      {77, "ême"},
      {78, "êne"},
      {79, "ó"},
      {80, "pê"},
      {81, "quê"},
      {82, "érre"},
      {83, "ésse"},
      {84, "tê"},
      {85, "u"},
      {86, "vê"},
      {87, "dábliu"},
      {88, "xis"},
      {89, "ípsilon"},
      {90, "zê"},
      {91, "abre colchete"},
      {92, "barra invertida"},
      {93, "fecha colchete"},
      {94, "circunflexo"},
      {95, "sublinhado"},
      {96, "crase"},
      {123, "abre chave"},
      {124, "barra vertical"},
      {125, "fecha chave"},
      {126, "til"},
      {161, "exclamação reversa"},
      {162, "centavos de dólar"},
      {163, "libras"},
      {164, "símbolo de moeda"},
      {165, "iene"},
      {166, "barra interrompida"},
      {167, "parágrafo"},
      {168, "trema"},
      {169, "copyright"},
      {170, "ordinal feminino"},
      {171, "Aspas esquerdas"},
      {172, "negação"},
      {173, "hífen"},
      {174, "Marca registrada"},
      {175, "mácron"},
      {176, "grau"},
      {177, "mais ou menos"},
      {178, "elevado ao quadrado"},
      {179, "elevado ao cubo"},
      {180, "acento agudo"},
      {181, "mi"},
      {182, "pi"},
      {183, "ponto no meio"},
      {184, "cedilha"},
      {185, "expoente um"},
      {186, "ordinal masculino"},
      {187, "aspas direitas"},
      {188, "um quarto"},
      {189, "um meio"},
      {190, "três quartos"},
      {191, "interrogação reversa"},
      {192, "A grave"},
      {193, "A agudo"},
      {194, "A circunflexo"},
      {195, "A com til"},
      {196, "A com trema"},
      {197, "A bola"},
      {198, "A É"},
      {199, "Cê cedilha"},
      {200, "É grave"},
      {201, "É agudo"},
      {202, "É circunflexo"},
      {203, "É com trema"},
      {204, "I grave"},
      {205, "I agudo"},
      {206, "I circunflexo"},
      {207, "I com trema"},
      {208, "Dê cortado"},
      {209, "N com til"},
      {210, "Ó grave"},
      {211, "Ó agudo"},
      {212, "Ó circunflexo"},
      {213, "Ó com til"},
      {214, "Ó tremado"},
      {215, "vezes"},
      {216, "Ó cortado"},
      {217, "U grave"},
      {218, "U agudo"},
      {219, "U circunflexo"},
      {220, "U com trema"},
  };
  std::array<std::string, 256> t;
  for (const auto& [code, name] : kNames) t[code] = Cp(name);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = t[c - 32];
  // These two differ from their capitals, so they must be set after the loop that copies the
  // capitals' names.
  t['j'] = "jota";
  t['n'] = "ene";
  // The lower-case letters and the division sign take the name 32 codes below.
  for (int c = 224; c <= 255; ++c) t[c] = t[c - 32];
  return t;
}

const numwords::Table& W() { return numwords::Words(); }

// 1-based access; 0 past either end.
char At(const std::string& s, size_t pos) { return pos >= 1 && pos <= s.size() ? s[pos - 1] : '\0'; }

// The words of a number said of a feminine noun (uma hora, duas horas).
std::string Feminine(std::string w) {
  // Only the last word changes, and it must be a whole word, at the start or after a blank: vinte
  // e um becomes vinte e uma, and vinte e dois becomes vinte e duas.
  if (w.size() >= 2 && w.compare(w.size() - 2, 2, "um") == 0 && (w.size() == 2 || w[w.size() - 3] == ' '))
    w += "a";
  else if (w.size() >= 4 && w.compare(w.size() - 4, 4, "dois") == 0 && (w.size() == 4 || w[w.size() - 5] == ' '))
    w.replace(w.size() - 4, 4, "duas");
  return w;
}

// In digits from a million up with their thousands points, which the other
// voice reads as one number; beyond what it reads, in words.
std::string NumberText(uint64_t v, Numbers n) {
  if (n == Numbers::kWords || v >= kCardinalLimit) return CardinalWords(v);
  std::string d = std::to_string(v);
  if (v >= 1000000)
    for (size_t at = d.size() - 3; at > 0; at = at > 3 ? at - 3 : 0) d.insert(at, ".");
  return d;
}

// A run of 1 to max digits at pos (1-based) whose value is returned; pos
// is moved past it. -1, pos unchanged, when there are none or more.
long RunOfDigits(const std::string& t, size_t* pos, size_t max) {
  // At most max + 1 digits are read: the extra one proves the run too long, and v cannot overflow
  // on a long run.
  size_t p = *pos;
  long v = 0;
  while (IsDigit(At(t, p)) && p - *pos < max + 1) v = v * 10 + (At(t, p++) - '0');
  if (p == *pos || p - *pos > max || IsDigit(At(t, p))) return -1;
  *pos = p;
  return v;
}

// Times of day: 14h, 14h30, 14h30min, 14:30 (the hour up to 23, the
// minutes in two digits).
bool ReadTime(const std::string& t, size_t* pos, std::string* out, Numbers n) {
  size_t p = *pos;
  long h = RunOfDigits(t, &p, 2), m = 0;
  if (h < 0 || h > 23) return false;
  char sep = At(t, p);
  if (sep == 'h' || sep == 'H') {
    ++p;
    if (IsDigit(At(t, p))) {
      size_t q = p;
      m = RunOfDigits(t, &q, 2);
      if (m < 0 || m > 59 || q - p != 2) return false;
      p = q;
      if (At(t, p) == 'm' && At(t, p + 1) == 'i' && At(t, p + 2) == 'n') p += 3;
    }
    if (Is(At(t, p), kLetter)) return false;
  } else if (sep == ':') {
    size_t q = p + 1;
    m = RunOfDigits(t, &q, 2);
    if (m < 0 || m > 59 || q - p != 3 || At(t, q) == ':' || (At(t, q) == ',' && IsDigit(At(t, q + 1)))) return false;
    p = q;
  } else {
    return false;
  }
  // In digits the hour is made feminine by the word after it.
  std::string w = n == Numbers::kDigits ? std::to_string(h) : Feminine(CardinalWords(static_cast<uint64_t>(h)));
  w += h <= 1 ? " hora" : " horas";
  if (m > 0) w += " e " + NumberText(static_cast<uint64_t>(m), n);
  *out += w;
  *pos = p;
  return true;
}

// Dates: 25/12/2024, 1/5/99 (a real day and month, a year of 2 or 4 digits).
bool ReadDate(const std::string& t, size_t* pos, std::string* out, Numbers n) {
  size_t p = *pos;
  long d = RunOfDigits(t, &p, 2);
  if (d < 1 || d > 31 || At(t, p) != '/') return false;
  ++p;
  long m = RunOfDigits(t, &p, 2);
  if (m < 1 || m > 12 || At(t, p) != '/') return false;
  size_t y0 = ++p;
  long y = RunOfDigits(t, &p, 4);
  if (y < 0 || (p - y0 != 2 && p - y0 != 4) || At(t, p) == '/') return false;
  *out += (d == 1 ? W().ordinal_units[1].text : NumberText(static_cast<uint64_t>(d), n)) + " de " + W().months[m].text +
          " de " + NumberText(static_cast<uint64_t>(y), n);
  *pos = p;
  return true;
}

// A unit of measure after a number (10 km, 1,80 m, 25°C), said in words:
// singular after one, else plural.
void ReadUnit(const std::string& t, size_t* pos, bool one, std::string* out) {
  struct Unit {
    const char* symbol;  // code page 1252
    const char* singular;
    const char* plural;
  };
  static const Unit kUnitTable[] = {
      {"km/h", "quilômetro por hora", "quilômetros por hora"},
      {"km", "quilômetro", "quilômetros"},
      {"cm", "centímetro", "centímetros"},
      {"mm", "milímetro", "milímetros"},
      {"m", "metro", "metros"},
      {"kg", "quilo", "quilos"},
      {"mg", "miligrama", "miligramas"},
      {"g", "grama", "gramas"},
      {"ml", "mililitro", "mililitros"},
      {"l", "litro", "litros"},
      {"°C"_cp, "grau Celsius", "graus Celsius"},
      {"°"_cp, "grau", "graus"},
  };
  size_t p = *pos;
  if (At(t, p) == ' ') ++p;
  for (const Unit& u : kUnitTable) {
    size_t len = std::char_traits<char>::length(u.symbol);
    if (t.compare(p - 1, len, u.symbol) != 0 || p - 1 + len > t.size()) continue;
    char after = At(t, p + len);
    if (Is(after, kLetter) || IsDigit(after)) continue;
    *out += Cp(one ? u.singular : u.plural) + " ";
    *pos = p + len;
    return;
  }
}

// The value of a run of digits in which a point stands before every group
// of exactly three (1.234.567); pos is left after its last digit.
uint64_t ScanValue(const std::string& t, size_t* pos) {
  uint64_t v = 0;
  int digits = 0;
  size_t k = *pos;
  while (k <= t.size()) {
    char c = At(t, k);
    if (IsDigit(c)) {
      // Fifteen digits are the most CardinalWords can split into its five groups. Leading zeros
      // count as well, and the digits left over are read as a further number.
      if (digits == 15) break;
      v = v * 10 + static_cast<uint64_t>(c - '0');
      ++digits;
      *pos = ++k;
    } else if (c == '.' && IsDigit(At(t, k + 1)) && IsDigit(At(t, k + 2)) && IsDigit(At(t, k + 3)) &&
               !IsDigit(At(t, k + 4))) {
      // Only k passes the point; *pos follows when the next digit is taken. In 1.234 the point is
      // skipped and the value is 1234, while in 3.14 the scan ends after the 3.
      ++k;
    } else {
      break;
    }
  }
  return v;
}

// Money in reais: R$ 1.234,56 (a blank after the sign is allowed).
bool ReadMoney(const std::string& t, size_t* pos, std::string* out, Numbers n) {
  size_t p = *pos + 2;
  while (At(t, p) == ' ') ++p;
  if (!IsDigit(At(t, p))) return false;
  uint64_t whole = ScanValue(t, &p);
  long cents = -1;
  if (At(t, p) == ',' && IsDigit(At(t, p + 1))) {
    size_t q = p + 1;
    cents = RunOfDigits(t, &q, 2);
    if (cents < 0) return false;
    if (q - p == 2) cents *= 10;
    p = q;
  }
  std::string w;
  if (whole > 0 || cents <= 0) {
    w = NumberText(whole, n);
    // Whole millions take "de": dois milhões de reais.
    bool of = whole >= 1000000 && whole % 1000000 == 0;
    while (!w.empty() && w.back() == ' ') w.pop_back();
    w += whole == 1 ? " real" : of ? " de reais" : " reais";
  }
  if (cents > 0) {
    if (!w.empty()) w += " e ";
    w += NumberText(static_cast<uint64_t>(cents), n) + (cents == 1 ? " centavo" : " centavos");
  }
  *out += w;
  *pos = p;
  return true;
}

}  // namespace

std::string UpperCp1252(std::string s) {
  // In this code page most accented pairs lie 32 apart. 0xf7 is the division sign and must stay,
  // as must 0xdf, which is outside the range; three letters below 0xa0 lie 16 apart, and 0xff
  // pairs with 0x9f.
  for (char& ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
      c -= 32;
    else if (c >= 0xe0 && c <= 0xfe && c != 0xf7)
      c -= 32;
    else if (c == 0x9a || c == 0x9c || c == 0x9e)
      c -= 16;
    else if (c == 0xff)
      c = 0x9f;
    ch = static_cast<char>(c);
  }
  return s;
}

std::string LowerCp1252(std::string s) {
  // The reverse of UpperCp1252; 0xd7, the multiplication sign, is the gap in the range here.
  for (char& ch : s) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z')
      c += 32;
    else if (c >= 0xc0 && c <= 0xde && c != 0xd7)
      c += 32;
    else if (c == 0x8a || c == 0x8c || c == 0x8e)
      c += 16;
    else if (c == 0x9f)
      c = 0xff;
    ch = static_cast<char>(c);
  }
  return s;
}

std::string TrimBlanks(const std::string& s) {
  // Every byte up to 32 counts as blank, control characters included. Without the unsigned casts,
  // accented letters could compare as negative and be trimmed too.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

bool LoadAbbreviations(const std::string& path) {
  // Cleared before the file is opened, so a failed load leaves an empty table, not the previous
  // one.
  normal.abbreviations.clear();
  std::vector<std::string> lines;
  if (!ReadTextLines(path, &lines)) return false;
  for (const std::string& raw : lines) {
    // The table has room for so many; the rest of a longer file is left out.
    if (normal.abbreviations.size() >= kMaxAbbreviations) break;
    std::string line = TrimBlanks(raw);
    if (line.empty() || line[0] == ';') continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) {
      normal.abbreviations.push_back({"", line.substr(0, kMaxExpansion)});
      continue;
    }
    // The expansion is cut to kMaxExpansion before it is trimmed, so blanks after the equals sign
    // use up part of that length.
    normal.abbreviations.push_back(
        {UpperCp1252(TrimBlanks(line.substr(0, eq))), TrimBlanks(line.substr(eq + 1, kMaxExpansion))});
  }
  return true;
}

// Searches in file order, so the first of two equal keys wins. The word comes without its point,
// and an empty expansion looks the same as no entry.
std::string LookupAbbreviation(const std::string& word) {
  std::string key = UpperCp1252(word);
  // Keeps an empty word from matching the entries stored with an empty key.
  if (key.empty()) return "";
  for (const Abbreviation& a : normal.abbreviations) {
    if (a.key == key) return a.expansion;
  }
  return "";
}

size_t AbbreviationCount() { return normal.abbreviations.size(); }

std::string CharName(unsigned char code) {
  static const std::array<std::string, 256> names = BuildNames();
  return names[code];
}

std::string GroupWords(const char* d) {
  int h = d[0] - '0', t = d[1] - '0', u = d[2] - '0';
  if (h == 0 && t == 0 && u == 0) return "";
  if (h == 1 && t == 0 && u == 0) return W().hundreds[0].text;
  std::string w;
  if (h != 0) {
    w += W().hundreds[h].text;
    if (t == 0 && u == 0) return w;
    w += " e ";
  }
  if (t == 1) return w + W().teens[u].text;
  if (t != 0) {
    w += W().tens[t].text;
    if (u == 0) return w;
    w += " e ";
  }
  if (u > 0) w += W().units[u].text;
  return w;
}

std::string CardinalWords(uint64_t value) {
  if (value == 0 || value >= kCardinalLimit) return "zero";
  std::string digits = std::to_string(value);
  digits.insert(0, 15 - digits.size(), '0');
  std::string text[5];
  int last = -1;
  for (int g = 0; g < 5; ++g) {
    const char* d = digits.c_str() + 3 * g;
    text[g] = GroupWords(d);
    if (g < 4 && !text[g].empty()) {
      bool one = d[0] == '0' && d[1] == '0' && d[2] == '1';
      // One thousand is mil wherever it stands (um milhão e mil).
      text[g] = one && g == 3 ? W().scale_one[3].text : text[g] + " " + (one ? W().scale_one[g] : W().scale_many[g]).text;
    }
    if (!text[g].empty()) last = g;
  }
  // "e" joins the last group to the ones before it only when that group is
  // below one hundred or a whole hundred, at every scale: mil e cem, dois
  // milhões e trezentos mil, but mil duzentos e trinta e quatro.
  int last_value = std::stoi(digits.substr(3 * static_cast<size_t>(last), 3));
  bool join = last_value < 100 || last_value % 100 == 0;
  std::string result;
  bool earlier = false;
  for (int g = 0; g <= last; ++g) {
    if (g == last && earlier && join) result += "e ";
    result += text[g];
    earlier |= !text[g].empty();
  }
  if (result.rfind("um mil", 0) == 0 && result.rfind("um milh", 0) != 0) result.erase(0, 3);
  return result;
}

std::string OrdinalWords(uint64_t value, Gender gender) {
  if (value >= 2000) return CardinalWords(value);
  if (value == 0) return "zero";
  const std::string* words[4] = {&W().ordinal_units[value % 10].text, &W().ordinal_tens[value / 10 % 10].text,
                                 &W().ordinal_hundreds[value / 100 % 10].text,
                                 value >= 1000 ? &W().ordinal_thousand.text : &W().ordinal_units[0].text};
  std::string result;
  for (const std::string* w : words) {
    if (w->empty()) continue;
    std::string word = *w;
    if (gender == Gender::kFeminine) word.back() = 'a';
    result = word + " " + result;
  }
  return TrimBlanks(result);
}

// Takes a word from the 1-based *pos and leaves *pos behind it. A word of consonants alone is
// returned as its letter names run together: TV gives têvê.
std::string ReadWord(const std::string& text, size_t* pos) {
  size_t start = *pos;
  bool consonants_only = true;
  while (*pos <= text.size() && Is(At(text, *pos), kLetter)) {
    if (!Is(At(text, *pos), kConsonant)) consonants_only = false;
    ++*pos;
    // A dash after a letter belongs to the word, so guarda-chuva stays whole and the dash in A-1
    // is not read as menos.
    if (At(text, *pos) == '-') ++*pos;
  }
  std::string word = text.substr(start - 1, *pos - start);
  // A known abbreviation before a point is returned as written; spelled out, it could no longer be
  // found by the lookup in NormalizeText.
  if (consonants_only && (At(text, *pos) != '.' || LookupAbbreviation(word).empty())) {
    std::string spelled;
    for (unsigned char c : word) spelled += CharName(c);
    return spelled;
  }
  return word;
}

namespace {

// The end of a run of digits already known to hold no dash: a long run is
// read fifteen digits at a time, and looking the whole run over again for
// each piece would take time that grows with the square of its length.
struct DashFreeRun {
  // One past the last digit scanned. Positions start at 1, so the 0 makes the first call scan.
  size_t end = 0;
};

std::string ReadNumberIn(const std::string& text, size_t* pos, DashFreeRun* run) {
  // Runs of digits and dashes (telephones, codes) are read digit by digit.
  size_t end = *pos;
  bool dash = false;
  if (*pos >= run->end) {
    while (IsDigit(At(text, end)) || At(text, end) == '-') dash |= At(text, end++) == '-';
    if (!dash) run->end = end;
  }
  if (dash) {
    std::string out;
    for (size_t k = *pos; k < end; ++k) out += text[k - 1] == '-' ? " traço"_cp : " " + W().units[text[k - 1] - '0'].text;
    *pos = end;
    return out;
  }
  std::string prefix;
  while (At(text, *pos) == '0' && IsDigit(At(text, *pos + 1))) {
    prefix += "zero ";
    ++*pos;
  }
  uint64_t value = ScanValue(text, pos);
  char c = At(text, *pos), n1 = At(text, *pos + 1), n2 = At(text, *pos + 2);
  auto ordinal = [&](Gender g, size_t len, const char* tail) {
    *pos += len;
    return OrdinalWords(value, g) + tail;
  };
  if (c == U'º'_cp) return ordinal(Gender::kMasculine, 1, "");
  if (c == U'ª'_cp) return ordinal(Gender::kFeminine, 1, "");
  if (c == 'o' && n1 == '.') return ordinal(Gender::kMasculine, 2, "");
  if (c == 'a' && n1 == '.') return ordinal(Gender::kFeminine, 2, "");
  if (c == 'o' && n1 == 's' && n2 == '.') return ordinal(Gender::kMasculine, 3, "s");
  if (c == 'a' && n1 == 's' && n2 == '.') return ordinal(Gender::kFeminine, 3, "s");
  return prefix + CardinalWords(value);
}

// The point of an abbreviation: a blank, a mark of the sentence or the end
// of the text follows it (Sr. Silva, Obs.: leia, etc.).
bool AbbreviationPoint(const std::string& t, size_t p) {
  if (At(t, p) != '.') return false;
  char after = At(t, p + 1);
  return after == '\0' || after == ' ' || after == ',' || after == ':' || after == ';' || after == ')' ||
         after == '?' || after == '!' || after == '\t' || after == '\n' || after == '\r';
}

bool IsUpperLetter(char c) { return Is(c, kLetter) && UpperCp1252(std::string(1, c))[0] == c; }

// An abbreviation at pos, the first letter of a word: a key of one word or
// of several (V. Exa.), then its point. The expansion goes out; pos moves
// past the key and its point, which is never said, unless the text ends
// there: then the point is also the text's full stop and stays.
bool ReadAbbreviation(const std::string& t, size_t* pos, std::string* out) {
  // Inside an address or a name with points (gmail.com) there is none.
  const char before = At(t, *pos - 1);
  if (Is(before, kLetter) || IsDigit(before) || std::string_view(".@/-_").find(before) != std::string_view::npos)
    return false;
  size_t key_end = 0;
  std::string expansion;
  for (const Abbreviation& a : normal.abbreviations) {
    if (a.key.find(' ') == std::string::npos || a.key.size() > t.size() - (*pos - 1)) continue;
    if (UpperCp1252(t.substr(*pos - 1, a.key.size())) == a.key && AbbreviationPoint(t, *pos + a.key.size())) {
      key_end = *pos + a.key.size();
      expansion = a.expansion;
      break;
    }
  }
  if (expansion.empty()) {
    size_t e = *pos;
    while (Is(At(t, e), kLetter)) ++e;
    if (!AbbreviationPoint(t, e)) return false;
    std::string word = t.substr(*pos - 1, e - *pos);
    // S. before a name is São (S. Paulo, S. João).
    if (word == "S" && At(t, e + 1) == ' ' && IsUpperLetter(At(t, e + 2)))
      expansion = "São"_cp;
    else
      expansion = LookupAbbreviation(word);
    if (expansion.empty()) return false;
    key_end = e;
  }
  *out += expansion;
  *pos = At(t, key_end + 1) == '\0' ? key_end : key_end + 1;
  return true;
}

// A number as written, for a voice that reads numbers itself: the digits
// stay; an ordinal ending becomes its sign (2a. 2ª), a percent sign and a
// unit after it words. In words, a number grouped by points is said by the
// engine's rules too (another voice's own would drop the "e" of dois
// milhões e trezentos mil).
void CopyNumber(const std::string& t, size_t* pos, std::string* out, Numbers numbers) {
  const size_t start = *pos;
  uint64_t value = ScanValue(t, pos);
  std::string written = t.substr(start - 1, *pos - start);
  bool grouped = written.find('.') != std::string::npos;
  char c = At(t, *pos), n1 = At(t, *pos + 1), n2 = At(t, *pos + 2);
  if ((c == 'o' || c == 'a') && n1 == 's' && n2 == '.') {
    *out += OrdinalWords(value, c == 'a' ? Gender::kFeminine : Gender::kMasculine) + "s";
    *pos += 3;
    return;
  }
  const bool ordinal_end = (c == 'o' || c == 'a') && n1 == '.' && value < 1000000 && !grouped;
  const bool in_words = grouped && written[0] != '0' && (numbers == Numbers::kWords || value >= kCardinalLimit);
  if (in_words)
    *out += TrimBlanks(CardinalWords(value));
  else
    *out += written;
  if (ordinal_end) {
    *out += c == 'o' ? U'º'_cp : U'ª'_cp;
    *pos += 2;
    return;
  }
  bool one = written == "1";
  while (At(t, *pos) == ',' && IsDigit(At(t, *pos + 1))) {
    *out += ',';
    for (++*pos; IsDigit(At(t, *pos)); ++*pos) *out += At(t, *pos);
    one = false;
  }
  size_t p = *pos;
  if (At(t, p) == ' ' && At(t, p + 1) == '%') ++p;
  if (At(t, p) == '%') {
    *out += " por cento";
    *pos = p + 1;
    return;
  }
  std::string unit;
  ReadUnit(t, pos, one, &unit);
  if (!unit.empty()) *out += " " + TrimBlanks(unit);
}

}  // namespace

std::string ReadNumber(const std::string& text, size_t* pos) {
  // Starts fresh on each call, since the stored end is a position in one particular text.
  DashFreeRun run;
  return ReadNumberIn(text, pos, &run);
}

std::string NormalizeText(const std::string& text) {
  if (text.size() == 1) return CharName(static_cast<unsigned char>(text[0]));
  std::string out;
  size_t pos = 1;
  const size_t n = text.size();
  DashFreeRun run;
  while (pos <= n) {
    char c = At(text, pos);
    if (c == '-' && At(text, pos - 1) == ' ' && At(text, pos + 1) == ' ') {
      out += ",";
      ++pos;
    } else if (c == '-' && pos < n && IsDigit(At(text, pos + 1))) {
      out += "menos ";
      ++pos;
    } else if (c == 'R' && At(text, pos + 1) == '$' && !Is(At(text, pos - 1), kLetter) && ReadMoney(text, &pos, &out, Numbers::kWords)) {
      out += " ";
    } else if (IsDigit(c)) {
      // A number written against a word is said apart from it.
      if (!out.empty() && out.back() != ' ') out += ' ';
      if (ReadTime(text, &pos, &out, Numbers::kWords) || ReadDate(text, &pos, &out, Numbers::kWords)) {
        out += ' ';
        continue;
      }
      size_t start = pos;
      std::string first = ReadNumberIn(text, &pos, &run);
      bool one = first == "um" && pos == start + 1;
      out += first + " ";
      while (n - pos + 1 >= 2 && (At(text, pos) == ',' || At(text, pos) == '.') && IsDigit(At(text, pos + 1))) {
        out += At(text, pos) == ',' ? "vírgula "_cp : "ponto ";
        ++pos;
        out += ReadNumberIn(text, &pos, &run) + " ";
        one = false;
      }
      ReadUnit(text, &pos, one, &out);
      size_t p = At(text, pos) == ' ' && At(text, pos + 1) == '%' ? pos + 1 : pos;
      if (At(text, p) == '%') {
        out += "por cento ";
        pos = p + 1;
      }
    } else if ((c == 'n' || c == 'N') && !Is(At(text, pos - 1), kLetter) &&
               (At(text, pos + 1) == U'º'_cp || At(text, pos + 1) == U'°'_cp)) {
      out += "número "_cp;
      pos += 2;
    } else if (Is(c, kLetter)) {
      if (!ReadAbbreviation(text, &pos, &out)) out += ReadWord(text, &pos);
    } else if (c == '&') {
      out += " e ";
      ++pos;
    } else if (c == '.' && At(text, pos + 1) == '.' && At(text, pos + 2) == '.') {
      out += "... ";
      pos += 3;
    } else if (c == '.' && pos < n && !Is(At(text, pos + 1), kKept)) {
      // A point between two characters (an address) is said; before a
      // blank or another mark it is punctuation.
      out += " ponto ";
      ++pos;
    } else if (Is(c, kKept)) {
      out += c;
      ++pos;
    } else if (c == '\t' || c == '\n' || c == '\r') {
      // A line break parts the words on both sides of it.
      if (!out.empty() && out.back() != ' ') out += ' ';
      ++pos;
    } else {
      out += " " + CharName(static_cast<unsigned char>(c)) + " ";
      ++pos;
    }
  }
  return out;
}

bool AbbreviationPointAt(const std::string& text, size_t point) {
  if (point >= text.size() || text[point] != '.') return false;
  auto boundary = [&text](size_t start) {
    const char before = At(text, start);  // 1-based: the character before start
    return !Is(before, kLetter) && !IsDigit(before) && std::string_view(".@/-_").find(before) == std::string_view::npos;
  };
  // One of the points of a key of several words (V. Exa.).
  for (const Abbreviation& a : normal.abbreviations) {
    if (a.key.find(' ') == std::string::npos) continue;
    const std::string with_point = a.key + ".";
    for (size_t j = 0; j < with_point.size(); ++j) {
      if (with_point[j] != '.' || j > point || point - j + with_point.size() > text.size()) continue;
      const size_t start = point - j;
      if (boundary(start) && UpperCp1252(text.substr(start, with_point.size())) == with_point &&
          AbbreviationPoint(text, start + a.key.size() + 1))
        return true;
    }
  }
  size_t w = point;
  while (w > 0 && Is(text[w - 1], kLetter)) --w;
  if (w == point || !boundary(w) || !AbbreviationPoint(text, point + 1)) return false;
  const std::string word = text.substr(w, point - w);
  if (word == "S" && At(text, point + 2) == ' ' && IsUpperLetter(At(text, point + 3))) return true;
  return !LookupAbbreviation(word).empty();
}

std::string ReadEverydayText(const std::string& text, Numbers numbers) {
  std::string out;
  size_t pos = 1;
  const size_t n = text.size();
  while (pos <= n) {
    const char c = At(text, pos), before = At(text, pos - 1);
    const bool word_start = !Is(before, kLetter) && !IsDigit(before);
    if (c == 'R' && At(text, pos + 1) == '$' && word_start && ReadMoney(text, &pos, &out, numbers)) {
      continue;
    } else if (IsDigit(c)) {
      if (!ReadTime(text, &pos, &out, numbers) && !ReadDate(text, &pos, &out, numbers))
        CopyNumber(text, &pos, &out, numbers);
    } else if ((c == 'n' || c == 'N') && word_start && (At(text, pos + 1) == U'º'_cp || At(text, pos + 1) == U'°'_cp)) {
      out += "número "_cp;
      pos += 2;
      if (At(text, pos) == ' ') ++pos;
    } else if (Is(c, kLetter) && word_start && ReadAbbreviation(text, &pos, &out)) {
      continue;
    } else if (Is(c, kLetter)) {
      // The rest of the word as written: an abbreviation starts a word.
      while (Is(At(text, pos), kLetter)) out += At(text, pos++);
    } else if (c == '&' && n > 1) {
      out += " e ";
      ++pos;
    } else {
      out += c;
      ++pos;
    }
  }
  return out;
}

}  // namespace zorna
