// The Zorna engine's stages a piece of the text at a time, so that a long
// text is said, and written, while most of it is still text: a sentence, or
// a bounded part of a longer one. Cut at a sentence's end, the pieces'
// results joined are the whole text's.
#pragma once
#include <cstddef>
#include <string>

#include "zorna/uttsTranscreve.h"

namespace zorna {

// Bytes: a sentence longer than this is cut after a comma, or at a blank.
constexpr size_t kPieceMax = 1000;

// Where the piece that begins at `from` ends: right after a sentence's end
// mark that a blank (a space) follows (not the full stop of an abbreviation or of an
// ordinal), the blank going to the next piece. In a longer sentence, after
// its last comma within kPieceMax, else before its last blank. When no end
// is found, the end of the text, or npos when more_follows (the text seen
// so far is not the whole of it).
size_t PieceEnd(const std::string& text, size_t from, bool more_follows);

// The normalised text of a piece; first and last tell where it stands (the
// whole text is the first and the last piece).
std::string PieceNormalized(const std::string& piece, bool first, bool last);

// Its phoneme list. Every piece but the first leaves out the sentence
// boundary it opens with (the piece before ends with one), and every piece
// but the last the closing pause of the text.
PhonemeList PiecePhonemes(const std::string& piece, bool first, bool last);

}  // namespace zorna
