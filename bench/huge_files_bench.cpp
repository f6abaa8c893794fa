// Huge files where the programs read theirs: a saved grids file of 3 GB and
// a GARNEL.INI of 1 GB (both sparse) must give their message at once, in
// little memory; and 10,000 key lookups on a GARNEL.INI of 10 MB, which is
// parsed once and read again only when it changes.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/profile.h"
#include "support/run.h"

extern char** environ;

namespace {

struct Measured {
  double seconds = 0;
  long peak_kb = 0;
  bool message = false;  // the trace holds the expected line
};

// The grid tool headless for one virtual second, its configuration and its
// saved grids in dir.
Measured RunGrid(const std::string& dir, const std::string& expected) {
  testsupport::WriteFile(dir + "/script.txt", "wait 1000\n");
  setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
  setenv("GARNEL_DATA_ROOT", GARNEL_DATA_ROOT, 0);
  std::vector<std::string> args = {testsupport::Bin("tavrim18"), "--headless", "--script", dir + "/script.txt",
                                   "--trace", dir + "/trace.txt"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  Measured m;
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return m;
  rusage ru{};
  int status = 0;
  wait4(pid, &status, 0, &ru);
  m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  m.peak_kb = ru.ru_maxrss;
  m.message = testsupport::ReadFile(dir + "/trace.txt").find(expected) != std::string::npos;
  return m;
}

std::string ShippedIni(bool saving) {
  std::string ini = testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI");
  if (size_t at = ini.find("GUARDARGRADES=N"); saving && at != std::string::npos) ini.replace(at, 15, "GUARDARGRADES=S");
  return ini;
}

void Report(benchmark::State& state, const Measured& m) {
  state.counters["peak_MB"] = static_cast<double>(m.peak_kb) / 1024.0;
  state.counters["message"] = m.message ? 1 : 0;
}

void BM_HugeGridsFile(benchmark::State& state) {
  std::string dir = testsupport::TempDir("bench-huge-grids");
  testsupport::WriteFile(dir + "/config/garnel/GARNEL.INI", ShippedIni(true));
  std::string grids = dir + "/data/garnel/grades.txt";
  testsupport::WriteFile(grids, "TAVRIM18 GRADES 1\n");
  Measured m;
  for (auto _ : state) {
    std::filesystem::resize_file(grids, uint64_t{3} << 30);
    m = RunGrid(dir, "say \"As grades guardadas não puderam ser lidas\"");
    state.SetIterationTime(m.seconds);
    // Set aside as damaged: the next run finds it again in its place.
    for (const auto& e : std::filesystem::directory_iterator(dir + "/data/garnel"))
      if (e.path().filename().string().find(".danificado-") != std::string::npos)
        std::filesystem::rename(e.path(), grids);
  }
  Report(state, m);
}
BENCHMARK(BM_HugeGridsFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_HugeSettingsFile(benchmark::State& state) {
  std::string dir = testsupport::TempDir("bench-huge-ini");
  std::string ini = dir + "/config/garnel/GARNEL.INI";
  testsupport::WriteFile(ini, ShippedIni(false));
  std::filesystem::resize_file(ini, uint64_t{1} << 30);
  Measured m;
  for (auto _ : state) {
    m = RunGrid(dir, "say \"O arquivo de configuração GARNEL.INI não pode ser lido; valem os valores padrão\"");
    state.SetIterationTime(m.seconds);
  }
  Report(state, m);
}
BENCHMARK(BM_HugeSettingsFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

// The shipped file with sections of filler after it up to 10 MB; the keys
// the programs ask for at start, asked in turn.
void BM_SettingsLookups10MB(benchmark::State& state) {
  std::string dir = testsupport::TempDir("bench-ini-10mb");
  std::string ini = ShippedIni(false);
  for (int s = 0; ini.size() < (size_t{10} << 20); ++s) {
    ini += "[ENCHIMENTO" + std::to_string(s) + "]\n";
    for (int k = 0; k < 100; ++k) ini += "CHAVE" + std::to_string(k) + "=valor de enchimento " + std::to_string(k) + "\n";
  }
  std::string path = dir + "/GARNEL.INI";
  testsupport::WriteFile(path, ini);
  const std::pair<const char*, const char*> kKeys[] = {
      {"TRADUTOR", "VELOCIDADE"}, {"TRADUTOR", "DIRLETRAS"}, {"SINTETIZADOR", "DIFONES3"}, {"VIDEO", "CORFUNDO"},
      {"SERVFALA", "VOZ"},        {"GARNEL", "PGMGARNEL"},   {"TAVRIM18", "GUARDARGRADES"}, {"NADA", "NADA"}};
  platform::GetPrivateProfileString("TRADUTOR", "VELOCIDADE", "", path);  // the first reading
  for (auto _ : state) {
    for (int i = 0; i < 10000; ++i) {
      const auto& [section, key] = kKeys[i % 8];
      benchmark::DoNotOptimize(platform::GetPrivateProfileString(section, key, "", path));
    }
  }
  state.counters["file_MB"] = static_cast<double>(ini.size()) / (1 << 20);
  state.SetLabel("10,000 lookups an iteration");
}
BENCHMARK(BM_SettingsLookups10MB)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
