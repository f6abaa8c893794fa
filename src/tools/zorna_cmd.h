// garnel normalize, transcribe, pho: the stages of the MBROLA-based engine.
#pragma once
#include <string>
#include <vector>

namespace garnel {

// garnel normalize [--dados PASTA] TEXTO...: the normalised text.
int NormalizeCommand(const std::vector<std::string>& args);
// garnel transcribe [--dados PASTA] TEXTO...: the token lines and the phoneme list.
int TranscribeCommand(const std::vector<std::string>& args);
// garnel pho [--dados PASTA] [-f ARQUIVO] [--velocidade V] [--tom T] TEXTO...:
// the lines MBROLA reads, at the speed and pitch the engine would use.
int PhoCommand(const std::vector<std::string>& args);

}  // namespace garnel
