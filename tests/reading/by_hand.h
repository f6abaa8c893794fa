// Numbers below a thousand in words, written by hand in the clips'
// spelling, for the tests that hold the number readers to the rule.
#pragma once
#include <string>

namespace byhand {

inline std::string Below1000(int n) {
  static const char* units[] = {"", "um", "dois", "tres", "quatro", "cinco", "seis", "sete", "oito", "nove"};
  static const char* teens[] = {"dez",    "onze",      "doze",      "treze",   "quatorze",
                                "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
  static const char* tens[] = {"",          "",         "vinte",   "trinta",  "quarenta",
                               "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
  static const char* hundreds[] = {"",           "cento",      "duzentos",   "trezentos",  "quatrocentos",
                                   "quinhentos", "seiscentos", "setecentos", "oitocentos", "novecentos"};
  if (n == 100) return "cem";
  if (n >= 100) return n % 100 == 0 ? hundreds[n / 100] : std::string(hundreds[n / 100]) + " e " + Below1000(n % 100);
  if (n >= 20) return n % 10 == 0 ? tens[n / 10] : std::string(tens[n / 10]) + " e " + units[n % 10];
  if (n >= 10) return teens[n - 10];
  return units[n];
}

}  // namespace byhand
