// The headless backend: a virtual clock, a script of input events, and
// in-memory stand-ins for the window, clipboard and simple sound.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace platform::headless {

// Runs fn when virtual time reaches at_ms. Returns an id for Cancel.
// Events at the same time run in the order they were scheduled.
uint64_t Schedule(uint64_t at_ms, std::function<void()> fn);
void Cancel(uint64_t id);
uint64_t Now();

// Time back to 0 with nothing scheduled.
void ResetClock();

// A clean start (clock, window, clipboard), then the script's events.
bool Start(const std::string& script_path, std::string* error);
// Moves time to the next scheduled moment and runs every event due then;
// false when nothing
// is left to happen.
bool RunNext();
// Runs every event up to and including to_ms, then sets the time to it.
void AdvanceTo(uint64_t to_ms);

// The local time at virtual time 0: the machine's when the run starts, then
// what the script's clock command sets; the program sees this plus elapsed
// time.
void SetWallClock(int64_t epoch_seconds_local);
// The local time at virtual time 0, in milliseconds since the epoch.
int64_t WallClockMsAtStart();

}  // namespace platform::headless
