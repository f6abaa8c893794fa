#include "router/gnwin.h"

#include <cstdint>
#include <string_view>

#include "console/GnCrt.h"
#include "diphone/gnsint.h"
#include "diphone/gntradutor.h"
#include "platform/trace.h"
#include "reading/gnlenum.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "voices/gnsapi.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsTrechos.h"

namespace gnwin {
namespace {

PunctuationSettings punctuation;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// The ordinal indicators are not letters: after a number they make it an
// ordinal, alone they are said by their own clips.
constexpr unsigned char kOrdinalMasculine = 186, kOrdinalFeminine = 170;
// Bytes of text a voice engine is given at a time (the SAPI 4 route cuts
// at 64000 itself).
constexpr size_t kEnginePart = 60000;
bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
         (c >= 128 && c != kOrdinalMasculine && c != kOrdinalFeminine);
}
bool IsWordChar(unsigned char c) { return c == ' ' || IsLetter(c); }

// Where the part of a text that begins at from ends: a sentence (a long one
// in bounded pieces), blanks to the end of the text going with the last.
size_t SentenceEnd(const std::string& text, size_t from) {
  size_t end = zorna::PieceEnd(text, from, false);
  size_t after = end;
  while (after < text.size() && static_cast<unsigned char>(text[after]) <= 32) ++after;
  return after >= text.size() ? text.size() : end;
}

// Cuts the text as it is spoken: the pieces come off its front. The text
// given is read as everyday text a few sentences ahead of the speech, so
// that the first word of a long text never waits for the rest.
struct PieceState {
  static constexpr size_t kReadAhead = 4096;
  std::string text;  // as read; then one blank at the end
  size_t pos = 0;
  std::string given;
  size_t given_pos = 0;
  unsigned char remembered = ' ';
  int repeats = 0;

  void ReadAhead() {
    if (pos >= 65536) {
      text.erase(0, pos);
      pos = 0;
    }
    while (given_pos < given.size() && text.size() - pos < kReadAhead) {
      size_t end = SentenceEnd(given, given_pos);
      text += zorna::ReadEverydayText(given.substr(given_pos, end - given_pos));
      given_pos = end;
      if (given_pos >= given.size()) text += ' ';
    }
  }

