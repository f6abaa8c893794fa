// The operating system's voices: espeak-ng, which hands its samples back to
// be played by the wave player, and speech-dispatcher, which plays them
// itself. Their threads never touch the system's state: everything they
// report comes to the main thread as MsgType::Engine messages, wparam one
// of the notices below, lparam the channel (4 espeak-ng, 5 and 54 the two
// speech-dispatcher connections) in its low 8 bits.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum EngineNotice : uint32_t {
  kTextStarted = 1,  // a text was accepted for synthesis
  kTextDone,         // its synthesis ended (finished or cut)
  kSamples,          // samples are waiting to be taken
  kSpeakBegin,       // the server began to say a message
  kSpeakEnd,         // ... finished it
  kSpeakCancel,      // ... cut it
  kSpeakFailed,      // a text could not be sent to the server
};

constexpr intptr_t kChannelEspeak = 4;

struct EngineVoice {
  std::string name;      // as the engine shows it
  std::string language;  // e.g. "pt-br"
  std::string id;        // what selects it
};

// espeak-ng in retrieval mode. Speak posts kTextStarted before it returns,
// then kSamples as samples come and kTextDone at the end; headless runs
// synthesize the whole text before Speak returns, so that a run on the
// virtual clock always goes the same way.
class SampleVoice {
 public:
  virtual ~SampleVoice() = default;
  // Loads the library's data; false with a Portuguese reason.
  virtual bool Start(std::string* error) = 0;
  // Starts it, and lists its voices, on a thread of its own while the
  // session starts; Start and Voices wait for that first.
  virtual void StartAhead() {}
  // The Portuguese voices that work here: Brazilian ones first.
  virtual std::vector<EngineVoice> Voices() = 0;
  virtual bool Select(const EngineVoice& voice, std::string* error) = 0;
  virtual void SetRate(int words_per_minute) = 0;
  virtual void SetPitch(int pitch) = 0;  // 0-99
  // utf8 is queued behind texts still being synthesized.
  virtual bool Speak(const std::string& utf8) = 0;
  // Moves the samples made so far to the end of *out (main thread); their
  // rate in *rate. False when there were none.
  virtual bool TakeSamples(std::vector<int16_t>* out, uint32_t* rate) = 0;
  // Ends the synthesis running, forgets queued texts and samples.
  virtual void Reset() = 0;
  // Notices carry the generation they belong to (lparam >> 8); Reset
  // starts a new one, so that late notices of cut texts are known.
  virtual uint64_t Generation() = 0;
  virtual void Close() = 0;
};

SampleVoice& EspeakVoice();

// One connection to speech-dispatcher. Every call returns within a bounded
// time, even when the server does not answer.
class VoiceServer {
 public:
  virtual ~VoiceServer() = default;
  // Connects; false with a Portuguese reason.
  virtual bool Open(std::string* error) = 0;
  // The server's synthesis voices for Brazilian Portuguese, asked of it
  // at the first call.
  virtual std::vector<EngineVoice> Voices() = 0;
  virtual void SetVoice(const EngineVoice& voice) = 0;
  virtual void SetRate(int rate) = 0;  // -100 ... 100
  // Queues UTF-8 plain text; a failure comes back as kSpeakFailed.
  virtual void Say(const std::string& utf8) = 0;
  // Cuts the message being said and every one queued.
  virtual void Cancel() = 0;
  // Waits at most ms for everything sent to be said; true when it was.
  virtual bool WaitQuiet(uint32_t ms) = 0;
  virtual void Close() = 0;
  // The server stopped answering: closed without waiting for it.
  virtual void Abandon() { Close(); }
};

// channel 5 or 54. Headless runs get a server of their own on the virtual
// clock, with two Brazilian voices, that takes 60 ms a character at rate 0.
VoiceServer& SpeechServer(intptr_t channel);

}  // namespace platform
