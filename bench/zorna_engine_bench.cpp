// The MBROLA-based engine with the real mbrola and br1 (skipped without
// them): how soon the first sample of a 200-word text is queued, beside
// espeak-ng's first byte for the same text with the same voice; how soon a
// key silences a long text; seconds of sound per CPU second (this process
// and its mbrola children) when it writes a file.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "audio/gnwav.h"
#include "console/GnCrt.h"
#include "platform/cp1252.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "platform/registry.h"
#include "platform/trace.h"
#include "support/run.h"
#include "zorna/uttsNormaliza.h"
#include "zorna/uttsProsodia.h"
#include "zorna/uttsTranscreve.h"
#include "zorna/uttsZorna.h"

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// About 200 words of everyday Portuguese.
const char* kText =
    "Bom dia a todos. Hoje vamos falar de um assunto que interessa a muita gente: como organizar as contas da casa "
    "sem perder a calma. Primeiro, anote tudo o que entra e tudo o que sai durante o mês, mesmo os gastos pequenos, "
    "como o café da padaria, o pão de cada dia e a passagem do ônibus. Depois, separe as despesas fixas, como o "
    "aluguel, a luz, a água e o telefone, das despesas que mudam de um mês para o outro. Com essa lista na mão, fica "
    "mais fácil ver onde o dinheiro está indo embora. Muitas pessoas se assustam quando descobrem quanto gastam com "
    "coisas que nem lembravam de ter comprado. Não desanime: o importante é começar. Guarde uma parte do salário "
    "assim que ele cair na conta, antes de pagar qualquer outra coisa, e trate essa reserva como uma conta que não "
    "pode atrasar. Se sobrar pouco, comece com pouco, porque o hábito vale mais do que o valor. Converse com a "
    "família sobre os planos, escolha juntos o que é mais urgente e combine uma data para rever a lista todo mês. "
    "Assim, aos poucos, as contas deixam de ser um susto e passam a ser uma parte tranquila da vida.";

struct Setup {
  bool ok = false;
  std::string db, dir;
};

const Setup& Real() {
  static Setup s = [] {
    Setup r;
    platform::Options o;
    o.headless = true;
    std::string error;
    if (!platform::Init(o, &error)) return r;
    r.db = platform::FindMbrolaDatabase("br1");
    r.dir = platform::Utf8ToCp1252(platform::DataRoot()) + "/zornatts/";
    r.ok = !r.db.empty() && testsupport::ReadFile(r.dir + "portug.dfn").size() > 0;
    // Nothing left to happen would end the process as a finished run.
    platform::headless::Schedule(platform::headless::Now() + 100000000ull, [] {});
    return r;
  }();
  return s;
}

bool Open(const std::string& out = "") {
  const Setup& s = Real();
  zorna::ZornaSetOutputFile(out);
  bool ok = zorna::ZornaOpen(s.db, s.dir + "portug.nrl", s.dir + "portug.exc", s.dir + "portug.abr",
                             s.dir + "portug.pro", s.dir + "portug.dfn");
  zorna::ZornaSetFactors(1.0, 0.8);
  return ok;
}

