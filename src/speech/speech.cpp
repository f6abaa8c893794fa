/*
 * Holds the one speech state of the session and tells whether sound is still playing. Texts said
 * are grouped by the console's count of keys read: a changed count starts a new group, both for
 * repeating and for the status row. WaitUntilQuiet sleeps between calls of SpeechBusy, and
 * StopSpeech posts a message that ends such a sleep.
 */
#include "speech/speech.h"

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "platform/platform.h"
#include "platform/trace.h"
#include "voices/gnsapi.h"

namespace gnwin {
namespace {
SpeechState speech;
}  // namespace

SpeechState& Speech() { return speech; }
// Assigns into the same object, so references taken from Speech() stay valid and see the defaults.
void ResetSpeech() { speech = SpeechState{}; }

void RememberSaid(const std::string& text, bool spelled) {
  if (text.empty()) return;
  const uint32_t key = gncrt::Console().keys_read;
  if (key != speech.last_said_key || speech.last_said.empty()) {
    speech.last_said.clear();
    speech.last_said_key = key;
  }
  speech.last_said.emplace_back(text, spelled);
  ShowSaid(text);
}

void ShowSaid(const std::string& text) {
  // Without a status row nothing is gathered, so a row set later doesn't show earlier texts.
  if (speech.status_row == 0 || text.empty()) return;
  const uint32_t key = gncrt::Console().keys_read;
  if (key != speech.status_key) {
    speech.status.clear();
    speech.status_key = key;
  }
  speech.status += (speech.status.empty() ? "" : " ") + text;
  platform::TraceQuoted("status", StatusText());
  gncrt::WriteScreenRow(speech.status_row, StatusText());
}

std::string StatusText() {
  // A key that said nothing yet has nothing there.
  if (gncrt::Console().keys_read != speech.status_key) return "";
  // The row shows the end: what was said last.
  const size_t width = gncrt::kColumns;
  // With a width of 80, a status of 100 characters is shown from offset 20.
  return speech.status.size() > width ? speech.status.substr(speech.status.size() - width) : speech.status;
}

void SetStatusRow(int32_t row) {
  if (speech.status_row == row) return;
  // The old row is blanked and released before the new one is taken.
  if (speech.status_row != 0) gncrt::WriteScreenRow(speech.status_row, "");
  if (speech.status_row == gncrt::kRows) gncrt::KeepLastRow(false);
  speech.status_row = row;
  if (row == gncrt::kRows) gncrt::KeepLastRow(true);
  if (row != 0 && !speech.status.empty()) gncrt::WriteScreenRow(row, StatusText());
}

bool SpeechBusy() {
  // Asking has an effect: a waiting key stops the speech. The key is not read here.
  if (gncrt::KeyPressed()) {
    StopSpeech();
    return false;
  }
  if (speech.engine_open) {
    bool busy = gnwav::WaveBusy() || gnsapi::EngineBusy(0);
    if (gnsapi::EngineLost()) {
      // The session goes on with clips and diphones; a program that only
      // speaks reports the failure itself.
      speech.engine_open = false;
      if (platform::ConsoleShown()) platform::Warn(gnsapi::LastFailure());
    }
    return busy;
  }
  return gnwav::WaveBusy();
}

void StopSpeech() {
  gnwav::WaveStop();
  speech.stop_requested = true;
  // Type 3 is told to stop even when it reports that it isn't busy.
  if (speech.engine_open && (gnsapi::EngineBusy(0) || speech.engine_type == 3)) gnsapi::EngineStop();
  platform::PostMessage({platform::MsgType::Wake, kWakeSpeech, 0, 0});
}

void WaitUntilQuiet() {
  while (SpeechBusy()) platform::WaitMessage();
}

void WaitPendingSpeech() {
  if (!speech.engine_pending) return;
  WaitUntilQuiet();
  speech.engine_pending = false;
}

}  // namespace gnwin
