// The time reader: the time of day and the date, from word clips.
#pragma once

namespace gnhora {

void SpeakTime();
void SpeakDate();

}  // namespace gnhora
