// Saying texts: the whole text to a voice engine, or cut into pieces that
// go to clips, the number reader and the diphone synthesizer.
#pragma once
#include <cstdint>
#include <string>

namespace gnwin {

// How a text said in pieces treats its punctuation: which marks are said
// (PONTUACAO: every one, only those inside a sentence, or none; a mark not
// said still gives its pause) and the pauses after them, ms, set with the
// speed's other settings.
struct PunctuationSettings {
  int32_t level = 2;
  int32_t full_stop = 250;
  int32_t comma = 150;
  int32_t colon = 200;
};
PunctuationSettings& Punctuation();

void SpeakText(const std::string& text);
// Says again the last text said (spelled again when it was spelled); an
// error buzz when nothing has been said yet.
void SayAgain();
void WriteSpeak(const std::string& text);
void WriteLnSpeak(const std::string& text);
// Speaks the collected text, if any (collect mode).
void FlushCollected();
// m div 50 slices of 50 ms, each skipped when a key is waiting.
void PauseMs(int32_t ms);
// a-z and 224-255 lowered by 32 (the "WWW" test).
std::string UpperText(const std::string& text);

// Session start-up and end.
void StartSession(int32_t speed, const std::string& clip_dir);
void ApplySpeed(int32_t speed);
void EndSession();

}  // namespace gnwin
