/*
 * Turns each text into timed notices instead of sound. Say queues a begin and an end event on the
 * virtual clock, and those events post Engine messages carrying the channel number. Cancel
 * withdraws the queued events and resets the state Say and WaitQuiet rely on. Open must come
 * first: a closed server answers Say with a failure.
 */
#include "platform/headless/speechd_fake.h"

#include <deque>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace platform::headless {
namespace {

int fail_says = 0;

// Two Brazilian voices and one other, as a server with several languages
// lists them; a message lasts 60 ms a character at rate 0.
class FakeServer final : public VoiceServer {
 public:
  explicit FakeServer(intptr_t channel) : channel_(channel) {}

  bool Open(std::string*) override {
    Close();
    open_ = true;
    rate_ = 0;
    return true;
  }

  std::vector<EngineVoice> Voices() override {
    if (!open_) return {};
    return {{"voz-teste-1", "pt-BR", "voz-teste-1"}, {"voz-teste-2", "pt-BR", "voz-teste-2"}};
  }

  void SetVoice(const EngineVoice&) override {}
  void SetRate(int rate) override { rate_ = rate < -100 ? -100 : rate > 100 ? 100 : rate; }

  void Say(const std::string& utf8) override {
    if (!open_ || fail_says > 0) {
      if (fail_says > 0) --fail_says;
      Post(kSpeakFailed);
      return;
    }
    // UTF-8 continuation bytes are skipped, so ç counts once although it takes two bytes. The
    // clamp in SetRate keeps the divisor between 100 and 300: a character lasts 120 ms at rate
    // -100 and 40 ms at rate 100.
    uint64_t ms = 0;
    for (unsigned char c : utf8)
      if ((c & 0xC0) != 0x80) ms += 60 * 200 / static_cast<uint64_t>(200 + rate_);
    if (outstanding_ == 0) events_.clear();  // all of them have happened
    // A text said while another is pending starts when that one ends. At that shared moment the
    // earlier end runs first, having been scheduled first, so speaking_ goes false and then true
    // again.
    uint64_t start = std::max(Now(), end_);
    end_ = start + ms;
    ++outstanding_;
    events_.push_back(Schedule(start, [this] {
      speaking_ = true;
      Post(kSpeakBegin);
    }));
    events_.push_back(Schedule(end_, [this] {
      speaking_ = false;
      if (outstanding_ > 0) --outstanding_;
      Post(kSpeakEnd);
    }));
  }

  void Cancel() override {
    for (uint64_t id : events_) headless::Cancel(id);
    events_.clear();
    // Only a text that has begun gets a cancel notice; those still queued vanish without one.
    if (speaking_) Post(kSpeakCancel);
    speaking_ = false;
    outstanding_ = 0;
    end_ = 0;
  }

  bool WaitQuiet(uint32_t ms) override {
    if (outstanding_ == 0) return true;
    platform::Sleep(ms);
    return outstanding_ == 0;
  }

  void Close() override {
    Cancel();
    open_ = false;
  }

 private:
  void Post(EngineNotice n) { PostMessage({MsgType::Engine, n, channel_, 0}); }

  intptr_t channel_;
  bool open_ = false;
  int rate_ = 0;
  bool speaking_ = false;
  int outstanding_ = 0;
  uint64_t end_ = 0;
  std::deque<uint64_t> events_;
};

}  // namespace

void FailNextSays(int n) { fail_says = n; }

VoiceServer& FakeSpeechServer(intptr_t channel) {
  static FakeServer five(5), five_four(54);
  return channel == 54 ? five_four : five;
}

}  // namespace platform::headless
