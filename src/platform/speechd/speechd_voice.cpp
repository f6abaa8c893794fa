// speech-dispatcher through libspeechd. Every request to the server goes
// through a thread of the connection's own, so that a server that stops
// answering never holds the main thread: opening waits a bounded time, and
// speaking and cancelling only queue the request.
#include <pthread.h>
#include <signal.h>
#include <strings.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "platform/dynlib.h"
#include "platform/headless/speechd_fake.h"
#include "platform/platform.h"
#include "platform/speech_engines.h"

#if __has_include(<libspeechd.h>)
#include <libspeechd.h>
#define GARNEL_HAVE_SPEECHD 1
#else
#define GARNEL_HAVE_SPEECHD 0
#endif

namespace platform {
namespace {

// A server started for this connection loads its modules first: seconds.
constexpr auto kOpenWait = std::chrono::seconds(10);
constexpr auto kListWait = std::chrono::seconds(10);
constexpr auto kCloseWait = std::chrono::seconds(2);

bool IsBrazilian(const std::string& lang) {
  return lang.size() == 5 && strncasecmp(lang.c_str(), "pt", 2) == 0 && (lang[2] == '-' || lang[2] == '_') &&
         strcasecmp(lang.c_str() + 3, "br") == 0;
}

// What the connection's thread and the main thread share.
struct Link {
  intptr_t channel = 5;
  std::mutex mu;
  std::condition_variable cv;
  enum Kind { kOpen, kList, kVoice, kRate, kSay, kCancel, kClose };
  struct Request {
    Kind kind;
    std::string text;
    int value = 0;
    uint64_t epoch = 0;  // kSay: the cancels before it
  };
  std::deque<Request> requests;
  bool opened = false, open_done = false, finished = false;
  std::string open_error;
  // Read only when a voice is asked for by number: the list takes the
  // server a second.
  bool listed = false;
  std::vector<EngineVoice> voices;
  // Messages the server still has to say: sent ones by id, those being sent,
  // those still queued here.
  std::set<size_t> live, ended_early;
  int queued_says = 0;
  bool sending = false;
  uint64_t sending_epoch = 0, epoch = 0;  // epoch: cancels so far
  size_t client_id = 0;

