#include "platform/backend.h"

#include "platform/headless/capture.h"
#include "platform/headless/headless.h"

namespace platform {
namespace {

// Function-local: other modules set it from their static initialisers.
std::function<void()>& DumpHook() {
  static std::function<void()> hook;
  return hook;
}

class HeadlessSource final : public Backend {
 public:
  bool Start(const Options& opts, std::string* error) override { return headless::Start(opts.script_path, error); }
  void Poll() override {}
  void Wait() override {
    // Nothing queued: time jumps to the next event; with none left the
    // run is over.
    while (QueueEmpty())
      if (!headless::RunNext()) Exit(0);
  }
  void Wake() override {}
  void Stop() override { headless::FinishCaptureFile(); }
};

}  // namespace

Backend* HeadlessBackend() {
  static HeadlessSource b;
  return &b;
}

void SetDumpHook(std::function<void()> hook) { DumpHook() = std::move(hook); }
void RunDumpHook() {
  if (DumpHook()) DumpHook()();
}

}  // namespace platform
