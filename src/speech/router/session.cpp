// Session start-up and end: the speed and its settings from GARNEL.INI,
// the synthesizer, the clip directories and the voice engine.
#include "audio/gnwav.h"
#include "config/first_run.h"
#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "diphone/gnsint.h"
#include "platform/profile.h"
#include "speech/core/clips.h"
#include "speech/core/speech.h"
#include "speech/router/gnwin.h"
#include "voices/gnsapi.h"

namespace gnwin {
namespace {

// A directory from the configuration as a Linux path ending in '/'.
std::string LocalDirectory(const std::string& dir) { return LocalPath(WithSlash(dir)); }

[[noreturn]] void StartupFailed(int err) {
  gncrt::WriteText("Erro de inicializa\xe7\xe3o: " + std::to_string(err) + "\r\n");
  gncrt::WriteText("Banco de dados de voz: " + gnsint::VoiceDatabase() + "\r\n");
  gnsint::CloseSynthesizer();
  uint8_t line[256];
  gncrt::ReadBuf(line, sizeof line);
  gncrt::DoneConsole();
}

}  // namespace

void ApplySpeed(int32_t speed) {
  gnconfig::SpeedSettings s = gnconfig::ReadSpeedSettings(speed);
  gnsint::SetVoiceDatabase(s.database);
  gnsint::SetSynthesisParams(s.cut, s.keep, s.word_pause);
  gnwav::CutSpeech = s.cut_speech;
  gnwav::FastRate = s.fast_rate;
  SpeechState& st = Speech();
  st.pause_full_stop = s.pause_full_stop;
  st.pause_comma = s.pause_comma;
  st.pause_colon = s.pause_colon;
}

void StartSession(int32_t speed, const std::string& clip_dir) {
  gnconfig::CreateDefaultConfig();  // an installed program's first run
  speed = gnconfig::SessionSpeed(speed);
  ApplySpeed(speed);
  if (int err = gnsint::StartSynthesizer(); err != 0) StartupFailed(err);
  Clips().caller = clip_dir.empty() ? "" : LocalDirectory(clip_dir);
  // Only the system directory's file, without the @ expansion; an empty
  // value is taken as missing.
  const std::string default_letters = DefaultFolder(kLettersFolder);
  std::string letters = platform::GetPrivateProfileString("TRADUTOR", "DIRLETRAS", default_letters, "GARNEL.INI", 256);
  if (letters.empty()) letters = default_letters;
  Clips().special = LocalDirectory(letters);
  Clips().letters = Clips().special;
  ApplySpeed(speed);
  SpeechState& st = Speech();
  st.engine_open = false;
  gnconfig::EngineSettings e = gnconfig::ReadEngineSettings();
  if (e.use_engine) {
    st.engine_open = gnsapi::EngineOpen(e.voice, e.speed, e.pitch, e.type, "");
    st.engine_type = e.type;
  }
}

void EndSession() {
  FlushCollected();
  WaitUntilQuiet();
  StopSpeech();
  SpeechState& st = Speech();
  if (st.engine_open) {
    gnsapi::EngineClose();
    st.engine_open = false;
  }
  gnsint::CloseSynthesizer();
}

}  // namespace gnwin
