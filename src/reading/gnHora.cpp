/*
 * Shows a time or date as text, then speaks it in Portuguese from word clips played in order.
 * Numbers go through gnlenum, fixed words straight to PlayClip, and the Speak functions supply the
 * current clock values.
 */
#include "reading/gnHora.h"

#include <string>

#include "console/GnCrt.h"
#include "reading/gnlenum.h"
#include "platform/cp1252.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "zorna/numwords.h"

namespace gnhora {
namespace {

const char* const kWeekdays[7] = {"Domingo", "Segunda", "Terca", "Quarta", "Quinta", "Sexta", "Sabado"};

void Number(int n, int gender) { gnlenum::PlayWords(gnlenum::NumberToWords(n), gender); }

}  // namespace

int Weekday(int day, int month, int year) {
  // Sakamoto's method on the Gregorian calendar.
  static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // Keeps the kOffsets index in range; such a date is named as a Sunday.
  if (month < 1 || month > 12) return 0;
  // January and February count with the year before, so a leap day comes last: 1 January 2000
  // gives 1999 + 499 - 19 + 4 + 0 + 1 = 2484, and 2484 % 7 = 6, Saturday.
  int y = month < 3 ? year - 1 : year;
  int w = (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + day) % 7;
  return w < 0 ? w + 7 : w;
}

void SayTime(int hour, int minute) {
  // Words for the ear, figures for the status line's reader.
  std::string said = std::to_string(hour) + (hour == 0 || hour == 1 ? " hora" : " horas");
  if (minute != 0) said += " " + std::to_string(minute) + (minute == 1 ? " minuto" : " minutos");
  gnwin::ShowSaid(said);
  // Hours are feminine, so 2 plays "_duas"; minutes stay masculine.
  Number(hour, 1);
  gnwin::PlayClip(hour == 0 || hour == 1 ? "_hora" : "_horas");
  if (minute == 0) return;
  Number(minute, 0);
  gnwin::PlayClip(minute == 1 ? "_minuto" : "_minutos");
}

void SayDate(int day, int month, int year) {
  static const char* const kDayNames[7] = {"domingo"_cp,       "segunda-feira"_cp, "terça-feira"_cp, "quarta-feira"_cp,
                                           "quinta-feira"_cp, "sexta-feira"_cp,   "sábado"_cp};
  gnwin::ShowSaid(std::string(kDayNames[Weekday(day, month, year)]) + ", " + std::to_string(day) + " de " +
                  (month >= 1 && month <= 12 ? numwords::Words().months[month].text : std::to_string(month)) + " de " +
                  std::to_string(year));
  gnwin::PlayClip(std::string("_") + kWeekdays[Weekday(day, month, year)]);
  if (day == 1)
    gnwin::PlayClip("_primeir");
  else
    Number(day, 0);
  gnwin::PlayClip("_de");
  // Seven characters after "_" keep the name to 8, as ClipName does. A month out of range is shown
  // as a figure but not spoken.
  if (month >= 1 && month <= 12) gnwin::PlayClip("_" + numwords::Words().months[month].clip.substr(0, 7));
  gnwin::PlayClip("_de");
  if (year >= 2000 && year <= 2099) {
    Number(2000, 0);
    // 2024 plays as 2000, "_e", 24; 2000 stands alone.
    if (year > 2000) gnwin::PlayClip("_e");
    if (year % 100 != 0) Number(year % 100, 0);
  } else {
    // Outside this century the year is read as the whole number.
    Number(year, 0);
  }
}

void SpeakTime() {
  uint16_t h, m, s, hs;
  gncrt::GetTime(&h, &m, &s, &hs);
  SayTime(h, m);
}

void SpeakDate() {
  uint16_t y, mo, d, wd;
  gncrt::GetDate(&y, &mo, &d, &wd);
  SayDate(d, mo, y);
}

}  // namespace gnhora