  bool Empty() const { return pos >= text.size(); }
  unsigned char At(size_t i) const { return pos + i < text.size() ? static_cast<unsigned char>(text[pos + i]) : 0; }
  size_t Left() const { return text.size() - pos; }
};

// A number written with thousands dots (1.234; 12.345.678): the length of
// the whole run, or 0 when the digits are not grouped in threes after the
// first dot (dates such as 10.05.2024 stay as they are).
size_t GroupedNumberLength(const PieceState& s) {
  size_t lead = 0;
  while (lead < 4 && IsDigit(s.At(lead))) ++lead;
  if (lead == 0 || lead > 3) return 0;
  size_t n = lead, groups = 0;
  while (s.At(n) == '.' && IsDigit(s.At(n + 1)) && IsDigit(s.At(n + 2)) && IsDigit(s.At(n + 3)) &&
         !IsDigit(s.At(n + 4))) {
    n += 4;
    ++groups;
  }
  // What follows must not continue the run as another kind of number.
  if (groups == 0 || (s.At(n) == '.' && IsDigit(s.At(n + 1))) || s.At(n) == '-') return 0;
  return n;
}

// The hours are feminine: 2 horas is duas horas, 21 horas vinte e uma.
bool BeforeHours(const PieceState& s) {
  if (s.At(0) != ' ' || s.At(1) != 'h' || s.At(2) != 'o' || s.At(3) != 'r' || s.At(4) != 'a') return false;
  size_t end = s.At(5) == 's' ? 6 : 5;
  return !IsLetter(s.At(end));
}

void DigitRun(PieceState& s) {
  if (size_t grouped = GroupedNumberLength(s)) {
    std::string digits;
    for (size_t i = 0; i < grouped; ++i)
      if (IsDigit(s.At(i))) digits += static_cast<char>(s.At(i));
    // Up to the trillions, the five groups the number reader has words for.
    if (digits.size() <= 15) {
      s.pos += grouped;
      gnlenum::PlayWords(gnlenum::NumberToWords(std::stoll(digits)), 0);
      return;
    }
  }
  size_t end = s.pos;
  while (end < s.text.size() && (IsDigit(static_cast<unsigned char>(s.text[end])) || s.text[end] == '-')) ++end;
  std::string run = s.text.substr(s.pos, end - s.pos);
  s.pos = end;
  if (run.find('-') != std::string::npos || run.size() >= 7) {
    SpellText(run);
    return;
  }
  // 1º primeiro, 2ª segunda, 13º décimo terceiro.
  unsigned char after = s.At(0);
  if (after == kOrdinalMasculine || after == kOrdinalFeminine) {
    ++s.pos;
    gnlenum::PlayWords(gnlenum::OrdinalToWords(std::stoi(run), after == kOrdinalFeminine ? 1 : 0), 0);
    return;
  }
  gnlenum::PlayWords(gnlenum::NumberToWords(std::stoi(run)), BeforeHours(s) ? 1 : 0);
}

void WordRun(PieceState& s) {
  size_t end = s.pos;
  while (end < s.text.size() && IsWordChar(static_cast<unsigned char>(s.text[end]))) ++end;
  std::string run = s.text.substr(s.pos, end - s.pos);
  s.pos = end;
  if (UpperText(run) == "WWW") {
    SpellText(run);
  } else {
    Speech().phonemes = gntradutor::TranslateText(run.substr(0, 999));
    gnsint::SpeakPhonemes(Speech().phonemes, 0);
  }
  // A hyphen between two words is not spoken.
  if (s.At(0) == '-' && IsLetter(s.At(1))) ++s.pos;
}

// A mark that ends a sentence: points, ! and ? before a blank, the end or
// a closing quote or bracket.
bool EndsSentence(const PieceState& s) {
  size_t i = 0;
  while (s.At(i) == '.' || s.At(i) == '!' || s.At(i) == '?') ++i;
  unsigned char after = s.At(i);
  return i > 0 && (after == ' ' || after == 0 || after == '"' || after == ')' || after == '\'');
}

bool IsMark(unsigned char c) { return std::string_view("()[],.:;!?\"'-").find(static_cast<char>(c)) != std::string_view::npos; }

// Whether the mark at the front is said at the punctuation level: every
// mark, only those inside a sentence, or none.
bool MarkSaid(const PieceState& s) {
  const int32_t level = Punctuation().level;
  if (level >= 2 || !IsMark(s.At(0))) return true;
  // A comma or point inside a number or an address (4,5; site.com.br) is
  // part of what is read, not punctuation.
  auto alnum = [](unsigned char c) { return IsDigit(c) || (IsLetter(c) && c != ' '); };
  const unsigned char before = s.pos > 0 ? static_cast<unsigned char>(s.text[s.pos - 1]) : 0;
  if ((s.At(0) == ',' || s.At(0) == '.') && alnum(before) && alnum(s.At(1))) return true;
  return level == 1 && !EndsSentence(s);
}

// The mark at the front, when said at the level, then its pause.
void MarkAndPause(const PieceState& s) {
  if (gncrt::KeyPressed()) return;
  WaitUntilQuiet();
  unsigned char p = s.At(0);
  if (MarkSaid(s)) PlayCharClip(p);
  bool blank_after = s.At(1) == ' ';
  if (p == '(' || p == ')' || p == ':' || p == ';')
    PauseMs(Punctuation().colon);
  else if ((p == ',' || p == '-') && blank_after)
    PauseMs(Punctuation().comma);
  else if (p == '.' && blank_after)
    PauseMs(Punctuation().full_stop);
}

void SingleCharacter(PieceState& s) {
  unsigned char c = s.At(0);
  if (c == s.remembered) {
    if (++s.repeats > 3) {
      ClickTone();
      c = ' ';
    }
  } else {
    s.repeats = 0;
    s.remembered = c;
  }
  if (s.At(0) == '-') {
    unsigned char d = s.Left() > 2 ? s.At(1) : ' ';
    if (d == ' ' || d == '-')
      MarkAndPause(s);
    else if (IsDigit(d))
      PlayClip("_MENOS");
    else if (MarkSaid(s))
      PlayCharClip('-');
  } else if (s.At(0) == ':' && s.At(1) == '/' && s.At(2) == '/') {
    SpellText(std::string(1, ':'));
  } else {
    switch (c) {
      case '(':
      case ')':
      case ',':
      case '.':
      case ':':
      case ';':
        MarkAndPause(s);
        break;
      case ' ':
      case '\t':
        break;
      default:
        if (gncrt::KeyPressed()) break;
        if (MarkSaid(s))
          PlayCharClip(c);
        else if ((c == '!' || c == '?') && s.At(1) == ' ')
          PauseMs(Punctuation().full_stop);  // what is left of a sentence's end
        break;
    }
  }
  ++s.pos;
}

}  // namespace