  bool Quiet() const { return live.empty() && queued_says == 0 && !(sending && sending_epoch == epoch); }
  void Post(EngineNotice n) { PostMessage({MsgType::Engine, n, channel, 0}); }
};

#if GARNEL_HAVE_SPEECHD
SharedLibrary& Speechd() {
  static SharedLibrary lib("libspeechd.so.2");
  return lib;
}

// libspeechd's callbacks name the client, not the connection.
std::mutex links_mu;
std::map<size_t, std::weak_ptr<Link>> links;

void Notice(size_t msg_id, size_t client_id, SPDNotificationType type) {
  std::shared_ptr<Link> link;
  {
    std::lock_guard<std::mutex> lock(links_mu);
    auto it = links.find(client_id);
    if (it != links.end()) link = it->second.lock();
  }
  if (!link) return;
  EngineNotice n = type == SPD_EVENT_BEGIN ? kSpeakBegin : type == SPD_EVENT_END ? kSpeakEnd : kSpeakCancel;
  {
    std::lock_guard<std::mutex> lock(link->mu);
    if (n != kSpeakBegin && link->live.erase(msg_id) == 0) link->ended_early.insert(msg_id);
  }
  link->cv.notify_all();
  link->Post(n);
}

void Work(std::shared_ptr<Link> link) {
  // A server that goes away while a text is sent must fail the write, not
  // end the program: this thread and the library's reader, which it starts,
  // never take SIGPIPE.
  sigset_t pipe_signal;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, nullptr);
  SPDConnection* c = nullptr;
  std::unique_lock<std::mutex> lock(link->mu);
  for (;;) {
    link->cv.wait(lock, [&] { return !link->requests.empty(); });
    Link::Request r = std::move(link->requests.front());
    link->requests.pop_front();
    if (r.kind == Link::kSay) {
      --link->queued_says;
      link->sending = true;
      link->sending_epoch = r.epoch;
    }
    lock.unlock();
    switch (r.kind) {
      case Link::kOpen: {
        char* err = nullptr;
        // With SPEECHD_ADDRESS set the user names the server: none is started.
        int spawn = std::getenv("SPEECHD_ADDRESS") ? 0 : 1;
        std::string error;
        if (Speechd().Available())
          c = GN_DYNAMIC(Speechd(), spd_open2)("garnel", r.value == 54 ? "voz54" : "voz5", nullptr, SPD_MODE_THREADED,
                                               nullptr, spawn, &err);
        if (!Speechd().Available()) {
          error = "o speech-dispatcher não está nesta instalação (" + Speechd().Error() + ")";
        } else if (!c) {
          error = std::string("sem conexão com o speech-dispatcher") + (err ? std::string(": ") + err : "");
        } else {
          c->callback_begin = Notice;
          c->callback_end = Notice;
          c->callback_cancel = Notice;
          GN_DYNAMIC(Speechd(), spd_set_notification_on)(c, SPD_BEGIN);
          GN_DYNAMIC(Speechd(), spd_set_notification_on)(c, SPD_END);
          GN_DYNAMIC(Speechd(), spd_set_notification_on)(c, SPD_CANCEL);
          GN_DYNAMIC(Speechd(), spd_set_data_mode)(c, SPD_DATA_TEXT);
          // The language only: the user's own voice for it stays.
          GN_DYNAMIC(Speechd(), spd_set_language)(c, "pt-BR");
          int id = GN_DYNAMIC(Speechd(), spd_get_client_id)(c);
          std::lock_guard<std::mutex> links_lock(links_mu);
          if (id > 0) links[static_cast<size_t>(id)] = link;
          link->client_id = id > 0 ? static_cast<size_t>(id) : 0;
        }
        std::free(err);
        lock.lock();
        link->open_done = true;
        link->opened = c && error.empty();
        link->open_error = error;
        lock.unlock();
        link->cv.notify_all();
        break;
      }
      case Link::kList: {
        std::vector<EngineVoice> voices;
        if (c) {
          if (SPDVoice** list = GN_DYNAMIC(Speechd(), spd_list_synthesis_voices)(c)) {
            for (SPDVoice** v = list; *v; ++v)
              if ((*v)->name && (*v)->language && IsBrazilian((*v)->language))
                voices.push_back({(*v)->name, (*v)->language, (*v)->name});
            GN_DYNAMIC(Speechd(), free_spd_voices)(list);
          }
        }
        lock.lock();
        link->voices = voices;
        link->listed = true;
        lock.unlock();
        link->cv.notify_all();
        break;
      }
      case Link::kVoice:
        if (c) GN_DYNAMIC(Speechd(), spd_set_synthesis_voice)(c, r.text.c_str());
        break;
      case Link::kRate:
        if (c) GN_DYNAMIC(Speechd(), spd_set_voice_rate)(c, r.value);
        break;
      case Link::kSay: {
        int id = c ? GN_DYNAMIC(Speechd(), spd_say)(c, SPD_TEXT, r.text.c_str()) : -1;
        lock.lock();
        link->sending = false;
        bool cut = r.epoch != link->epoch;  // a cancel came while it was being sent
        if (id > 0 && !cut && link->ended_early.erase(static_cast<size_t>(id)) == 0)
          link->live.insert(static_cast<size_t>(id));
        lock.unlock();
        link->cv.notify_all();
        if (id <= 0) link->Post(kSpeakFailed);
        break;
      }
      case Link::kCancel:
        if (c) GN_DYNAMIC(Speechd(), spd_cancel)(c);
        break;
      case Link::kClose:
        if (c) {
          {
            std::lock_guard<std::mutex> links_lock(links_mu);
            links.erase(link->client_id);
          }
          GN_DYNAMIC(Speechd(), spd_close)(c);
        }
        lock.lock();
        link->finished = true;
        lock.unlock();
        link->cv.notify_all();
        return;
    }
    lock.lock();
  }
}
#endif

class SpeechdServer final : public VoiceServer {
 public:
  explicit SpeechdServer(intptr_t channel) : channel_(channel) {}
  ~SpeechdServer() override { Close(); }

