// Number, ordinal and month words, one table for both readers of numbers:
// the engine's normalisation reads the text spelling (accents and the
// trema tell its letter-to-sound rules how to say them), the clip reader
// the clip spelling (its words name the recorded clips). Code page 1252.
#pragma once
#include <string>

namespace numwords {

struct Word {
  std::string text;
  std::string clip;
};

struct Table {
  Word units[10];      // zero ... nove
  Word teens[10];      // dez ... dezenove
  Word tens[10];       // [2] vinte ... [9] noventa; [0] and [1] empty
  Word hundreds[10];   // [0] cem (exactly one hundred), [1] cento ... [9]
  Word scale_one[4];   // trilhão bilhão milhão mil, each with its blank
  Word scale_many[4];  // trilhões bilhões milhões mil
  Word ordinal_units[10];     // [1] primeiro ... [9] nono
  Word ordinal_tens[10];      // [1] décimo ... [9] nonagésimo
  Word ordinal_hundreds[10];  // [1] centésimo ... [9] noningentésimo
  Word ordinal_thousand;      // milésimo
  Word months[13];            // [1] janeiro ... [12] dezembro; the clip is
                              // the recorded name (Marco), cut by the reader
};

const Table& Words();

}  // namespace numwords
