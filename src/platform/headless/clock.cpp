// The virtual clock: time moves only from one scheduled event to the next.
#include <map>
#include <utility>

#include "platform/headless/headless.h"

namespace platform::headless {
namespace {

struct Clock {
  uint64_t now = 0;
  uint64_t next_seq = 1;
  // (time, sequence) keeps same-time events in the order they were made.
  std::map<std::pair<uint64_t, uint64_t>, std::function<void()>> events;
  int64_t wall_ms_at_start = 0;  // local time at virtual time 0, in ms
};

Clock& TheClock() {
  static Clock k;
  return k;
}

}  // namespace

uint64_t Schedule(uint64_t at_ms, std::function<void()> fn) {
  Clock& k = TheClock();
  uint64_t id = k.next_seq++;
  if (at_ms < k.now) at_ms = k.now;
  k.events.emplace(std::make_pair(at_ms, id), std::move(fn));
  return id;
}

void Cancel(uint64_t id) {
  Clock& k = TheClock();
  for (auto it = k.events.begin(); it != k.events.end(); ++it) {
    if (it->first.second == id) {
      k.events.erase(it);
      return;
    }
  }
}

uint64_t Now() { return TheClock().now; }

void ResetClock() { TheClock() = Clock{}; }

namespace {
void RunFirst() {
  Clock& k = TheClock();
  auto it = k.events.begin();
  k.now = it->first.first;
  std::function<void()> fn = std::move(it->second);
  k.events.erase(it);
  fn();
}
}  // namespace

bool RunNext() {
  Clock& k = TheClock();
  if (k.events.empty()) return false;
  // Everything due at that moment happens together: keys typed at one
  // time arrive as one burst.
  uint64_t at = k.events.begin()->first.first;
  while (!k.events.empty() && k.events.begin()->first.first == at) RunFirst();
  return true;
}

void AdvanceTo(uint64_t to_ms) {
  Clock& k = TheClock();
  while (!k.events.empty() && k.events.begin()->first.first <= to_ms) RunFirst();
  if (to_ms > k.now) k.now = to_ms;
}

void SetWallClock(int64_t epoch_seconds_local) {
  Clock& k = TheClock();
  // Whole milliseconds: a clock set between two seconds must not run ahead.
  k.wall_ms_at_start = epoch_seconds_local * 1000 - static_cast<int64_t>(k.now);
}

int64_t WallClockMsAtStart() { return TheClock().wall_ms_at_start; }

}  // namespace platform::headless
