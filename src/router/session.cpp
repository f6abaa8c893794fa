// Session start-up and end: the speed and its settings from GARNEL.INI,
// the synthesizer, the clip directories and the voice engine.
#include <cctype>
#include <cstdlib>
#include <iostream>
#include <vector>

#include "audio/gnwav.h"
#include "config/first_run.h"
#include "config/gnconfig.h"
#include "console/GnCrt.h"
#include "console/keys.h"
#include "diphone/gnsint.h"
#include "platform/cp1252.h"
#include "platform/espeak/espeak_synth.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/profile.h"
#include "platform/speech_engines.h"
#include "platform/trace.h"
#include "platform/wave_out.h"
#include "speech/clips.h"
#include "speech/speech.h"
#include "router/gnwin.h"
#include "voices/gnsapi.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsZorna.h"
#include "zorna/zornafront.h"

namespace gnwin {
namespace {

// A directory from the configuration as a Linux path ending in '/'.
std::string LocalDirectory(const std::string& dir) { return LocalPath(WithSlash(dir)); }

// The part of a path that is really missing: the first folder below the
// deepest one that exists.
std::string ReallyMissing(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  std::string missing = path;
  for (size_t cut = path.rfind('/'); cut != std::string::npos && cut > 0; cut = path.rfind('/', cut - 1)) {
    std::string parent = path.substr(0, cut);
    if (platform::IsDirectory(parent)) break;
    missing = parent;
  }
  return missing;
}

// Spoken with espeak-ng itself: the voice data is what failed.
void SayDirectly(const std::string& text) {
  platform::TraceQuoted("say", text);
  std::vector<platform::SpeechAudio> audio;
  std::string error;
  if (!platform::EspeakSynthesizeAll("pt-br", {{platform::Cp1252ToUtf8(text)}}, 1, &audio, &error) || audio.empty() ||
      !audio[0].ok || audio[0].samples.empty())
    return;
  const std::vector<int16_t>& pcm = audio[0].samples;
  gnwav::WavePlayBlock(reinterpret_cast<const uint8_t*>(pcm.data()), static_cast<uint32_t>(pcm.size() * 2),
                       static_cast<uint32_t>(audio[0].rate), 16, 1);
  WaitUntilQuiet();
}

// A path under the home folder written from ~, as the user knows it.
std::string FromHome(const std::string& path) {
  const char* home = std::getenv("HOME");
  std::string h = home ? platform::Utf8ToCp1252(home) : "";
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  if (h.size() > 1 && path.rfind(h + "/", 0) == 0) return "~" + path.substr(h.size());
  return path;
}

// How to mend what is missing, in words that work for this copy of the
// programs: a folder the user's GARNEL.INI names is mended there; the data
// root's own data is made again from the sources its build noted, and an
// installed copy's is put back by installing again.
std::vector<std::string> Remedy(const std::string& missing) {
  const std::string root = platform::Utf8ToCp1252(platform::DataRoot());
  bool in_root = missing == root || missing.rfind(root + "/", 0) == 0;
  std::string key = gnsint::MissingKey();
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (!in_root && !key.empty())
    return {"Ela vem de " + key + " em " + FromHome(platform::Utf8ToCp1252(gnconfig::ConfigFile())) + ":",
            "corrija ali o caminho, ou apague a linha para usar os dados do programa"};
  if (!platform::DataRootSources().empty()) return {"Para fazer os dados de voz, rode: garnel voice-build"};
  return {"Os dados de voz estão incompletos: instale o programa de novo,"_cp,
          "ou faça-os com garnel voice-build --data PASTA (a pasta data do código-fonte)"_cp};
}

// The synthesizer cannot start: the user is told what is missing and how
// to make it, on the screen (or standard error) and by voice, and the
// program ends with a failure. Only a console the user sees waits for Enter.
[[noreturn]] void StartupFailed(int err) {
  const std::string& path = gnsint::MissingPath();
  std::string missing = path.empty() ? "" : ReallyMissing(path);
  bool folder = !path.empty() && (path.back() == '/' || missing != path);
  std::vector<std::string> lines = {"Erro de inicialização: "_cp + std::to_string(err),
                                    "Banco de dados de voz: " + gnsint::VoiceDatabase()};
  std::string said = "Erro de inicialização."_cp;
  if (!missing.empty()) {
    std::string what = (folder ? "Falta a pasta " : "Falta o arquivo ") + missing;
    lines.push_back(what);
    said += " " + what + ".";
  }
  std::string spoken;
  for (const std::string& l : Remedy(missing.empty() ? path : missing)) {
    lines.push_back(l);
    spoken += (spoken.empty() ? "" : " ") + l;
  }
  if (size_t colon = spoken.find(": garnel"); colon != std::string::npos) spoken.erase(colon, 1);
  said += " " + spoken + ".";
  gnsint::CloseSynthesizer();
  bool shown = platform::ConsoleShown();
  for (const std::string& l : lines) {
    if (shown)
      gncrt::WriteText(l + "\r\n");
    else
      std::cerr << platform::Cp1252ToUtf8(l) << "\n";
  }
  SayDirectly(said);
  if (shown && !platform::Headless()) {
    uint8_t line[256];
    gncrt::ReadBuf(line, sizeof line);
  }
  platform::Exit(1);
}

// A console the user sees gets a status line with what is said when a
// screen reader speaks for the program, or when no sound device works.
void StartStatusLine() {
  SpeechState& st = Speech();
  const bool shown = platform::ConsoleShown();
  st.screen_reader = shown && (st.screen_reader_asked || gnconfig::ConfigYesNo({"TRADUTOR", "LEITORDETELA"}));
  gnwav::WavePlayer().muted = st.screen_reader;
  const bool silent = !platform::SoundHeard();
  if (!shown || (!st.screen_reader && !silent)) return;
  if (st.status_row == 0) SetStatusRow(gncrt::kRows);
  // Told at once, where the user reads: standard error waits behind a
  // terminal's screen until the program ends.
  if (silent) ShowSaid("Nenhum dispositivo de som funciona: o som fica mudo.");
}

}  // namespace

void ApplySpeed(int32_t speed) {
  gnconfig::SpeedSettings s = gnconfig::ReadSpeedSettings(speed);
  gnsint::SetVoiceDatabase(s.database);
  gnsint::SetSynthesisParams(s.cut, s.keep, s.word_pause);
  gnwav::Playback playback = gnwav::Playing();
  playback.cut_speech = s.cut_speech;
  playback.fast_rate = s.fast_rate;
  gnwav::SetPlayback(playback);
  PunctuationSettings& p = Punctuation();
  p.full_stop = s.pause_full_stop;
  p.comma = s.pause_comma;
  p.colon = s.pause_colon;
}

void StartSession(int32_t speed, const std::string& clip_dir) {
  gncrt::SetNoticeHandler([](const std::string& text) { SpeakText(text); });
  gnconfig::CreateDefaultConfig();  // an installed program's first run
  // An espeak-ng voice opens at the end: it gets ready meanwhile.
  if (gnconfig::EngineSettings e = gnconfig::ReadEngineSettings();
      e.use_engine && e.type != 3 && e.type != 5 && e.type != 54 && !platform::Headless())
    platform::EspeakVoice().StartAhead();
  speed = gnconfig::SessionSpeed(speed);
  Speech().speed = speed;
  ApplySpeed(speed);
  if (int err = gnsint::StartSynthesizer(); err != 0) StartupFailed(err);
  // The diphone voice reads abbreviations from the engine's table.
  zorna::LoadZornaSettings();
  zorna::LoadAbbreviations(zorna::ZornaLocalPath(zorna::ZornaFrontSettings().abbreviations));
  // Standard error has the reason; the user hears which file.
  if (std::string unreadable = gnconfig::UnreadableConfigFile(); !unreadable.empty())
    SpeakText("O arquivo de configuração "_cp + unreadable.substr(unreadable.rfind('/') + 1) +
              " não pode ser lido; valem os valores padrão"_cp);
  Clips().caller = clip_dir.empty() ? "" : LocalDirectory(clip_dir);
  Clips().special = LocalDirectory(FolderSetting({"TRADUTOR", "DIRLETRAS"}));
  Clips().letters = Clips().special;
  ApplySpeed(speed);
  Punctuation().level = gnconfig::PunctuationLevel();
  SpeechState& st = Speech();
  st.engine_open = false;
  StartStatusLine();
  gnconfig::EngineSettings e = gnconfig::ReadEngineSettings();
  if (e.use_engine && !st.screen_reader) {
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
