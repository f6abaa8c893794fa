// Texts met in daily use, normalised with the real abbreviations file: each
// expected text written out by hand as a Brazilian would read it aloud.
#include <gtest/gtest.h>

#include "fixture.h"
#include "real_data.h"
#include "zorna/uttsNormaliza.h"

namespace zornatest {
namespace {

// Runs whole Portuguese sentences through the text normaliser and compares the full output string
// with the expected reading. The abbreviations file is loaded first, then a single loop walks one
// table of input and expected text, so a new case is just a new row. Rows are grouped by the kind
// of text they hold, and each one is normalised and checked on its own.
TEST(RealWorld, TextsAreReadSensibly) {
  // The assertion ends the test when the file can't be loaded, so a missing data file shows up as
  // one failure instead of a string of wrong readings. The file name is appended directly because
  // the folder already ends in a slash.
  ASSERT_TRUE(zorna::LoadAbbreviations(RealDataDir() + "portug.abr"));
  // The same mark is read differently by context, so a changed rule can affect rows in several
  // groups. In "R$ 1.234,56" the dot groups thousands and the comma starts the cents, while both
  // dots of "5.2.1" are said as "ponto". "25/12/2024" is a date, but "3/4" becomes "três barra
  // quatro". One takes the singular: "R$ 1,99" begins with "um real" and "1 km" gives "um
  // quilômetro".
  const std::pair<const char*, const char*> cases[] = {
      // dates and times
      {"Hoje é 25/12/2024.", "Hoje é vinte e cinco de dezembro de dois mil e vinte e quatro ."},
      {"Nasceu em 1/5/1990", "Nasceu em primeiro de maio de mil novecentos e noventa "},
      {"A reunião é às 14h30.", "A reunião é às quatorze horas e trinta ."},
      {"Começa às 9h.", "Começa às nove horas ."},
      {"Abre à 1h e fecha às 22h", "Abre à uma hora  e fecha às vinte e duas horas "},
      {"O voo sai 07:45.", "O voo sai sete horas e quarenta e cinco ."},
      {"Ano de 1999.", "Ano de mil novecentos e noventa e nove ."},
      // money
      {"Custa R$ 1.234,56.", "Custa mil duzentos e trinta e quatro reais e cinqüenta e seis centavos ."},
      {"Paguei R$ 10,00 e R$0,50.", "Paguei dez reais  e cinqüenta centavos ."},
      {"Só R$ 1,99", "Só um real e noventa e nove centavos "},
      {"R$ 1.000.000,00 de prêmio", "um milhão de reais  de prêmio"},
      // percentages, decimals, signs, plain numbers
      {"Subiu 12,5% no ano.", "Subiu doze vírgula cinco por cento  no ano."},
      {"50% de desconto", "cinqüenta por cento  de desconto"},
      {"Ele tem 1,80 m.", "Ele tem um vírgula oitenta metros ."},
      {"Temperatura de -3 graus", "Temperatura de menos três  graus"},
      {"Em 2024 foram 15.000 pessoas.", "Em dois mil e vinte e quatro  foram quinze mil   pessoas."},
      {"Seção 5.2.1", "Seção cinco ponto dois ponto um "},
      {"x = y + 2", "xis  igual  ípsilon  mais  dois "},
      {"5 > 3", "cinco   maior que  três "},
      {"São 3/4 do total.", "São três  barra quatro  do total."},
      // units of measure after a number
      {"A 80 km/h numa estrada de 1 km", "A oitenta quilômetros por hora  numa estrada de um quilômetro "},
      {"Faz 25°C hoje", "Faz vinte e cinco graus Celsius  hoje"},
      {"Tome 500 mg", "Tome quinhentos miligramas "},
      // ordinals
      {"Chegou em 1º lugar.", "Chegou em primeiro  lugar."},
      {"A 2ª turma", "A segunda  turma"},
      {"Moro no 3º andar.", "Moro no terceiro  andar."},
      {"o 21º colocado", "o vigésimo primeiro  colocado"},
      // abbreviations before names and words
      {"O Sr. João e a Sra. Maria.", "O senhor João e a senhora Maria."},
      {"Dr. Paulo atende na Av. Paulista, nº 1500.",
       "doutor Paulo atende na avenida Paulista, número  mil e quinhentos ."},
      {"Rua: R. Augusta, 45, ap. 12", "Rua: rua Augusta, quarenta e cinco , apartamento doze "},
      {"Prof. Carlos, da Silva Ltda. de Santos", "professor Carlos, da Silva limitada de Santos"},
      {"pág. 23, cap. 4", "página vinte e três , capítulo quatro "},
      {"Obs.: leia tudo!", "observação: leia tudo!"},
      {"etc. e tal", "etcétera e tal"},
      {"Tel. 0800 123 456", "telefone zero oitocentos  cento e vinte e três  quatrocentos e cinqüenta e seis "},
      // telephones and codes, digit by digit
      {"Ligue para (11) 3456-7890.", "Ligue para ( onze )  três quatro cinco seis traço sete oito nove zero ."},
      {"CEP 01310-100", "CEP  zero um três um zero traço um zero zero "},
      // e-mail and web addresses
      {"Escreva para joao.silva@gmail.com hoje.", "Escreva para joao ponto silva arrôba gmail ponto com hoje."},
      {"Acesse www.google.com.br agora.", "Acesse dábliudábliudábliu ponto google ponto com ponto bêérre agora."},
      // initials: spelled without a vowel, said as a word with one
      {"Informe o CPF e o RG.", "Informe o  sêpêéfe e o érrejê."},
      {"A ONU e a OTAN se reuniram.", "A ONU e a OTAN se reuniram."},
      {"Compre 3 kg de arroz", "Compre três quilos  de arroz"},
      // hyphens
      {"O guarda-chuva é de Maria.", "O guarda-chuva é de Maria."},
      {"Mande um e-mail - ou ligue", "Mande um e-mail , ou ligue"},
      // marks and symbols
      {"Olá!!! Tudo bem???", "Olá!!! Tudo bem???"},
      {"#hashtag", " sustenido hashtag"},
      {"Fulano & Beltrano", "Fulano  e  Beltrano"},
      {"Espere...", "Espere... "},
  };
  // A mismatch doesn't stop the loop, so one run reports every row that differs; the input is
  // printed because all rows fail at this same line. Blanks count: the two spaces in "dez reais  e
  // cinqüenta centavos" are part of the expected text, and a normaliser that merged them would
  // fail here.
  for (const auto& [text, expected] : cases) EXPECT_EQ(U(zorna::NormalizeText(C(text))), expected) << text;
}

}  // namespace
}  // namespace zornatest
