// garnel voice-build: makes the voice data of a data root from espeak-ng.
#include "tools/voicebuild.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "platform/cli.h"
#include "platform/espeak/espeak_synth.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "speech/clips.h"

namespace voicebuild {
namespace fs = std::filesystem;
namespace {

// Bump when the way the data is made changes, so old data is rebuilt.
constexpr const char* kBuilderVersion = "voicebuild 4";

// espeak-ng words per minute of each speed's units, slow to fast.
constexpr int kSpeedRates[kSpeeds] = {115, 145, 175, 215, 260};
constexpr int kClipRate = 170;
constexpr int kFastClipRate = 290;
constexpr int kUnitPitch = 48;

// Where syllables and clips are brought to: the RMS of their loudest 30 ms,
// as a fraction of full scale, and the highest peak allowed.
constexpr float kTargetLoudness = 0.25f;
constexpr float kPeakLimit = 0.97f;

const char* const kDtmfKeys = "0123456789#X";

// Empty when missing or not a regular file.
std::string ReadWhole(const std::string& path) {
  std::string bytes;
  platform::ReadRegularFile(path, &bytes, platform::kMaxSoundFile);
  return bytes;
}

struct Hash {
  uint64_t h = 1469598103934665603ull;
  void Add(const std::string& s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
    h = (h ^ 0xff) * 1099511628211ull;  // keeps "ab","c" apart from "a","bc"
  }
  std::string Text() const {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
  }
};

// Every job of one build: what espeak-ng says and where the result goes.
struct Job {
  enum Kind { Clip, FastClip, Unit } kind;
  std::string name;   // clip name or unit name
  int speed = 0;      // units: 1-5
  bool vowel = true;  // units: has a vowel (level set like a syllable)
};

float PeakOf(const std::vector<float>& s) {
  float p = 0;
  for (float v : s) p = std::max(p, std::fabs(v));
  return p;
}

float GainFor(const std::vector<float>& s) {
  float loud = Loudness(s), peak = PeakOf(s);
  if (loud <= 0 || peak <= 0) return 1;
  return std::min(kTargetLoudness / loud, kPeakLimit / peak);
}

void Say(const Options& o, const std::string& text) {
  if (!o.quiet) std::fprintf(stderr, "garnel voice-build: %s\n", text.c_str());
}

std::vector<std::string> OutputsToCheck(const std::string& root, const std::vector<ClipEntry>& clips) {
  std::vector<std::string> files;
  for (int s = 1; s <= kSpeeds; ++s) {
    files.push_back(DiphoneDir(root) + "/" + DatabaseName(s) + ".IND");
    files.push_back(DiphoneDir(root) + "/" + DatabaseName(s) + ".DIF");
  }
  for (const ClipEntry& c : clips) {
    files.push_back(LettersDir(root) + "/" + c.name + ".wav");
    files.push_back(LettersDir(root) + "/rapido/" + c.name + ".wav");
  }
  for (const char* k = kDtmfKeys; *k; ++k) files.push_back(LettersDir(root) + "/dtmf_" + *k + ".wav");
  return files;
}

}  // namespace

int SpeedRate(int speed) { return kSpeedRates[std::clamp(speed, 1, kSpeeds) - 1]; }
std::string DatabaseName(int speed) { return "DIFONES" + std::to_string(speed); }
std::string LettersDir(const std::string& root) { return root + "/" + gnwin::kLettersFolder; }
std::string DiphoneDir(const std::string& root) { return root + "/" + gnwin::kDiphoneFolder; }

namespace {

// What a build works from: the tables, the units, the recordings people made.
struct Inputs {
  std::vector<ClipEntry> clips;
  PhonemeTable table;
  std::vector<std::string> units;
  std::map<std::string, std::string> unit_phonemes;
  std::map<std::string, std::string> own;  // clip name -> recording
};

bool ReadInputs(const Options& opts, Inputs* in, std::string* error) {
  const std::string& src = opts.source_data;
  if (!ReadClipTable(src + "/clips.tsv", &in->clips, error) ||
      !ReadPhonemeTable(src + "/fonemas.tsv", &in->table, error))
    return false;
  // Every unit the rules can ask for, and the syllables of the alphabet.
  std::set<std::string> unit_set;
  for (const std::string& u : BaseUnits(in->table)) unit_set.insert(u);
  for (const std::string& u : ReadUnitList(src + "/unidades.txt")) unit_set.insert(u);
  for (const std::string& u : unit_set) {
    std::string ph;
    if (u.size() > 8 || !UnitPhonemes(in->table, u, &ph)) {
      Say(opts, "unidade sem fonemas conhecidos, deixada de fora: " + u);
      continue;
    }
    in->units.push_back(u);
    in->unit_phonemes[u] = ph;
  }
  // Clips people recorded themselves stand in for the spoken ones.
  for (const ClipEntry& c : in->clips) {
    std::string path = src + "/gravacoes/" + c.name + ".wav";
    // A folder or a FIFO of that name is no recording: the spoken clip stays.
    if (platform::IsRegularFile(path)) in->own[c.name] = path;
  }
  return true;
}

// A hash of everything the data is made from.
std::string InputStamp(const Options& opts, const std::string& voice, const Inputs& in) {
  const std::string& src = opts.source_data;
  Hash hash;
  hash.Add(kBuilderVersion);
  hash.Add(voice);
  hash.Add(platform::EspeakVersion());
  for (const char* f : {"clips.tsv", "fonemas.tsv", "unidades.txt", "regras.rgr", "portug.exc"}) {
    hash.Add(platform::IsRegularFile(src + "/" + f) ? "+" : "-");
    hash.Add(ReadWhole(src + "/" + f));
  }
  for (int rate : kSpeedRates) hash.Add(std::to_string(rate));
  for (const ClipEntry& c : in.clips) {
    auto it = in.own.find(c.name);
    if (it != in.own.end()) hash.Add(c.name + ":" + ReadWhole(it->second));
  }
  for (const std::string& u : in.units) hash.Add(u + "=" + in.unit_phonemes.at(u));
  return hash.Text() + "\n";
}

// The stamp matches and every output is there.
bool UpToDate(const Options& opts, const Inputs& in, const std::string& stamp_path, const std::string& stamp) {
  if (opts.force || ReadWhole(stamp_path) != stamp) return false;
  for (const std::string& f : OutputsToCheck(opts.out, in.clips))
    if (!fs::exists(f)) return false;
  for (const char* f : {"regras.rgr", "portug.exc"})
    if (fs::exists(opts.source_data + "/" + f) && !fs::exists(DiphoneDir(opts.out) + "/" + f)) return false;
  return true;
}

// What espeak-ng is asked: every clip at two rates, every unit at each speed.
void PlanJobs(const Inputs& in, std::vector<Job>* jobs, std::vector<platform::SpeechRequest>* requests) {
  for (const ClipEntry& c : in.clips) {
    platform::SpeechRequest q;
    q.input = c.text;
    q.pitch = c.manner == "alto" ? 72 : 50;
    q.range = c.manner == "palavra" ? 25 : 50;
    q.rate = kClipRate;
    jobs->push_back({Job::Clip, c.name});
    requests->push_back(q);
    q.rate = kFastClipRate;
    jobs->push_back({Job::FastClip, c.name});
    requests->push_back(q);
  }
  for (int s = 1; s <= kSpeeds; ++s)
    for (const std::string& u : in.units) {
      platform::SpeechRequest q;
      q.input = in.unit_phonemes.at(u);
      q.phonemes = true;
      q.rate = SpeedRate(s);
      q.pitch = kUnitPitch;
      q.range = 0;  // a monotone: units of one pitch join without jumps
      jobs->push_back({Job::Unit, u, s, UnitHasVowel(in.table, u)});
      requests->push_back(q);
    }
}

// The recordings in place of what espeak-ng said for their clips.
bool UseRecordings(const Inputs& in, const std::vector<Job>& jobs, std::vector<platform::SpeechAudio>* audio,
                   std::string* error) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    auto it = in.own.find(jobs[i].name);
    if (jobs[i].kind == Job::Unit || it == in.own.end()) continue;
    if (!ReadPcmWave(it->second, &(*audio)[i].samples, &(*audio)[i].rate)) {
      *error = "não consegui ler a gravação " + it->second + " (use WAV PCM de 8 ou 16 bits)";
      return false;
    }
  }
  return true;
}

