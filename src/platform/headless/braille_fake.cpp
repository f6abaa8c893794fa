/*
 * One static object plays the display, and the script's functions change it directly. Its keys and
 * its attachment reach the program as BrailleKey messages, posted only once it has been opened.
 */
#include "platform/headless/braille_fake.h"

#include "platform/platform.h"
#include "platform/trace.h"

namespace platform::headless {
namespace {

class FakeBraille final : public BrailleDisplay {
 public:
  int Cells() override { return cells; }
  void Write(const std::string& cp1252, int cursor, int mark_from, int mark_to) override {
    std::string text = cp1252.substr(0, static_cast<size_t>(cells));
    // Blanks after the cut are dropped: with 4 cells, "ab  cd" becomes "ab  " and then "ab". An
    // all-blank line becomes empty.
    size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    std::string line = "braille " + TraceString(text) + " " + std::to_string(cursor);
    if (mark_from > 0 && mark_to >= mark_from)
      line += " selected " + std::to_string(mark_from) + "-" + std::to_string(mark_to);
    // A display keeps what it shows: only a change is an event.
    if (line == shown) return;
    shown = line;
    TraceLine(line);
  }
  std::string Name() override { return "headless"; }
  void Close() override { opened = false; }

  int cells = 0;
  bool opened = false;
  std::string shown;
};

FakeBraille fake;

}  // namespace

BrailleDisplay* OpenFakeBraille() {
  fake.opened = true;
  return &fake;
}

// Assigning in place keeps pointers already handed out valid, though the display counts as closed
// until opened again.
void ResetFakeBraille() { fake = FakeBraille{}; }

void AttachFakeBraille(int cells) {
  fake.cells = cells;
  // Forgetting the last line lets the next Write be traced even if its text is unchanged.
  fake.shown.clear();
  if (fake.opened) PostMessage({MsgType::BrailleKey, kBrailleAttached, cells, 0});
}

void FakeBrailleKey(BrailleKeyKind kind, intptr_t arg) {
  // A program that did not take the display hears nothing of it.
  if (fake.opened && fake.cells > 0) PostMessage({MsgType::BrailleKey, kind, arg, 0});
}

}  // namespace platform::headless
