// Session start-up and end. Stand-in until the configuration lands: the
// defaults of every key.
#include "console/GnCrt.h"
#include "diphone/gnsint.h"
#include "speech/config/gnconfig.h"
#include "speech/core/clips.h"
#include "speech/core/speech.h"
#include "speech/router/gnwin.h"

namespace gnwin {

void ApplySpeed(int32_t) {}

void StartSession(int32_t speed, const std::string& clip_dir) {
  if (speed <= 0) speed = gnconfig::ReadInteger(gnconfig::ConfigValue("TRADUTOR", "VELOCIDADE"));
  if (speed < 1 || speed > 5) speed = 3;
  ApplySpeed(speed);
  int err = gnsint::StartSynthesizer();
  if (err != 0) {
    gncrt::WriteText("Erro de inicialização: " + std::to_string(err) + "\r\n");
    gncrt::WriteText("Banco de dados de voz: " + gnsint::VoiceDatabase() + "\r\n");
    gnsint::CloseSynthesizer();
    uint8_t line[128];
    gncrt::ReadBuf(line, sizeof line);
    gncrt::DoneConsole();
  }
  Clips().caller = WithSlash(clip_dir);
  Clips().special = WithSlash("c:\\kelbor\\som\\letras\\");
  Clips().letters = Clips().special;
  ApplySpeed(speed);
  Speech().engine_open = false;
}

void EndSession() { gnsint::CloseSynthesizer(); }

}  // namespace gnwin
