/*
 * Builds one table of Portuguese number, ordinal and month words on the first call of Words() and
 * returns that same table from then on. Build() lists the words in arrays indexed by digit, scale
 * or month, and Fill() passes each row through Make() into the table. The rows hold bare pointers,
 * the table its own strings.
 */
#include "zorna/numwords.h"

#include "platform/cp1252.h"

namespace numwords {
namespace {

// A spelling the clips share with the text is given once.
struct Row {
  const char* text;
  // Null means the clip is spelled like the text.
  const char* clip = nullptr;
};

Word Make(const Row& r) { return {r.text, r.clip ? r.clip : r.text}; }

// N is deduced from both arrays, so a list and its target of different sizes do not compile. A row
// left out of a sized list does compile, but leaves a null text that cannot become a string.
template <size_t N>
void Fill(Word (&out)[N], const Row (&rows)[N]) {
  for (size_t i = 0; i < N; ++i) out[i] = Make(rows[i]);
}

Table Build() {
  static const Row kUnits[10] = {{"zero"}, {"um"},    {"dois"}, {"três"_cp, "tres"}, {"quatro"},
                                 {"cinco"}, {"seis"}, {"sete"}, {"oito"},         {"nove"}};
  static const Row kTeens[10] = {{"dez"},    {"onze"},      {"doze"},      {"treze"},   {"quatorze"},
                                 {"quinze"}, {"dezesseis"}, {"dezessete"}, {"dezoito"}, {"dezenove"}};
  // Rows 0 and 1 stay empty because 10 to 19 come whole from kTeens: 15 is kTeens[5], quinze.
  static const Row kTens[10] = {{""},         {""},         {"vinte"},   {"trinta"},  {"quarenta"},
                                {"cinqüenta"_cp, "cinquenta"}, {"sessenta"}, {"setenta"}, {"oitenta"}, {"noventa"}};
  // Row 0 is not the digit zero but exactly 100; 101 starts with row 1, cento.
  static const Row kHundreds[10] = {{"cem"},        {"cento"},      {"duzentos"},   {"trezentos"},  {"quatrocentos"},
                                    {"quinhentos"}, {"seiscentos"}, {"setecentos"}, {"oitocentos"}, {"novecentos"}};
  // Indexed by three-digit group from the left of a fifteen-digit number: 2000000 has its 2 in
  // group 2, milhões.
  static const Row kScaleOne[4] = {{"trilhão "_cp}, {"bilhão "_cp}, {"milhão "_cp}, {"mil "}};
  static const Row kScaleMany[4] = {{"trilhões "_cp}, {"bilhões "_cp}, {"milhões "_cp}, {"mil "}};
  // The empty row 0 lets a zero digit add no word: 20 gives vigésimo alone.
  static const Row kOrdinalUnits[10] = {{""},      {"primeiro"}, {"segundo"}, {"terceiro"}, {"quarto"},
                                        {"quinto"}, {"sexto"},   {"sétimo"_cp},  {"oitavo"},   {"nono"}};
  static const Row kOrdinalTens[10] = {{""},           {"décimo"_cp},      {"vigésimo"_cp},   {"trigésimo"_cp},
                                       {"quadragésimo"_cp}, {"quinquagésimo"_cp}, {"sexagésimo"_cp}, {"septuagésimo"_cp},
                                       {"octogésimo"_cp},   {"nonagésimo"_cp}};
  static const Row kOrdinalHundreds[10] = {{""},
                                           {"centésimo"_cp},
                                           {"ducentésimo"_cp},
                                           {"trecentésimo"_cp},
                                           {"quadringentésimo"_cp},
                                           {"quingentésimo"_cp},
                                           {"sexcentésimo"_cp},
                                           {"septingentésimo"_cp},
                                           {"octingentésimo"_cp},
                                           {"noningentésimo"_cp}};
  // The empty row 0 lets the month number be the index, 3 for março.
  static const Row kMonths[13] = {{""},
                                  {"janeiro", "Janeiro"},
                                  {"fevereiro", "Fevereiro"},
                                  {"março"_cp, "Marco"},
                                  {"abril", "Abril"},
                                  {"maio", "Maio"},
                                  {"junho", "Junho"},
                                  {"julho", "Julho"},
                                  {"agosto", "Agosto"},
                                  {"setembro", "Setembro"},
                                  {"outubro", "Outubro"},
                                  {"novembro", "Novembro"},
                                  {"dezembro", "Dezembro"}};
  Table t;
  Fill(t.units, kUnits);
  Fill(t.teens, kTeens);
  Fill(t.tens, kTens);
  Fill(t.hundreds, kHundreds);
  Fill(t.scale_one, kScaleOne);
  Fill(t.scale_many, kScaleMany);
  Fill(t.ordinal_units, kOrdinalUnits);
  Fill(t.ordinal_tens, kOrdinalTens);
  Fill(t.ordinal_hundreds, kOrdinalHundreds);
  // One word is enough, as OrdinalWords turns to cardinals from 2000 up.
  t.ordinal_thousand = Make({"milésimo"_cp});
  Fill(t.months, kMonths);
  return t;
}

}  // namespace

// The reference stays valid until the program ends, so callers may keep pointers into the table.
const Table& Words() {
  static const Table t = Build();
  return t;
}

}  // namespace numwords
