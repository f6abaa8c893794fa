// The speech-dispatcher voices, in the place the system gives its SAPI 5
// voices. Types 5 and 54 are two connections of their own, each with its
// state (GNSAPI54.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace gnsapi5 {

struct Sapi5State {
  bool open = false;
  // What was sent must be said by then (ms on the program's clock): a
  // server without a sound output begins texts and never ends them.
  uint64_t deadline_ms = 0;
};

class Sapi5Voice {
 public:
  explicit Sapi5Voice(intptr_t channel) : channel_(channel) {}
  // voice: 1 is the first Brazilian voice; out of range, the first at rate
  // 0; gnconfig::kOwnVoice the user's own, with the user's own rate unless
  // speed is not 0. speed -10 ... 10. The pitch is not used.
  bool Open(int32_t voice, int32_t speed);
  void Speak(const std::string& text);
  bool Busy();
  void Stop();
  void Close();
  // Without waiting: something sent is still to be said.
  bool Speaking();
  bool IsOpen() const { return state_.open; }
  void Reset() { state_ = Sapi5State{}; }
  bool Voices(std::vector<std::string>* names, std::vector<std::string>* languages, std::string* reason);
  int32_t Type() const { return static_cast<int32_t>(channel_); }

 private:
  // A text was not said in its time: the server is left, the engine closed.
  void GiveUp();
  intptr_t channel_;
  Sapi5State state_;
};

Sapi5Voice& Sapi5();
// speech-dispatcher's rate for a speed of -10 ... 10.
int32_t RateFor(int32_t speed);

}  // namespace gnsapi5