void ZornaFirstSample(benchmark::State& state) {
  if (!Real().ok || !Open()) {
    state.SkipWithError("sem mbrola-br1 ou sem os dados do motor");
    return;
  }
  Clock::time_point start, first;
  bool seen = false;
  platform::SetTraceObserver([&](std::string_view line) {
    if (!seen && line.rfind("image ", 0) == 0) {
      seen = true;
      first = Clock::now();
    }
  });
  const std::string text = platform::Utf8ToCp1252(kText);
  for (auto _ : state) {
    seen = false;
    gncrt::ClearKeys();
    start = Clock::now();
    zorna::ZornaSpeak(text);
    gnwav::WaveStop();
    state.SetIterationTime(std::chrono::duration<double>(first - start).count());
  }
  platform::SetTraceObserver(nullptr);
  zorna::ZornaClose();
}
BENCHMARK(ZornaFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// Of that time, the front end's share: normalisation to MBROLA lines.
void ZornaFrontEndShare(benchmark::State& state) {
  if (!Real().ok || !Open()) {
    state.SkipWithError("sem mbrola-br1 ou sem os dados do motor");
    return;
  }
  const std::string text = platform::Utf8ToCp1252(kText);
  for (auto _ : state) {
    std::vector<std::string> lines = zorna::BuildPhonemeLines(
        zorna::TranscribeTokens(zorna::AssignContours(zorna::TokenizeText(zorna::NormalizeText(text)), true)), 1.0,
        0.8);
    benchmark::DoNotOptimize(lines);
  }
  zorna::ZornaClose();
}
BENCHMARK(ZornaFrontEndShare)->Unit(benchmark::kMillisecond);

// espeak-ng with the same voice, writing its WAV to a pipe: the time to its
// first byte, then it is stopped.
void EspeakFirstByte(benchmark::State& state) {
  for (auto _ : state) {
    int fds[2];
    if (pipe(fds) != 0) {
      state.SkipWithError("pipe");
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    std::string p = "espeak-ng", v = "-v", voice = "mb-br1", o = "--stdout", t = kText;
    char* argv[] = {p.data(), v.data(), voice.data(), o.data(), t.data(), nullptr};
    pid_t pid = -1;
    auto start = Clock::now();
    int rc = posix_spawnp(&pid, "espeak-ng", &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    if (rc != 0) {
      close(fds[0]);
      state.SkipWithError("sem espeak-ng");
      return;
    }
    char b;
    ssize_t k = read(fds[0], &b, 1);
    auto first = Clock::now();
    close(fds[0]);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (k != 1) {
      state.SkipWithError("espeak-ng -v mb-br1 não falou");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(first - start).count());
  }
}
BENCHMARK(EspeakFirstByte)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// A key half a second into the text (virtual time, the sound already
// playing): from the key's arrival to ZornaSpeak's return with the device
// reset and the child ended.
void ZornaKeyToSilence(benchmark::State& state) {
  if (!Real().ok || !Open()) {
    state.SkipWithError("sem mbrola-br1 ou sem os dados do motor");
    return;
  }
  const std::string text = platform::Utf8ToCp1252(kText);
  for (auto _ : state) {
    gncrt::ClearKeys();
    Clock::time_point key;
    platform::headless::Schedule(platform::headless::Now() + 500, [&key] {
      key = Clock::now();
      platform::PostMessage({platform::MsgType::Char, 'x', 0, 0});
    });
    zorna::ZornaSpeak(text);
    auto silent = Clock::now();
    state.SetIterationTime(std::chrono::duration<double>(silent - key).count());
    gncrt::ClearKeys();
  }
  zorna::ZornaClose();
}
BENCHMARK(ZornaKeyToSilence)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

double CpuSeconds() {
  rusage self{}, kids{};
  getrusage(RUSAGE_SELF, &self);
  getrusage(RUSAGE_CHILDREN, &kids);
  auto s = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return s(self.ru_utime) + s(self.ru_stime) + s(kids.ru_utime) + s(kids.ru_stime);
}

// Ten times the text into a WAV file: seconds of sound per CPU second.
void ZornaSoundPerCpuSecond(benchmark::State& state) {
  std::string wav = testsupport::TempDir("zorna-bench") + "/longo.wav";
  std::string text;
  for (int i = 0; i < 10; ++i) text += platform::Utf8ToCp1252(kText) + " ";
  double sound = 0, cpu = 0;
  for (auto _ : state) {
    if (!Real().ok || !Open(wav)) {
      state.SkipWithError("sem mbrola-br1 ou sem os dados do motor");
      return;
    }
    double c0 = CpuSeconds();
    zorna::ZornaSpeak(text);
    zorna::ZornaClose();
    cpu += CpuSeconds() - c0;
    sound += (testsupport::ReadFile(wav).size() - 44) / 32000.0;
  }
  state.counters["som_por_cpu"] = sound / cpu;
  state.counters["segundos_de_som"] = sound / state.iterations();
}
BENCHMARK(ZornaSoundPerCpuSecond)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
