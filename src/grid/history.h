// What undo takes back: the changes made to each grid, newest last.
#pragma once
#include <array>
#include <cstdint>
#include <deque>

namespace tavrim18 {

enum class Change { Entered, Erased, Cleared };

struct Undoable {
  Change kind;
  int cell = 0;                     // 1-50; unused for a cleared grid
  std::array<int32_t, 50> before{};  // the cell's old value first, or the whole grid
};

// One grid's changes; the oldest goes when it is full.
class History {
 public:
  static constexpr size_t kDepth = 100;
  void Push(Undoable u) {
    if (changes_.size() == kDepth) changes_.pop_front();
    changes_.push_back(u);
  }
  bool Empty() const { return changes_.empty(); }
  Undoable Pop() {
    Undoable u = changes_.back();
    changes_.pop_back();
    return u;
  }
  void Clear() { changes_.clear(); }

 private:
  std::deque<Undoable> changes_;
};

}  // namespace tavrim18
