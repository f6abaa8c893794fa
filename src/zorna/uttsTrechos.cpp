#include "zorna/uttsTrechos.h"

#include <algorithm>
#include <vector>

#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"

namespace zorna {
namespace {

// Only the blank itself: the normaliser reads a full stop before a line
// break as "ponto", and a piece that began with the break would lose it.
bool Blank(char c) { return c == ' '; }
bool EndMark(char c) { return c == '.' || c == '!' || c == '?'; }
bool Digit(char c) { return c >= '0' && c <= '9'; }
bool Letter(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= 0xC0 && u != 0xD7 && u != 0xF7);
}

// text[i - 1] closes a run of end marks and text[i] is a blank: the
// sentence ends there unless the marks are an abbreviation's full stop,
// which the normaliser steps over, or the letters of an ordinal (1o. 2as.).
bool SentenceEndsAt(const std::string& text, size_t from, size_t i) {
  size_t m = i;
  while (m > from && EndMark(text[m - 1])) --m;
  if (m == i) return false;
  size_t w = m;
  while (w > from && (Letter(text[w - 1]) || text[w - 1] == '-')) --w;
  if (w == m) return true;
  if (w > 0 && Digit(text[w - 1])) return false;
  return !(i - m == 1 && AbbreviationPointAt(text, m));
}

}  // namespace

size_t PieceEnd(const std::string& text, size_t from, bool more_follows) {
  const size_t n = text.size();
  const size_t limit = std::min(n, from + kPieceMax);
  // A piece has two bytes at least: one alone would be read as its name.
  for (size_t i = from + 2; i < limit; ++i)
    if (Blank(text[i]) && EndMark(text[i - 1]) && SentenceEndsAt(text, from, i)) return i;
  if (n - from <= kPieceMax) return more_follows ? std::string::npos : n;
  size_t blank = std::string::npos;
  for (size_t i = limit; i > from + 2; --i) {
    if (Blank(text[i - 1]) && text[i - 2] == ',') return i - 1;
    if (blank == std::string::npos && Blank(text[i - 1])) blank = i - 1;
  }
  return blank != std::string::npos ? blank : limit;
}

std::string PieceNormalized(const std::string& piece, bool first, bool last) {
  if ((first && last) || piece.size() != 1) return NormalizeText(piece);
  // One byte alone is read as its name only when it is the whole text; a
  // blank after it is kept as it is.
  std::string t = NormalizeText(piece + " ");
  t.pop_back();
  return t;
}

PhonemeList PiecePhonemes(const std::string& piece, bool first, bool last) {
  std::vector<std::string> lines = AssignContours(TokenizeText(PieceNormalized(piece, first, last)), true);
  if (!first && !lines.empty()) lines.erase(lines.begin());
  PhonemeList list = TranscribeTokens(lines);
  lines = {};
  if (!last && !list.empty() && list.back() == "__") list.pop_back();
  return list;
}

}  // namespace zorna
