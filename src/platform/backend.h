// What a backend gives the core: its event source and its devices.
// Internal to the platform layer.
#pragma once
#include <string>

#include "platform/platform.h"

namespace platform {

class Backend {
 public:
  virtual ~Backend() = default;
  // Installs the backend's devices (window, sound, clipboard ...).
  virtual bool Start(const Options& opts, std::string* error) = 0;
  // Turns pending backend events into queued messages.
  virtual void Poll() = 0;
  // Blocks until a message may be queued; called with the queue empty.
  virtual void Wait() = 0;
  // A message was posted from any thread: end a Wait.
  virtual void Wake() = 0;
  // The process is ending.
  virtual void Stop() = 0;
};

Backend* HeadlessBackend();
Backend* RealBackend();
Backend* TerminalBackend();

// Core helpers for backends.
bool QueueEmpty();
// Waits on the queue itself for a post (timeout_ms < 0: no limit).
void WaitForPost(int timeout_ms);

// SIGINT and SIGTERM (stop_signals.cpp), caught once a backend has started.
void CatchStopSignals();
// The stop signal caught, 0 when none: the program is ending on it, and a
// backend's Stop leaves out what would wait.
int StopSignal();
// The main thread has begun to end on the signal.
void EndingOnSignal();

}  // namespace platform