  bool Open(std::string* error) override {
    Close();
#if GARNEL_HAVE_SPEECHD
    link_ = std::make_shared<Link>();
    link_->channel = channel_;
    std::thread(Work, link_).detach();
    std::unique_lock<std::mutex> lock(link_->mu);
    link_->requests.push_back({Link::kOpen, "", static_cast<int>(channel_)});
    link_->cv.notify_all();
    if (!link_->cv.wait_for(lock, kOpenWait, [&] { return link_->open_done; })) {
      if (error) *error = "o speech-dispatcher não respondeu em 10 s";
      link_->requests.push_back({Link::kClose, "", 0});
      lock.unlock();
      link_.reset();
      return false;
    }
    if (!link_->opened) {
      if (error) *error = link_->open_error;
      lock.unlock();
      Close();
      return false;
    }
    return true;
#else
    if (error) *error = "libspeechd não está nesta instalação";
    return false;
#endif
  }

  std::vector<EngineVoice> Voices() override {
    if (!link_) return {};
    std::unique_lock<std::mutex> lock(link_->mu);
    if (!link_->listed) {
      link_->requests.push_back({Link::kList, "", 0});
      link_->cv.notify_all();
      // A server that does not answer lists nothing.
      if (!link_->cv.wait_for(lock, kListWait, [&] { return link_->listed; })) return {};
    }
    return link_->voices;
  }

  void SetVoice(const EngineVoice& v) override { Request({Link::kVoice, v.id, 0}); }
  void SetRate(int rate) override { Request({Link::kRate, "", rate}); }

  void Say(const std::string& utf8) override {
    if (!link_) {
      PostMessage({MsgType::Engine, kSpeakFailed, channel_, 0});
      return;
    }
    std::lock_guard<std::mutex> lock(link_->mu);
    ++link_->queued_says;
    link_->requests.push_back({Link::kSay, utf8, 0, link_->epoch});
    link_->cv.notify_all();
  }

  void Cancel() override {
    if (!link_) return;
    std::lock_guard<std::mutex> lock(link_->mu);
    // Texts not yet sent are dropped here; the server cuts the rest.
    for (auto it = link_->requests.begin(); it != link_->requests.end();)
      if (it->kind == Link::kSay)
        it = link_->requests.erase(it);
      else
        ++it;
    link_->queued_says = 0;
    link_->live.clear();
    link_->ended_early.clear();
    ++link_->epoch;
    link_->requests.push_back({Link::kCancel, "", 0});
    link_->cv.notify_all();
  }

  bool WaitQuiet(uint32_t ms) override {
    if (!link_) return true;
    std::unique_lock<std::mutex> lock(link_->mu);
    return link_->cv.wait_for(lock, std::chrono::milliseconds(ms), [&] { return link_->Quiet(); });
  }

  void Abandon() override {
    abandoned_ = true;
    Close();
  }

  void Close() override {
    if (!link_) return;
    std::unique_lock<std::mutex> lock(link_->mu);
    link_->requests.push_back({Link::kClose, "", 0});
    link_->cv.notify_all();
    // A server that hangs keeps its thread; the program goes on. One known
    // to hang (a text it never ended) is not waited for at all.
    link_->cv.wait_for(lock, abandoned_ ? std::chrono::seconds(0) : kCloseWait, [&] { return link_->finished; });
    abandoned_ = false;
    lock.unlock();
    link_.reset();
  }

 private:
  void Request(Link::Request r) {
    if (!link_) return;
    std::lock_guard<std::mutex> lock(link_->mu);
    link_->requests.push_back(std::move(r));
    link_->cv.notify_all();
  }

  intptr_t channel_;
  std::shared_ptr<Link> link_;
  bool abandoned_ = false;
};

}  // namespace

VoiceServer& SpeechServer(intptr_t channel) {
  if (Headless()) return headless::FakeSpeechServer(channel);
  static SpeechdServer five(5), five_four(54);
  return channel == 54 ? five_four : five;
}

}  // namespace platform