// Resampled and trimmed on every processor.
std::vector<std::vector<float>> ResampleAndTrim(const std::vector<Job>& jobs, std::vector<platform::SpeechAudio>& audio,
                                                int workers) {
  std::vector<std::vector<float>> sound(audio.size());
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i; (i = next++) < audio.size();) {
      std::vector<float> resampled = Resample(audio[i].samples, audio[i].rate);
      sound[i] = jobs[i].kind == Job::Unit ? TrimUnit(resampled) : TrimSilence(resampled);
      std::vector<int16_t>().swap(audio[i].samples);
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < workers; ++t) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  return sound;
}

// Levels: clips and syllables to one loudness; a lone consonant gets the
// typical gain of its speed's syllables, so it keeps its own weight.
std::vector<float> Gains(const std::vector<Job>& jobs, const std::vector<std::vector<float>>& sound) {
  std::vector<float> gain(jobs.size(), 1.f);
  std::vector<std::vector<float>> syllable_gains(kSpeeds + 1);
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].kind == Job::Unit && !jobs[i].vowel) continue;
    gain[i] = GainFor(sound[i]);
    if (jobs[i].kind == Job::Unit) syllable_gains[static_cast<size_t>(jobs[i].speed)].push_back(gain[i]);
  }
  for (size_t i = 0; i < jobs.size(); ++i) {
    if (jobs[i].kind != Job::Unit || jobs[i].vowel) continue;
    std::vector<float>& g = syllable_gains[static_cast<size_t>(jobs[i].speed)];
    float typical = 1;
    if (!g.empty()) {
      std::nth_element(g.begin(), g.begin() + static_cast<long>(g.size() / 2), g.end());
      typical = g[g.size() / 2];
    }
    float peak = PeakOf(sound[i]);
    gain[i] = peak > 0 ? std::min(typical, kPeakLimit / peak) : 1;
  }
  return gain;
}