PunctuationSettings& Punctuation() { return punctuation; }

std::string UpperText(const std::string& text) {
  std::string out = text;
  for (char& ch : out) {
    unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= 'a' && c <= 'z') || c >= 224) ch = static_cast<char>(c - 32);
  }
  return out;
}

void PauseMs(int32_t ms) {
  if (ms / 50 > 0) platform::TraceLine("pause " + std::to_string(ms));
  for (int32_t i = 0; i < ms / 50; ++i)
    if (!gncrt::KeyPressed()) gncrt::Delay(50);
}

void SpeakText(const std::string& given) {
  SpeechState& st = Speech();
  std::string text = given;
  if (st.collect_mode) {
    if (!text.empty()) {
      if (IsLetter(static_cast<unsigned char>(text[0]))) st.collected += ' ';
      st.collected += text;
      return;
    }
    text.swap(st.collected);
    st.collected.clear();
  }
  platform::TraceQuoted("say", text);
  RememberSaid(text, false);
  if (st.screen_reader) return;  // shown on the status line, said by the user's screen reader
  if (st.engine_open) {
    WaitUntilQuiet();
    if (!gncrt::KeyPressed()) {
      // The MBROLA-based engine reads everyday text itself; the others
      // are given its readings, a long text in parts of some sentences,
      // each read just before it goes: the first sounds while the rest is
      // still being read.
      if (st.engine_type == 3) {
        gnsapi::EngineSpeak(text);
      } else {
        for (size_t pos = 0, end, parts = 0; pos < text.size() || pos == 0; pos = end, ++parts) {
          // A text too long for one part begins with its first sentence
          // alone, then a short part: the first sound is queued while the
          // engine is handed the second, before the long parts are read.
          const size_t part = text.size() <= kEnginePart ? text.size()
                              : parts == 0               ? 1
                              : parts == 1               ? kEnginePart / 16
                                                         : kEnginePart;
          end = pos;
          do end = SentenceEnd(text, end);
          while (end < text.size() && end - pos < part);
          gnsapi::EngineSpeak(zorna::ReadEverydayText(text.substr(pos, end - pos), zorna::Numbers::kWords));
          if (end >= text.size() || gncrt::KeyPressed()) break;
        }
      }
      st.engine_pending = true;
    }
    return;
  }
  ++st.speaking;
  struct Leave {
    SpeechState& st;
    ~Leave() { --st.speaking; }
  } leave{st};
  PieceState s;
  s.given = text;
  if (text.empty()) s.text = " ";
  s.ReadAhead();
  st.stop_requested = false;
  while (!st.stop_requested && !s.Empty()) {
    if (gncrt::KeyPressed()) {
      StopSpeech();
      return;
    }
    s.ReadAhead();
    while (s.At(0) == '0') {
      PlayClip("_zero");
      ++s.pos;
    }
    if (s.Empty()) break;
    unsigned char c = s.At(0);
    if (c >= '1' && c <= '9')
      DigitRun(s);
    else if (IsWordChar(c))
      WordRun(s);
    else
      SingleCharacter(s);
  }
}

void SayAgain() {
  SpeechState& st = Speech();
  if (st.last_said.empty()) {
    ErrorBuzz();
    return;
  }
  const auto said = st.last_said;  // saying them keeps them again
  for (const auto& [text, spelled] : said) {
    if (gncrt::KeyPressed()) return;
    if (spelled)
      SpellText(text);
    else
      SpeakText(text);
  }
}

void WriteSpeak(const std::string& text) {
  gncrt::WriteText(text);
  gncrt::KeyPressed();  // the flush of the console output serves messages
  SpeakText(text);
}

void FlushCollected() {
  if (!Speech().collected.empty()) SpeakText("");
}

void WriteLnSpeak(const std::string& text) {
  WriteSpeak(text);
  gncrt::WriteText("\r\n");
  FlushCollected();
}

}  // namespace gnwin
