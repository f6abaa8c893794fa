// The device registry: each interface has one current implementation,
// installed by the backend at start.
#include "platform/clipboard.h"
#include "platform/headless/surface.h"
#include "platform/sound.h"
#include "platform/surface.h"

namespace platform {
namespace {

class NoSound final : public SoundLoop {
 public:
  void PlayLoop(const uint8_t*, size_t) override {}
  void StopLoop() override {}
  void Beep() override {}
};

class MemoryClipboard final : public Clipboard {
 public:
  bool Put(const std::string& t) override {
    text_ = t;
    has_ = true;
    return true;
  }
  bool Get(std::string* t, bool* has) override {
    *t = text_;
    *has = has_;
    return true;
  }

 private:
  std::string text_;
  bool has_ = false;
};

NoSound no_sound;
MemoryClipboard memory_clipboard;
// Until a backend installs its window, drawing lands in memory.
Surface* surface = nullptr;
SoundLoop* sound = &no_sound;
Clipboard* clipboard = &memory_clipboard;

}  // namespace

Surface& Window() { return surface ? *surface : *headless::MemorySurface(); }
void SetWindow(Surface* s) { surface = s; }
SoundLoop& Sound() { return *sound; }
void SetSound(SoundLoop* s) { sound = s ? s : &no_sound; }
Clipboard& Clip() { return *clipboard; }
void EmptyMemoryClipboard() { memory_clipboard = MemoryClipboard{}; }
void SetClip(Clipboard* c) { clipboard = c ? c : &memory_clipboard; }

}  // namespace platform