// The clips, the telephone keys, the databases and the rule files.
bool WriteOutputs(const Options& opts, const std::vector<Job>& jobs, const std::vector<std::vector<float>>& sound,
                  const std::vector<float>& gain, std::string* error) {
  std::vector<std::map<std::string, std::vector<uint8_t>>> dbs(kSpeeds + 1);
  for (size_t i = 0; i < jobs.size(); ++i) {
    const Job& j = jobs[i];
    if (sound[i].empty()) {
      if (j.kind != Job::Unit) {
        *error = "o espeak-ng não disse nada para o som " + j.name;
        return false;
      }
      Say(opts, "unidade sem som, deixada de fora: " + j.name);
      continue;
    }
    if (j.kind == Job::Unit) {
      // Consonants keep their weight beside the vowels they join.
      std::vector<float> unit = sound[i];
      for (float& v : unit) v *= gain[i];
      LiftQuietParts(&unit, kTargetLoudness);
      std::vector<uint8_t> samples = ToUnsigned8(unit, 1.f);
      TrimQuietEdges(&samples);
      dbs[static_cast<size_t>(j.speed)][j.name] = std::move(samples);
      continue;
    }
    std::vector<uint8_t> samples = ToUnsigned8(sound[i], gain[i]);
    std::string path = LettersDir(opts.out) + (j.kind == Job::FastClip ? "/rapido/" : "/") + j.name + ".wav";
    if (!WriteWav8(path, samples)) {
      *error = "não consegui gravar " + path;
      return false;
    }
  }
  // Telephone keys: the same tones in rapido/, so that shortening never
  // breaks a tone apart.
  for (const char* k = kDtmfKeys; *k; ++k) {
    std::vector<uint8_t> tone = DtmfTone(*k);
    std::string name = std::string("dtmf_") + *k + ".wav";
    if (!WriteWav8(LettersDir(opts.out) + "/" + name, tone) ||
        !WriteWav8(LettersDir(opts.out) + "/rapido/" + name, tone)) {
      *error = "não consegui gravar " + name;
      return false;
    }
  }
  for (int s = 1; s <= kSpeeds; ++s)
    if (!WriteDatabase(DiphoneDir(opts.out), DatabaseName(s), dbs[static_cast<size_t>(s)], error)) return false;
  const std::string& src = opts.source_data;
  for (const char* f : {"regras.rgr", "portug.exc"}) {
    if (!platform::IsRegularFile(src + "/" + f)) {
      Say(opts, std::string("falta ") + f + " em " + src);
      continue;
    }
    std::error_code ec;
    fs::copy_file(src + "/" + f, DiphoneDir(opts.out) + "/" + f, fs::copy_options::overwrite_existing, ec);
    if (ec) {
      *error = std::string("não consegui copiar ") + f + ": " + ec.message();
      return false;
    }
  }
  return true;
}

// The data root remembers the hand-written data it was made from, so that
// a later voice-build there needs no --data.
void NoteSources(const Options& opts) {
  std::error_code ec;
  fs::path src = fs::absolute(opts.source_data, ec);
  fs::create_directories(opts.out + "/som", ec);
  if (!ec) std::ofstream(platform::DataSourcesNote(opts.out)) << src.lexically_normal().string() << "\n";
}

// The folder noted in root, else in the data root of this program; empty
// when neither names one.
std::string NotedSources(const std::string& root) {
  std::ifstream in(platform::DataSourcesNote(root));
  std::string dir;
  std::error_code ec;
  if (std::getline(in, dir) && !dir.empty() && fs::is_directory(dir, ec)) return dir;
  return platform::DataRootSources();
}

}  // namespace

