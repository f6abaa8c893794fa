/*
 * Edits one line of text in a console field, speaking what the keys do and mirroring the field on
 * the Braille display. EditField copies the caller's text into a Field and then serves one key per
 * round: scroll, draw, read, act. A nonzero byte goes through the table of ordinary keys, or is
 * typed when it is not there; a 0 brings an extended code, which ends the edit when its table
 * lacks it. While editing, the text stays padded with blanks to max_length, so handlers index it
 * by position without a length check of their own; trailing blanks are cut where text is handed
 * out. ReadLineEcho and ReadIntegerEcho build whole-line input on top of this.
 */
#include "lineinput/gnedit.h"

#include <algorithm>
#include <vector>

#include "config/gnconfig.h"
#include "console/braille.h"
#include "console/GnCrt.h"
#include "console/keycodes.h"
#include "platform/platform.h"
#include "reading/gnHora.h"
#include "review/gnreview.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "launch/gnopen.h"
#include "router/gnwin.h"

namespace gnedit {
namespace {

namespace key = gncrt::key;

// One EditField call, from entry to its end key. Positions are 1-based;
// the cursor may stand one past the last character.
struct Field {
  std::string text;   // exactly max_length bytes while editing
  std::string entry;  // as it was on entry (Ctrl+U)
  int32_t cursor = 1;
  int32_t first = 1;  // first visible position
  int32_t column = 1, row = 1, width = 0, max_length = 0;
  bool editable = true;
  // sel_start is where the selection began and sel_end where it reaches now, so either may be the
  // larger. The character at the higher position is not part of it.
  int32_t sel_start = 0, sel_end = 0;  // 0: no selection
  // True until one key has been served; Type and Paste then replace the old content instead of
  // adding to it.
  bool first_key = true;
  bool done = false;
  uint8_t exit_code = ' ';
  bool shift = false, alt = false;  // held when the key was read
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// Bytes of 128 or more count as letters so that an accented letter does not split a word.
bool IsWordLetter(uint8_t c) { return IsAsciiLetter(c) || c >= 128; }
uint8_t Upper(uint8_t c) { return c >= 'a' && c <= 'z' ? static_cast<uint8_t>(c - 32) : c; }

// Gives 0 outside the field, which covers the cursor standing one past the last character.
uint8_t At(const Field& f, int32_t pos) {
  return pos >= 1 && pos <= f.max_length ? static_cast<uint8_t>(f.text[pos - 1]) : 0;
}

// Both window bounds are inclusive, hence the 1 added: 0 to 79 is 80 columns.
int32_t WindowWidth() {
  const gncrt::State& s = gncrt::Console();
  return s.wind_max.x - s.wind_min.x + 1;
}
int32_t WindowHeight() {
  const gncrt::State& s = gncrt::Console();
  return s.wind_max.y - s.wind_min.y + 1;
}

std::string TrimRight(const std::string& s) {
  size_t e = s.find_last_not_of(' ');
  return e == std::string::npos ? "" : s.substr(0, e + 1);
}

// Position just after the last non-blank character (1 when all blank).
int32_t AfterLastNonBlank(const Field& f) { return static_cast<int32_t>(TrimRight(f.text).size()) + 1; }

// Also cuts a text longer than max_length, so it sets the exact length either way.
void Pad(Field& f) { f.text.resize(static_cast<size_t>(f.max_length), ' '); }
void BlankAll(Field& f) { f.text.assign(static_cast<size_t>(f.max_length), ' '); }

// Control bytes would move the console cursor or ring: shown as blanks.
void Show(const std::string& s) {
  std::string shown = s;
  for (char& c : shown)
    if (static_cast<uint8_t>(c) < 32) c = ' ';
  gncrt::WriteText(shown);
}

// Two equal ends select nothing, so a shifted key that does not move the cursor leaves no
// selection.
bool HasSelection(const Field& f) { return f.sel_start != 0 && f.sel_end != 0 && f.sel_start != f.sel_end; }
int32_t SelLow(const Field& f) { return std::min(f.sel_start, f.sel_end); }
int32_t SelHigh(const Field& f) { return std::max(f.sel_start, f.sel_end); }
void ClearSelection(Field& f) { f.sel_start = f.sel_end = 0; }

// Near the end of the text fewer characters than the width remain: width 10, max_length 12 and
// first 5 give 8.
int32_t VisibleCount(const Field& f) { return std::max(0, std::min(f.width, f.max_length - f.first + 1)); }

// The cursor may stand one column right of the last visible character. With width 10 and first 1,
// cursor 11 does not scroll; cursor 12 makes first 2.
void Scroll(Field& f) {
  if (f.cursor < f.first) f.first = f.cursor;
  if (f.cursor - f.first > f.width) f.first = f.cursor - f.width;
}

// The Braille display shows the whole field, its cursor at the caret and
// the selection with dots 7 and 8.
gncrt::BrailleLine OnBraille(const Field& f) {
  gncrt::BrailleLine line;
  line.console = false;
  line.text = TrimRight(f.text);
  for (char& c : line.text)
    if (static_cast<uint8_t>(c) < 32) c = ' ';
  // The display counts from 0, the field from 1. The cursor may lie beyond the trimmed text when
  // it stands among trailing blanks.
  line.cursor = f.cursor - 1;
  if (HasSelection(f)) {
    line.mark_from = SelLow(f) - 1;
    line.mark_to = SelHigh(f) - 1;
  }
  return line;
}

void Draw(Field& f) {
  gncrt::GotoXY(f.column, f.row);
  int32_t n = VisibleCount(f);
  int32_t from = f.first, to = f.first + n;  // [from, to)
  // The selection is clipped to the visible part and the line written in three pieces. With
  // positions 5 to 14 visible and a selection from 3 to 8, lo is 5 and hi 8: nothing before, 3
  // highlighted characters, 7 after.
  int32_t lo = HasSelection(f) ? std::max(SelLow(f), from) : to;
  int32_t hi = HasSelection(f) ? std::min(SelHigh(f), to) : to;
  // A selection wholly out of view, say 20 to 25 when to is 15, gives lo above hi; setting both to
  // the end makes the first piece the whole line.
  if (lo >= hi) lo = hi = to;
  Show(f.text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(lo - from)));
  if (lo < hi) {
    uint8_t saved = gncrt::TextAttr();
    gncrt::TextBackground(8);
    Show(f.text.substr(static_cast<size_t>(lo - 1), static_cast<size_t>(hi - lo)));
    gncrt::TextAttr() = saved;
  }
  Show(f.text.substr(static_cast<size_t>(hi - 1), static_cast<size_t>(to - hi)));
  // This blanks the row to the right of the field, so nothing else can be kept there during
  // editing. After 80 characters the cursor may already be on the next row, which must not be
  // cleared.
  if (n < 80) gncrt::ClrEol();
  gncrt::GotoXY(f.column + f.cursor - f.first, f.row);
}

void RedrawVisible(const Field& f) {
  gncrt::GotoXY(f.column, f.row);
  Show(f.text.substr(static_cast<size_t>(f.first - 1), static_cast<size_t>(VisibleCount(f))));
}

// Takes the same parameters as the key handlers, so the tables can name it directly and the key's
// own code becomes the result of EditField.
void Finish(Field& f, uint8_t code) {
  f.done = true;
  f.exit_code = code;
}

// Editable fields only. The text keeps its length.
void DeleteAtCursor(Field& f, bool say_del) {
  if (!f.editable) return;
  if (f.cursor > f.max_length) {  // nothing stands there
    gnwin::ErrorBuzz();
    return;
  }
  // Kept before the erase because its clip is played afterwards.
  uint8_t removed = static_cast<uint8_t>(f.text[f.cursor - 1]);
  f.text.erase(static_cast<size_t>(f.cursor - 1), 1);
  f.text += ' ';
  RedrawVisible(f);
  if (say_del) gnwin::PlayClip("_DEL");
  gnwin::PlayCharClip(removed);
}

// Word moves. A word is a run of digits, a run of letters (A-Z, a-z and
// bytes of 128 or more), or one other character.
void NextWord(Field& f) {
  // The blank stops the digit and letter runs at the end of the field, and the @ stops the
  // skipping of blanks, so no loop needs a bounds check.
  std::string s = f.text + " @";  // the end mark
  auto at = [&](int32_t p) { return static_cast<uint8_t>(s[static_cast<size_t>(p - 1)]); };
  int32_t p = f.cursor;
  if (at(p) != ' ') {
    if (IsDigit(at(p))) {
      while (IsDigit(at(p))) ++p;
    } else {
      ++p;
      while (IsWordLetter(at(p))) ++p;
    }
  }
  while (at(p) == ' ') ++p;
  // Only the end mark lies this far, so there is no next word. In a field of 5 holding "ab", p
  // runs from 1 to 7, past 6, and the cursor goes to 3 with a buzz.
  if (p > f.max_length + 1) {
    f.cursor = AfterLastNonBlank(f);
    gnwin::ErrorBuzz();
  } else {
    f.cursor = p;
    gnwin::ClickTone();
  }
}

void PreviousWord(Field& f) {
  // With the cursor at 1 this is -1 and the loop is skipped. For "ab 12 " and cursor 7, i goes
  // from 5 back over the blank to the 2, then to the 1 at index 3, and the cursor becomes 4.
  int32_t i = f.cursor - 2;  // index of the byte before the cursor
  auto at = [&](int32_t k) { return static_cast<uint8_t>(f.text[static_cast<size_t>(k)]); };
  while (i >= 0 && at(i) == ' ') --i;
  if (i < 0) {
    f.cursor = 1;
    gnwin::ErrorBuzz();
    return;
  }
  if (IsDigit(at(i))) {
    while (i > 0 && IsDigit(at(i - 1))) --i;
  } else if (IsWordLetter(at(i))) {
    while (i > 0 && IsWordLetter(at(i - 1))) --i;
  }
  f.cursor = i + 1;
  gnwin::ClickTone();
}

// F1: the number, word, abbreviation or sign at the cursor.
void SpeakItem(Field& f) {
  std::string s = f.text + '\0';  // the end mark
  auto at = [&](int32_t p) { return static_cast<uint8_t>(s[static_cast<size_t>(p - 1)]); };
  int32_t p = f.cursor;
  while (at(p) == ' ') ++p;
  uint8_t c = Upper(at(p));
  // The end mark was reached: nothing but blanks from the cursor on, and the cursor stays where it
  // was.
  if (c == 0) {
    gnwin::ErrorBuzz();
    return;
  }
  int32_t q = p + 1;
  // A minus sign takes the digits after it. From the sign of "-15,3" this says "-15" and leaves
  // the cursor on the comma, which the next F1 spells.
  if (IsDigit(c) || c == '-') {
    while (IsDigit(at(q))) ++q;
    gnwin::SpeakText(s.substr(static_cast<size_t>(p - 1), static_cast<size_t>(q - p)));
  } else if (IsWordLetter(c)) {
    while (IsWordLetter(at(q))) ++q;
    std::string run = s.substr(static_cast<size_t>(p - 1), static_cast<size_t>(q - p));
    // W and Y are not in the list, nor are bytes of 128 or more, so a run with one of them is
    // spoken as a word. "CPF" is spelled, "casa" spoken.
    static const std::string kConsonants = "BCDFGHJKLMNPQRSTVXZ";
    bool only_consonants = std::all_of(run.begin(), run.end(), [](char ch) {
      return kConsonants.find(static_cast<char>(Upper(static_cast<uint8_t>(ch)))) != std::string::npos;
    });
    if (only_consonants)
      gnwin::SpellText(run);  // an abbreviation
    else
      gnwin::SpeakText(run);
  } else {
    gnwin::SpellText(std::string(1, static_cast<char>(at(p))));
  }
  // Left just after the item, so pressing F1 repeatedly reads through the field.
  f.cursor = q;
}

void Copy(Field& f, uint8_t) {
  // Without a selection the whole field is copied as a line with its line end; Paste cuts at the
  // first line end, so it comes back as the same text.
  std::string s = HasSelection(f)
                      ? f.text.substr(static_cast<size_t>(SelLow(f) - 1), static_cast<size_t>(SelHigh(f) - SelLow(f)))
                      : TrimRight(f.text) + "\r\n";
  gncrt::CopyToClipboard(s.c_str());
}

void Paste(Field& f, uint8_t) {
  if (!f.editable) return;
  // Zeroed and one byte longer than the size passed on, so the string still ends when the paste
  // fills that size, and is empty when nothing is written.
  std::vector<char> buffer(static_cast<size_t>(f.max_length) + 2, 0);
  gncrt::PasteFromClipboard(buffer.data(), f.max_length + 1);
  std::string pasted(buffer.data());
  pasted = pasted.substr(0, pasted.find_first_of("\r\n"));
  if (f.first_key) {
    gnwin::ClickTone();
    gnwin::ClickTone();
    BlankAll(f);
  }
  int32_t lo = f.cursor, hi = f.cursor;
  if (HasSelection(f)) {
    lo = SelLow(f);
    hi = SelHigh(f);
  }
  f.cursor = lo;
  // Taken before the text is rebuilt; hi may be one past the end, which gives an empty rest. What
  // no longer fits is cut from the right by the resize.
  std::string kept = f.text.substr(static_cast<size_t>(hi - 1));
  f.text = f.text.substr(0, static_cast<size_t>(lo - 1)) + pasted + kept;
  f.text.resize(static_cast<size_t>(f.max_length), ' ');
  // After Ctrl+V the pasted text stays selected with the cursor at its start, so a second Ctrl+V
  // replaces it. "XYZ" pasted at 4 gives 4 and 7.
  f.sel_start = lo;
  f.sel_end = std::min(lo + static_cast<int32_t>(pasted.size()), f.max_length + 1);
}

// Typing: the first key into a filled field replaces its content.
void Type(Field& f, uint8_t b) {
  // Any earlier key, even an arrow, has cleared first_key, so moving first keeps the content. The
  // two clicks warn that the field was filled.
  if (f.first_key && TrimRight(f.text.substr(static_cast<size_t>(f.cursor - 1))) != "") {
    gnwin::ClickTone();
    gnwin::ClickTone();
    if (b >= 32 && f.editable) BlankAll(f);
  }
  if (b < 32 || !f.editable) return;
  if (f.cursor > f.max_length) {
    gnwin::ErrorBuzz();
    return;
  }
  // The rest moves right and the last byte drops off, blank or not, to keep the length: in a field
  // of 5, x typed at 2 turns "abcde" into "axbcd".
  f.text.insert(static_cast<size_t>(f.cursor - 1), 1, static_cast<char>(b));
  f.text.pop_back();
  // Shows the character at once, before its clip; the characters pushed right appear with the next
  // Draw.
  if (f.cursor - f.first < f.width) {
    gncrt::GotoXY(f.column + f.cursor - f.first, f.row);
    gncrt::WriteChar(b >= 32 ? b : ' ');
  }
  if (gnwin::Speech().echo) gnwin::PlayCharClip(b);
  ++f.cursor;
}

// Ordinary keys.
void BlankToEnd(Field& f, uint8_t) {
  if (!f.editable) return;
  for (int32_t p = f.cursor; p <= f.max_length; ++p) f.text[static_cast<size_t>(p - 1)] = ' ';
  gnwin::PlayClip("_APFCPO");
}
void DeleteLeft(Field& f, uint8_t) {
  if (!f.editable) return;
  if (f.cursor == 1) {
    gnwin::ErrorBuzz();
    return;
  }
  --f.cursor;
  DeleteAtCursor(f, true);
}
void SayPosition(Field& f, uint8_t) { gnwin::SpeakText(std::to_string(f.cursor)); }
void SayAgain(Field&, uint8_t) { gnwin::SayAgain(); }
void DeleteBefore(Field& f, uint8_t) {
  if (!f.editable) return;
  // With the cursor one past the end this leaves an empty string, and Pad then makes the field
  // blank.
  f.text = f.text.substr(static_cast<size_t>(f.cursor - 1));
  Pad(f);
  f.cursor = 1;
  gnwin::PlayClip("_APICPO");
}
void Restore(Field& f, uint8_t) {
  if (!f.editable) return;
  f.text = f.entry;
  f.cursor = 1;
  for (int i = 0; i < 3; ++i) gnwin::ErrorBuzz();
}
void Clear(Field& f, uint8_t) {
  if (!f.editable) return;
  BlankAll(f);
  gnwin::PlayClip("_CPOAPA");
  f.cursor = 1;
}
void PlayTones(Field& f, uint8_t) { gnwin::PlayDtmf(f.text); }
void DeleteWord(Field& f, uint8_t) {
  if (!f.editable) return;
  // From inside a word, go back to its start first, so the whole word is deleted.
  if (f.cursor > 1 && f.text[static_cast<size_t>(f.cursor - 2)] != ' ') PreviousWord(f);
  int32_t a = f.cursor;
  NextWord(f);
  int32_t b = f.cursor;
  PreviousWord(f);
  f.cursor = a;
  // The distance to the next word includes the blanks between. In "um dois tres" with the cursor
  // at 5, a is 4 and b is 9, and five deletions leave "um tres". When no word follows, b may lie
  // before a and nothing is deleted.
  for (int32_t i = 0; i < b - a; ++i) DeleteAtCursor(f, i == 0);
}
void SpeakAll(Field& f, uint8_t) { gnwin::SpeakText(TrimRight(f.text)); }
void QuietThenSpeakAll(Field& f, uint8_t code) {
  gnwin::WaitUntilQuiet();
  SpeakAll(f, code);
}
// An entry with this handler keeps a byte from being typed, or an extended code from ending the
// edit.
void Ignore(Field&, uint8_t) {}

// Extended keys.
void SpeakItemOrEnd(Field& f, uint8_t) {
  // With Alt held the edit ends and the caller gets the Alt+F1 code instead of the F1 code
  // received here.
  if (f.alt)
    Finish(f, key::kAltF1);
  else
    SpeakItem(f);
}
void ToggleEcho(Field&, uint8_t) {
  // The setting belongs to the speech state, not to the field, so it outlasts this edit.
  bool& echo = gnwin::Speech().echo;
  echo = !echo;
  gnwin::PlayClip(echo ? "_FALACI" : "_FALDLG");
}
void SpeakTime(Field&, uint8_t) { gnhora::SpeakTime(); }
void SpeakDate(Field&, uint8_t) { gnhora::SpeakDate(); }

// F12: the blank-delimited word at the cursor, without the signs that
// usually wrap a name.
void OpenWord(Field& f, uint8_t) {
  // The word runs from l up to but not including r. In "ver (a.txt) ja" with the cursor at 7 they
  // become 5 and 12, and WordToOpen reduces "(a.txt)" to "a.txt". On a blank just after a word, l
  // still moves back and that word is taken.
  int32_t l = f.cursor, r = f.cursor;
  while (l > 1 && f.text[static_cast<size_t>(l - 2)] != ' ') --l;
  while (r <= f.max_length && f.text[static_cast<size_t>(r - 1)] != ' ') ++r;
  std::string word = gnopen::WordToOpen(f.text.substr(static_cast<size_t>(l - 1), static_cast<size_t>(r - l)));
  if (word.empty())
    gnwin::ErrorBuzz();
  else
    gnopen::OpenTarget(word);
}

void CursorToStart(Field& f, uint8_t) { f.cursor = 1; }
void CursorLeft(Field& f, uint8_t) {
  if (f.cursor == 1) {
    gnwin::ErrorBuzz();
    return;
  }
  --f.cursor;
  gnwin::PlayCharClip(At(f, f.cursor));
}
void CursorRight(Field& f, uint8_t) {
  if (f.cursor > f.max_length) {
    gnwin::ErrorBuzz();
    return;
  }
  // Says the character being passed, so moving right from 1 reads the text in full; CursorLeft
  // says the one it lands on.
  uint8_t c = At(f, f.cursor);
  if (f.alt && IsAsciiLetter(c))
    gnwin::PlayClip("_FON" + std::to_string(c));  // the letter's phonetic name
  else
    gnwin::PlayCharClip(c);
  ++f.cursor;
}
void CursorToEnd(Field& f, uint8_t) { f.cursor = AfterLastNonBlank(f); }
void DeleteRight(Field& f, uint8_t) {
  if (!f.editable) return;
  if (!HasSelection(f)) {
    DeleteAtCursor(f, true);
    return;
  }
  // Extended has already dropped the selection unless Shift is held with the key. Each deletion
  // pulls the rest left, so deleting count times at lo removes the selected run.
  int32_t lo = SelLow(f), count = SelHigh(f) - lo;
  f.cursor = lo;
  gnwin::PlayClip("_DEL");
  for (int32_t i = 0; i < count; ++i) DeleteAtCursor(f, false);
  f.sel_start = f.sel_end = lo;
}
void ChangeSpeed(Field&, uint8_t) {
  gnwin::PlayClip("_VELOC");
  // When more bytes are waiting the last one counts, as an extended key sends a 0 and then its
  // code.
  uint8_t k = ReadKeyEcho();
  while (gncrt::KeyPressed()) k = ReadKeyEcho();
  if (k == key::kEsc || k == key::kEnter) return;
  // Fetched before the session ends, so the new one starts with the same folder.
  std::string dir = gnwin::Clips().caller;
  gnwin::EndSession();
  // Turns the digit's character code into its number: '3' is 51 and gives 3.
  gnwin::StartSession(k - 48, dir);
}
void ReviewOrEnd(Field& f, uint8_t) {
  if (f.alt)
    gnreview::ScreenReview();  // the field is drawn again by the next round
  else
    Finish(f, key::kCtrlF9);
}
void CursorToPreviousWord(Field& f, uint8_t) { PreviousWord(f); }
// A routing key of the Braille display: the caret to the character under
// it, which is said.
void CursorToRouted(Field& f, uint8_t) {
  int32_t at = gncrt::TakeBrailleRoute();
  if (at < 0) return;
  // The routing position counts from 0: 4 puts the cursor at 5. One beyond the field is held at
  // one past the last character.
  f.cursor = std::min(at + 1, f.max_length + 1);
  gnwin::PlayCharClip(At(f, f.cursor));
}
void CursorToNextWord(Field& f, uint8_t) { NextWord(f); }

using Action = void (*)(Field&, uint8_t);
struct KeyAction {
  uint8_t code;
  Action act;
};

// Bytes not found here are typed.
constexpr KeyAction kOrdinaryKeys[] = {
    {key::kCtrlC, Copy},
    {key::kCtrlD, BlankToEnd},
    {key::kBackspace, DeleteLeft},
    {key::kTab, Finish},
    {key::kCtrlEnter, Finish},
    {key::kCtrlK, SayPosition},
    {key::kEnter, Finish},
    {key::kCtrlN, SayAgain},
    {key::kCtrlS, DeleteBefore},
    {key::kCtrlU, Restore},
    {key::kCtrlV, Paste},
    {key::kCtrlY, Clear},
    {key::kEsc, Finish},
    {key::kCtrlBackslash, PlayTones},
    {key::kCtrlBackspace, DeleteWord},
    {key::kFocusGained, QuietThenSpeakAll},
    {key::kFocusLost, Ignore},
};

// Codes not found here end editing with the code.
constexpr KeyAction kExtendedKeys[] = {
    {key::kF1, SpeakItemOrEnd},
    {key::kF4, ToggleEcho},
    {key::kF8, SpeakTime},
    {key::kF12, OpenWord},
    {key::kHome, CursorToStart},
    {key::kLeft, CursorLeft},
    {key::kRight, CursorRight},
    {key::kEnd, CursorToEnd},
    {key::kDelete, DeleteRight},
    {key::kCtrlF1, SpeakAll},
    {key::kCtrlF4, ChangeSpeed},
    {key::kCtrlF8, SpeakDate},
    {key::kCtrlF9, ReviewOrEnd},
    {key::kCtrlLeft, CursorToPreviousWord},
    {key::kCtrlRight, CursorToNextWord},
    {key::kShiftInsert, Paste},
    {key::kCtrlInsert, Copy},
    {key::kBrlRoute, CursorToRouted},
    // The display's panning and line keys move only the display.
    {key::kBrlPan, Ignore},
    {key::kBrlLineUp, Ignore},
    {key::kBrlLineDown, Ignore},
};

// No match gives nullptr, and the caller then applies its own default.
Action Find(const KeyAction* table, size_t n, uint8_t code) {
  for (size_t i = 0; i < n; ++i)
    if (table[i].code == code) return table[i].act;
  return nullptr;
}

void Ordinary(Field& f, uint8_t b) {
  // Copy and Paste need the selection, and repeating speech or a focus change should not lose it.
  // Other ordinary keys drop it first, so Backspace or a typed character acts at the cursor and
  // does not replace the selected text.
  if (b != key::kCtrlC && b != key::kCtrlV && b != key::kCtrlN && b != key::kFocusGained && b != key::kFocusLost)
    ClearSelection(f);
  Action act = Find(kOrdinaryKeys, std::size(kOrdinaryKeys), b);
  (act ? act : Type)(f, b);
}

void Extended(Field& f, uint8_t code) {
  if (f.shift) {
    // The anchor is set before the key acts and sel_end after it. Shift+Right twice from 3 gives 3
    // and 5: the characters at 3 and 4.
    if (f.sel_start == 0) f.sel_start = f.cursor;
  } else if (code != key::kShiftInsert && code != key::kCtrlInsert && code != key::kBrlPan &&
             code != key::kBrlLineUp && code != key::kBrlLineDown) {
    ClearSelection(f);
  }
  if (code >= key::kCtrlAltDigit1 && code <= key::kCtrlAltDigit0) {
    // Ctrl+Alt with a digit: reserved.
  } else if (Action act = Find(kExtendedKeys, std::size(kExtendedKeys), code)) {
    act(f, code);
  } else {
    Finish(f, code);
  }
  if (f.shift) f.sel_end = f.cursor;
}

void ServeOneKey(Field& f) {
  // Must come before Draw, which takes first as already right for the cursor.
  Scroll(f);
  Draw(f);
  gnwin::FlushCollected();
  uint8_t b = gncrt::ReadKey();
  // A key silences what is being said, before its handler says anything new.
  gnwin::StopSpeech();
  uint32_t mods = platform::KeyMods();
  f.shift = mods & platform::ModShift;
  f.alt = mods & platform::ModAlt;
  if (b == 0) {
    uint8_t code = gncrt::ReadKey();
    // AltGr arrives as Ctrl+Alt: these codes come ahead of the character it
    // types. Ctrl+Alt+Q, W or E typing nothing is followed by the next key,
    // which may be an extended one: its 0 must not be typed.
    while (code == key::kAltQ || code == key::kAltW || code == key::kAltE) {
      // A nonzero byte is the character AltGr typed and goes on as an ordinary key. A 0 starts
      // another extended key, whose code is read next: 0, Alt+Q, 0, Left acts as Left alone.
      b = gncrt::ReadKey();
      if (b != 0) break;
      code = gncrt::ReadKey();
    }
    if (b == 0)
      Extended(f, code);
    else
      Ordinary(f, b);
  } else {
    Ordinary(f, b);
  }
  f.first_key = false;
}

}  // namespace

// Whichever key ends the edit, Esc included, text receives what the field holds, without trailing
// blanks; the caller decides from the returned code whether to keep it.
uint8_t EditField(std::string& text, int32_t column, int32_t row, bool editable, int32_t width, int32_t max_length) {
  Field f;
  f.max_length = std::clamp(max_length, 0, kMaxFieldLength);
  f.width = std::clamp(width, 0, f.max_length);
  // Writing the last cell of the last row must not scroll the window.
  if (row == WindowHeight() && column + f.width > WindowWidth() && f.width > 0) --f.width;
  f.column = column;
  f.row = row;
  f.editable = editable;
  f.text = text;
  Pad(f);
  // Saved after padding, so Restore puts back a text of the full length.
  f.entry = f.text;
  gncrt::BrailleLineSource before = gncrt::BrailleSourceShown();
  gncrt::ShowOnBraille([&f] { return OnBraille(f); });
  while (!f.done) ServeOneKey(f);
  // The source set above refers to the local f, so the earlier one must be back before this
  // function returns.
  gncrt::ShowOnBraille(before);
  gncrt::GotoXY(f.column, f.row);
  // Leaves the start of the text on screen without highlight, even if the field had scrolled.
  Show(f.text.substr(0, static_cast<size_t>(f.width)));
  // ReadLineEcho relies on the cursor being back at the field's first column.
  gncrt::GotoXY(f.column, f.row);
  text = TrimRight(f.text);
  return f.exit_code;
}

uint8_t EditLine(std::string& text, int32_t column, int32_t row, int32_t max_length, bool editable) {
  // Stops short of the window's edge, leaving a column for the cursor after the last visible
  // character: column 1 of 80 gives a width of 78. A result below 0 is raised to 0 by EditField.
  return EditField(text, column, row, editable, WindowWidth() - column - 1, max_length);
}

// Esc gives an empty string, just as ending an empty line does; any other ending key, not only
// Enter, gives the text.
std::string ReadLineEcho() {
  std::string text;
  uint8_t code = EditLine(text, gncrt::WhereX(), gncrt::WhereY(), 255, true);
  if (code == key::kEsc) {
    // Blank what was typed, up to the right edge.
    size_t room = static_cast<size_t>(std::max(0, WindowWidth() - gncrt::WhereX() + 1));
    // Starts at the first column of the field. Limited to room so that it does not run into the
    // next row: from column 70 of 80 that is 11 blanks.
    gncrt::WriteText(std::string(std::min(text.size(), room), ' '));
    text.clear();
  }
  gncrt::WriteText("\r\n");
  return text;
}

// Blank input leaves value unchanged, so the caller can set a default beforehand. The ending key
// is not looked at.
void ReadIntegerEcho(int32_t& value) {
  std::string text;
  EditLine(text, gncrt::WhereX(), gncrt::WhereY(), 255, true);
  size_t b = text.find_first_not_of(' ');
  text = b == std::string::npos ? "" : TrimRight(text.substr(b));
  // Digits before any other character count, as in the configuration.
  if (!text.empty()) value = gnconfig::ReadInteger(text);
  gncrt::WriteText("\r\n");
}

// Reads a single byte: for an extended key it returns the 0, and the code waits for the next read.
uint8_t ReadKeyEcho() {
  gnwin::FlushCollected();
  uint8_t b = gncrt::ReadKey();
  gnwin::StopSpeech();
  gnwin::PlayCharClip(b);
  return b;
}

}  // namespace gnedit
