#include "platform/espeak/espeak_synth.h"

#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/dynlib.h"
#include "platform/platform.h"
#include "platform/process.h"
#include "platform/speech_engines.h"

#if __has_include(<espeak-ng/speak_lib.h>)
#include <espeak-ng/speak_lib.h>
#define GARNEL_HAVE_ESPEAK 1
#else
#define GARNEL_HAVE_ESPEAK 0
#endif

namespace platform {
namespace {

#if GARNEL_HAVE_ESPEAK
SharedLibrary& Espeak() {
  static SharedLibrary lib("libespeak-ng.so.1");
  return lib;
}

// espeak-ng is opened at its first use: false, with why, when it is missing.
bool EspeakThere(std::string* error) {
  if (Espeak().Available()) return true;
  if (error) *error = "espeak-ng não está nesta instalação (" + Espeak().Error() + ")";
  return false;
}
#endif

// One result on the pipe from a child: index, rate, ok, count, samples.
struct ResultHead {
  uint32_t index;
  int32_t rate;
  uint32_t ok;
  uint32_t count;
};

bool WriteAll(int fd, const void* data, size_t n) {
  const char* p = static_cast<const char*>(data);
  while (n > 0) {
    ssize_t w = write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

#if GARNEL_HAVE_ESPEAK
struct ChildState {
  std::vector<int16_t> samples;
  int event_rate = 0;
};
ChildState* child_state = nullptr;

int Collect(short* wav, int n, espeak_EVENT* ev) {
  if (wav && n > 0) child_state->samples.insert(child_state->samples.end(), wav, wav + n);
  for (; ev && ev->type != espeakEVENT_LIST_TERMINATED; ++ev)
    if (ev->type == espeakEVENT_SAMPLERATE) child_state->event_rate = ev->id.number;
  return 0;
}

// espeak-ng runs the mbrola program as a child of the process that speaks
// and never ends it, not even at espeak_Terminate: the worker ends and reaps
// its children itself, or each mbrola would outlive it and wait for init as
// a zombie.
[[noreturn]] void EndWorker(int code) {
  // mbrola's pipes among them: it sees the end of its input.
  close_range(3, ~0U, 0);
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/children", static_cast<int>(getpid()));
  if (std::FILE* f = std::fopen(path, "r")) {
    int pid = 0;
    while (std::fscanf(f, "%d", &pid) == 1)
      if (pid > 0) kill(pid, SIGTERM);
    std::fclose(f);
  }
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  _exit(code);
}

// Runs in the child: its own engine, requests first, first + step, ...
[[noreturn]] void ChildMain(const std::string& voice, const std::vector<SpeechRequest>& requests, size_t first,
                            size_t step, int fd) {
  ChildState state;
  child_state = &state;
  // The mbrola program warns about every diphone its voice lacks; the
  // builder judges the sound itself.
  int null_fd = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null_fd >= 0) dup2(null_fd, 2);
  // espeak-ng opens a sound device even when it only hands samples back;
  // a worker plays nothing, so it gets no sound server (libpulse would
  // connect and write its runtime link into the home folder, which a
  // package build must not touch).
  setenv("PULSE_SERVER", "unix:/nonexistent/none", 1);
  int init_rate =
      GN_DYNAMIC(Espeak(), espeak_Initialize)(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (init_rate <= 0 || GN_DYNAMIC(Espeak(), espeak_SetVoiceByName)(voice.c_str()) != EE_OK) EndWorker(3);
  GN_DYNAMIC(Espeak(), espeak_SetSynthCallback)(Collect);
  // MBROLA voices tell their real rate in an event, once: remember it.
  int rate = init_rate;
  for (size_t i = first; i < requests.size(); i += step) {
    const SpeechRequest& r = requests[i];
    GN_DYNAMIC(Espeak(), espeak_SetParameter)(espeakRATE, r.rate, 0);
    GN_DYNAMIC(Espeak(), espeak_SetParameter)(espeakPITCH, r.pitch, 0);
    GN_DYNAMIC(Espeak(), espeak_SetParameter)(espeakRANGE, r.range, 0);
    std::string text = r.phonemes ? "[[" + r.input + "]]" : r.input;
    unsigned flags = espeakCHARS_UTF8 | (r.phonemes ? espeakPHONEMES : 0);
    state.samples.clear();
    espeak_ERROR e =
        GN_DYNAMIC(Espeak(), espeak_Synth)(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, flags, nullptr, nullptr);
    GN_DYNAMIC(Espeak(), espeak_Synchronize)();
    if (state.event_rate > 0) rate = state.event_rate;
    ResultHead h{static_cast<uint32_t>(i), rate, e == EE_OK ? 1u : 0u, static_cast<uint32_t>(state.samples.size())};
    if (!WriteAll(fd, &h, sizeof h) || !WriteAll(fd, state.samples.data(), state.samples.size() * 2)) EndWorker(4);
  }
  GN_DYNAMIC(Espeak(), espeak_Terminate)();
  EndWorker(0);
}
#endif

struct Child {
  pid_t pid = -1;
  int fd = -1;
  std::vector<uint8_t> pending;
};

// Takes every complete result out of the child's pending bytes.
void TakeResults(Child& c, std::vector<SpeechAudio>* out, size_t* received) {
  size_t pos = 0;
  while (c.pending.size() - pos >= sizeof(ResultHead)) {
    ResultHead h;
    std::memcpy(&h, c.pending.data() + pos, sizeof h);
    size_t need = sizeof h + size_t(h.count) * 2;
    if (c.pending.size() - pos < need) break;
    if (h.index < out->size()) {
      SpeechAudio& a = (*out)[h.index];
      a.samples.resize(h.count);
      std::memcpy(a.samples.data(), c.pending.data() + pos + sizeof h, size_t(h.count) * 2);
      a.rate = h.rate;
      a.ok = h.ok != 0;
      ++*received;
    }
    pos += need;
  }
  c.pending.erase(c.pending.begin(), c.pending.begin() + static_cast<long>(pos));
}

}  // namespace

int ProcessorCount() {
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) {
    int n = CPU_COUNT(&set);
    if (n > 0) return n;
  }
  long n = sysconf(_SC_NPROCESSORS_ONLN);
  return n > 0 ? static_cast<int>(n) : 1;
}

std::string EspeakVersion() {
#if GARNEL_HAVE_ESPEAK
  if (!Espeak().Available()) return "";
  const char* path = nullptr;
  const char* v = GN_DYNAMIC(Espeak(), espeak_Info)(&path);
  return v ? v : "";
#else
  return "";
#endif
}

bool EspeakSynthesizeAll(const std::string& voice, const std::vector<SpeechRequest>& requests, int workers,
                         std::vector<SpeechAudio>* out, std::string* error) {
  out->assign(requests.size(), SpeechAudio{});
#if !GARNEL_HAVE_ESPEAK
  (void)voice;
  (void)workers;
  if (error) *error = "espeak-ng não está disponível nesta instalação";
  return requests.empty();
#else
  if (requests.empty()) return true;
  if (!EspeakThere(error)) return false;
  if (workers < 1) workers = 1;
  if (static_cast<size_t>(workers) > requests.size()) workers = static_cast<int>(requests.size());
  std::vector<Child> children(static_cast<size_t>(workers));
  for (size_t k = 0; k < children.size(); ++k) {
    ChildProcess child;
    auto body = [&](int fd) {
      for (size_t j = 0; j < k; ++j) close(children[j].fd);
      ChildMain(voice, requests, k, children.size(), fd);
    };
    if (!ForkProcess(body, &child, error)) {
      workers = static_cast<int>(k);
      children.resize(k);
      break;
    }
    children[k].pid = child.pid;
    children[k].fd = child.out;
  }
  size_t received = 0;
  std::vector<uint8_t> chunk(1 << 16);
  for (;;) {
    std::vector<pollfd> pfds;
    std::vector<size_t> which;
    for (size_t k = 0; k < children.size(); ++k)
      if (children[k].fd >= 0) {
        pfds.push_back({children[k].fd, POLLIN, 0});
        which.push_back(k);
      }
    if (pfds.empty()) break;
    // A worker that says nothing for this long is stuck (a lock a thread
    // of ours held when it was forked): it is ended rather than waited for.
    constexpr int kStallMs = 30000;
    const int ready = poll(pfds.data(), pfds.size(), kStallMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (ready == 0) {
      for (Child& c : children)
        if (c.fd >= 0) {
          kill(c.pid, SIGKILL);
          close(c.fd);
          c.fd = -1;
        }
      if (error) *error = "espeak-ng parou de responder com a voz " + voice;
      break;
    }
    for (size_t i = 0; i < pfds.size(); ++i) {
      if (!(pfds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      Child& c = children[which[i]];
      ssize_t n = read(c.fd, chunk.data(), chunk.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        close(c.fd);
        c.fd = -1;
        continue;
      }
      c.pending.insert(c.pending.end(), chunk.begin(), chunk.begin() + n);
      TakeResults(c, out, &received);
    }
  }
  bool children_ok = true;
  for (Child& c : children)
    if (ExitCode(WaitChild(c.pid)) != 0) children_ok = false;
  if (!children_ok || received != requests.size()) {
    if (error && error->empty()) *error = "espeak-ng não pôde falar com a voz " + voice;
    return false;
  }
  return true;
#endif
}

bool EspeakVoiceWorks(const std::string& voice) {
  std::vector<SpeechAudio> out;
  std::string error;
  SpeechRequest probe;
  probe.input = "a";
  return EspeakSynthesizeAll(voice, {probe}, 1, &out, &error) && out.size() == 1 && out[0].ok &&
         !out[0].samples.empty();
}

namespace {

// The voices that speak: espeak-ng, synthesizing on a thread of its own and
// handing every sample back, so that the wave player plays them like any
// other sound. espeak-ng keeps its state in globals: every call into it
// holds synth_mu.
class EspeakLive final : public SampleVoice {
 public:
  ~EspeakLive() override {
    JoinAhead();
    StopWorker();
  }

  // Listing the voices reads every voice file of espeak-ng (a few ms), and
  // the open needs the list: it is made while the session starts.
  void StartAhead() override {
    std::lock_guard<std::mutex> lock(ahead_mu_);
    if (ahead_asked_) return;
    ahead_asked_ = true;
    ahead_ = std::thread([this] {
      if (StartNow(nullptr)) ListNow();
    });
  }

  bool Start(std::string* error) override {
    JoinAhead();
    return StartNow(error);
  }

 private:
  void JoinAhead() {
    std::lock_guard<std::mutex> lock(ahead_mu_);
    if (ahead_.joinable()) ahead_.join();
  }

  bool StartNow(std::string* error) {
#if GARNEL_HAVE_ESPEAK
    std::lock_guard<std::mutex> lock(synth_mu_);
    if (started_) return true;
    if (!EspeakThere(error)) return false;
    // The mbrola program complains about every diphone its voice lacks.
    int rate =
        GN_DYNAMIC(Espeak(), espeak_Initialize)(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
      if (error) *error = "os dados do espeak-ng não foram encontrados";
      return false;
    }
    init_rate_ = static_cast<uint32_t>(rate);
    GN_DYNAMIC(Espeak(), espeak_SetSynthCallback)(Callback);
    started_ = true;
    return true;
#else
    if (error) *error = "espeak-ng não está nesta instalação";
    return false;
#endif
  }

  // The list does not change while the program runs: it is made once.
  std::vector<EngineVoice> ListNow() {
    std::vector<EngineVoice> brazil, others;
#if GARNEL_HAVE_ESPEAK
    std::lock_guard<std::mutex> lock(synth_mu_);
    if (!started_) return {};
    if (listed_) return voices_;
    espeak_VOICE spec{};
    spec.languages = "pt";
    const espeak_VOICE** list = GN_DYNAMIC(Espeak(), espeak_ListVoices)(&spec);
    for (size_t i = 0; list && list[i]; ++i) {
      const espeak_VOICE* v = list[i];
      std::string lang = v->languages ? v->languages + 1 : "";
      std::string id = v->identifier ? v->identifier : "";
      if (lang.rfind("pt", 0) != 0) continue;
      bool mbrola = id.rfind("mb/", 0) == 0;
      if (mbrola && !MbrolaInstalled(id.substr(id.find('-') + 1))) continue;
      EngineVoice e{v->name ? v->name : id, lang, mbrola ? id.substr(3) : id};
      // Brazilian first, espeak-ng's own voice before the MBROLA ones.
      (lang == "pt-br" ? brazil : others).push_back(e);
    }
    std::stable_partition(brazil.begin(), brazil.end(), [](const EngineVoice& e) { return e.id.rfind("mb-", 0) != 0; });
    std::stable_partition(others.begin(), others.end(), [](const EngineVoice& e) { return e.id.rfind("mb-", 0) != 0; });
#endif
    brazil.insert(brazil.end(), others.begin(), others.end());
#if GARNEL_HAVE_ESPEAK
    voices_ = brazil;
    listed_ = true;
#endif
    return brazil;
  }

 public:
  std::vector<EngineVoice> Voices() override {
    JoinAhead();
    return ListNow();
  }

  bool Select(const EngineVoice& voice, std::string* error) override {
#if GARNEL_HAVE_ESPEAK
    std::lock_guard<std::mutex> lock(synth_mu_);
    if (started_ && GN_DYNAMIC(Espeak(), espeak_SetVoiceByName)(voice.id.c_str()) == EE_OK) {
      std::lock_guard<std::mutex> samples_lock(mu_);
      voice_rate_ = 0;
      return true;
    }
#endif
    if (error) *error = "o espeak-ng recusou a voz " + voice.id;
    return false;
  }

  void SetRate(int wpm) override { Parameter(0, wpm); }
  void SetPitch(int pitch) override { Parameter(1, pitch); }

  bool Speak(const std::string& utf8) override {
    {
      std::lock_guard<std::mutex> lock(mu_);
      // Posted before the worker can see the text: its end must never
      // reach the main thread ahead of its start.
      Post(kTextStarted, generation_);
      // Headless runs make it on the main thread, as its samples are taken.
      if (!Headless()) StartWorkerLocked();
      jobs_.push_back({utf8, 0, generation_});
    }
    cv_.notify_all();
    return true;
  }

  bool TakeSamples(std::vector<int16_t>* out, uint32_t* rate) override {
    if (Headless()) MakeWhileEmpty();
    std::lock_guard<std::mutex> lock(mu_);
    posted_ = false;
    if (samples_.empty()) return false;
    out->insert(out->end(), samples_.begin(), samples_.end());
    samples_.clear();
    *rate = rate_;
    room_.notify_all();
    return true;
  }

  void Reset() override {
    std::lock_guard<std::mutex> lock(mu_);
    // The running synthesis sees the new generation at its next callback
    // and ends; queued texts are forgotten.
    ++generation_;
    jobs_.clear();
    samples_.clear();
    posted_ = false;
    room_.notify_all();
  }

  void Close() override {
    Reset();
    StopWorker();
  }

  uint64_t Generation() override {
    std::lock_guard<std::mutex> lock(mu_);
    return generation_;
  }

 private:
  struct Job {
    std::string text;
    size_t done = 0;  // bytes of it already synthesized
    uint64_t gen;
  };

  // A long text is synthesized a sentence at a time (at most kPieceBytes,
  // cut at a blank), so that its first sound never waits for the rest.
  static constexpr size_t kPieceBytes = 1000;
  static size_t PieceEnd(const std::string& t, size_t from) {
    const size_t limit = std::min(t.size(), from + kPieceBytes);
    for (size_t i = from + 1; i < limit; ++i)
      if ((t[i - 1] == '.' || t[i - 1] == '!' || t[i - 1] == '?') && static_cast<unsigned char>(t[i]) <= 32) return i;
    if (limit == t.size()) return limit;
    for (size_t i = limit; i > from + 1; --i)
      if (static_cast<unsigned char>(t[i - 1]) <= 32) return i - 1;
    // No blank at all: cut before a character, never inside one.
    size_t i = limit;
    while (i > from + 1 && (static_cast<unsigned char>(t[i]) & 0xC0) == 0x80) --i;
    return i;
  }

  // The next piece of the first job, synthesized on this thread; its end,
  // when it was the last piece, told. False when there was none.
  bool MakeNextPiece() {
    std::string piece;
    uint64_t gen;
    bool last;
    {
      std::lock_guard<std::mutex> lock(mu_);
      if (jobs_.empty()) return false;
      Job& j = jobs_.front();
      size_t end = PieceEnd(j.text, j.done);
      piece = j.text.substr(j.done, end - j.done);
      j.done = end;
      gen = j.gen;
      last = end >= j.text.size();
      if (last) jobs_.pop_front();
    }
    Synthesize(piece, gen, last);
    return true;
  }

  // Headless: pieces are made until there are samples to take.
  void MakeWhileEmpty() {
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mu_);
        if (!samples_.empty() || jobs_.empty()) return;
      }
      MakeNextPiece();
    }
  }

  static EspeakLive* self;

  static bool MbrolaInstalled(const std::string& db) {
    for (std::string path :
         {"/usr/share/mbrola/" + db + "/" + db, "/usr/share/mbrola/" + db, "/usr/share/mbrola/voices/" + db})
      if (access(path.c_str(), R_OK) == 0) {
        struct stat st;
        if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return true;
      }
    return false;
  }

  static void Post(EngineNotice n, uint64_t gen) {
    PostMessage({MsgType::Engine, n, static_cast<intptr_t>(kChannelEspeak | (gen << 8)), 0});
  }

  void Parameter(int which, int value) {
    std::lock_guard<std::mutex> lock(synth_mu_);
#if GARNEL_HAVE_ESPEAK
    if (started_) GN_DYNAMIC(Espeak(), espeak_SetParameter)(which == 0 ? espeakRATE : espeakPITCH, value, 0);
#else
    (void)which;
    (void)value;
#endif
  }

#if GARNEL_HAVE_ESPEAK
  static int Callback(short* wav, int n, espeak_EVENT* ev) {
    EspeakLive& e = *self;
    std::unique_lock<std::mutex> lock(e.mu_);
    if (e.running_ != e.generation_) return 1;  // cut: the synthesis ends here
    for (; ev && ev->type != espeakEVENT_LIST_TERMINATED; ++ev)
      if (ev->type == espeakEVENT_SAMPLERATE && ev->id.number > 0) e.voice_rate_ = static_cast<uint32_t>(ev->id.number);
    if (wav && n > 0) {
      e.rate_ = e.voice_rate_ ? e.voice_rate_ : e.init_rate_;
      e.samples_.insert(e.samples_.end(), wav, wav + n);
      if (!e.posted_) {
        e.posted_ = true;
        Post(kSamples, e.running_);
      }
      // A long text is made as fast as it is heard, not all at once into
      // memory: the worker waits while a few seconds are still untaken.
      // Headless runs make it all here, on the main thread.
      if (!Headless())
        e.room_.wait(lock,
                     [&e] { return e.samples_.size() <= kHeldSamples || e.running_ != e.generation_ || e.quit_; });
      if (e.running_ != e.generation_) return 1;
    }
    return 0;
  }
#endif

  // On the worker, or on the main thread in headless runs.
  void Synthesize(const std::string& text, uint64_t gen, bool last) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      running_ = gen;
    }
#if GARNEL_HAVE_ESPEAK
    {
      std::lock_guard<std::mutex> lock(synth_mu_);
      self = this;
      GN_DYNAMIC(Espeak(), espeak_Synth)
      (text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    }
#else
    (void)text;
#endif
    std::lock_guard<std::mutex> lock(mu_);
    running_ = 0;
    if (last && gen == generation_) Post(kTextDone, gen);
  }

  void StartWorkerLocked() {
    if (worker_.joinable()) return;
    quit_ = false;
    worker_ = std::thread([this] { Work(); });
  }

  void Work() {
    std::unique_lock<std::mutex> lock(mu_);
    for (;;) {
      cv_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
      if (quit_) return;
      lock.unlock();
      MakeNextPiece();
      lock.lock();
    }
  }

  void StopWorker() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      quit_ = true;
      ++generation_;
      jobs_.clear();
    }
    cv_.notify_all();
    room_.notify_all();
    if (worker_.joinable()) worker_.join();
  }

  std::mutex synth_mu_;  // espeak-ng's globals, and the two below
  bool started_ = false;
  bool listed_ = false;
  std::vector<EngineVoice> voices_;
  std::mutex ahead_mu_;
  bool ahead_asked_ = false;
  std::thread ahead_;
  uint32_t init_rate_ = 22050;

  static constexpr size_t kHeldSamples = 22050 * 4;  // about 4 s

  std::mutex mu_;  // everything below
  std::condition_variable cv_;
  std::condition_variable room_;  // samples were taken, or the text was cut
  std::deque<Job> jobs_;
  uint64_t generation_ = 1;
  uint64_t running_ = 0;  // generation of the text being synthesized
  std::vector<int16_t> samples_;
  uint32_t rate_ = 22050;
  uint32_t voice_rate_ = 0;  // from the voice's rate event (MBROLA voices)
  bool posted_ = false;      // a kSamples notice is on its way
  bool quit_ = false;
  std::thread worker_;
};

EspeakLive* EspeakLive::self = nullptr;

}  // namespace

SampleVoice& EspeakVoice() {
  static EspeakLive voice;
  return voice;
}

}  // namespace platform