Result Build(const Options& opts) {
  Result r;
  Inputs in;
  if (!ReadInputs(opts, &in, &r.message)) return r;
  NoteSources(opts);

  // Quick, and apart from the stamp: the engine's data follows its files.
  std::string zorna_message;
  BuildZornaData(opts, &zorna_message);
  Say(opts, zorna_message);
  Say(opts, RegisterMbrolaVoice(opts.out, "br1", opts.mbrola_database));

  r.voice = opts.voice;
  if (r.voice.empty()) r.voice = platform::EspeakVoiceWorks("mb-br1") ? "mb-br1" : "pt-br";
  if (!platform::EspeakVoiceWorks(r.voice)) {
    r.message = "o espeak-ng não fala com a voz " + r.voice;
    return r;
  }

  const std::string stamp_path = opts.out + "/som/.voicebuild-stamp";
  const std::string stamp = InputStamp(opts, r.voice, in);
  if (UpToDate(opts, in, stamp_path, stamp)) {
    r.ok = r.skipped = true;
    r.clips = in.clips.size();
    r.units = in.units.size();
    r.message = "dados de voz já em dia em " + opts.out;
    return r;
  }

  std::error_code ec;
  fs::create_directories(LettersDir(opts.out) + "/rapido", ec);
  fs::create_directories(DiphoneDir(opts.out), ec);
  if (ec) {
    r.message = "não consegui criar as pastas em " + opts.out + ": " + ec.message();
    return r;
  }
  fs::remove(stamp_path, ec);

  std::vector<Job> jobs;
  std::vector<platform::SpeechRequest> requests;
  PlanJobs(in, &jobs, &requests);
  int workers = opts.workers > 0 ? opts.workers : platform::ProcessorCount();
  Say(opts, "voz " + r.voice + ": " + std::to_string(in.clips.size()) + " sons e " + std::to_string(in.units.size()) +
                " unidades em " + std::to_string(kSpeeds) + " velocidades, " + std::to_string(workers) + " processos");
  std::vector<platform::SpeechAudio> audio;
  if (!platform::EspeakSynthesizeAll(r.voice, requests, workers, &audio, &r.message) ||
      !UseRecordings(in, jobs, &audio, &r.message))
    return r;
  std::vector<std::vector<float>> sound = ResampleAndTrim(jobs, audio, workers);
  if (!WriteOutputs(opts, jobs, sound, Gains(jobs, sound), &r.message)) return r;
  std::ofstream(stamp_path) << stamp;
  r.ok = true;
  r.clips = in.clips.size();
  r.units = in.units.size();
  r.message = "dados de voz prontos em " + opts.out;
  return r;
}

int VoiceBuildCommand(const std::vector<std::string>& args) {
  Options o;
  o.out = platform::DataRoot();
  static const std::string kProgram = "garnel voice-build";
  using CL = platform::CommandLine;
  CL cl(kProgram, "garnel voice-build [OPÇÕES]",
        "Faz os dados de voz: as gravações e os bancos de difones na raiz dos dados, e os dados do motor com "
        "MBROLA em zornatts, com a lista de difones lida do cabeçalho da base br1 do MBROLA. Quando o registro "
        "garnel.reg não tem a voz br1, põe nele a base instalada pelo pacote mbrola-br1. Rápido quando os dados "
        "já estão em dia.");
  cl.Add("--out", "--saida", 'o', "PASTA", "faz os dados em PASTA, no lugar da raiz dos dados", CL::Text(&o.out))
      .Add("--data", "--dados", 'd', "PASTA", "os dados escritos à mão (o data/ do repositório) desta pasta; sem ela, os da última vez",
           CL::Text(&o.source_data))
      .Add("--force", "--forcar", 'f', "", "faz tudo de novo, mesmo o que já está em dia", CL::Flag(&o.force))
      .Add("--jobs", "--processos", 'j', "N", "quantos processos do espeak-ng trabalham juntos (1 a 256)",
           [&o](const std::string& jobs) {
             char* end = nullptr;
             long n = std::strtol(jobs.c_str(), &end, 10);
             if (jobs.empty() || *end || n < 1 || n > 256)
               return "--jobs precisa de um número de 1 a 256, não " + jobs;
             o.workers = static_cast<int>(n);
             return std::string();
           })
      .Add("--voice", "--voz", 0, "VOZ", "a voz do espeak-ng que grava (sem ela: mb-br1 quando há MBROLA, senão pt-br)",
           CL::Text(&o.voice))
      .Add("--mbrola", "", 0, "BASE", "a base de voz do MBROLA de onde vem a lista de difones, no lugar da br1",
           CL::Text(&o.mbrola_database))
      .Add("--quiet", "--calado", 'q', "", "sem as linhas de andamento", CL::Flag(&o.quiet));
  if (int rc = cl.Read(args, nullptr); rc >= 0) return rc;
  if (o.source_data.empty()) o.source_data = NotedSources(o.out);
  if (o.source_data.empty()) {
    return platform::BadUsage(kProgram, "diga onde estão os dados escritos à mão com --data PASTA");
  }
  Result r = Build(o);
  std::fprintf(r.ok ? stdout : stderr, "garnel voice-build: %s\n", r.message.c_str());
  return r.ok ? 0 : 1;
}

}  // namespace voicebuild
