// The time reader: the time of day and the date, from word clips.
#pragma once
#include <cstdint>

namespace gnhora {

// The current hour and minute; the current weekday, day, month and year.
void SpeakTime();
void SpeakDate();

void SayTime(int hour, int minute);
void SayDate(int day, int month, int year);
// 0 Sunday to 6 Saturday, from the calendar.
int Weekday(int day, int month, int year);

}  // namespace gnhora
