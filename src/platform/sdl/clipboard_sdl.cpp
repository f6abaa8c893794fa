// The SDL clipboard (UTF-8 there, code page 1252 here) and message box.
#include "platform/cp1252.h"
#include "platform/sdl/sdl_parts.h"

namespace platform::sdl {
namespace {

// Converts text between code page 1252 and UTF-8 at each SDL call, for the clipboard and for an
// error box; both objects are function-local statics that callers must not delete.
class SdlClip final : public Clipboard {
 public:
  bool Put(const std::string& cp1252) override { return SDL_SetClipboardText(Cp1252ToUtf8(cp1252).c_str()) == 0; }
  bool Get(std::string* cp1252, bool* has_text) override {
    *has_text = SDL_HasClipboardText() == SDL_TRUE;
    cp1252->clear();
    // An empty clipboard is a success with an empty string; false means only that fetching the
    // text failed.
    if (!*has_text) return true;
    char* text = SDL_GetClipboardText();
    if (!text) return false;
    *cp1252 = Utf8ToCp1252(text);
    // SDL hands over its own copy, freed once converted.
    SDL_free(text);
    return true;
  }
};

class SdlBox final : public MessageBoxer {
 public:
  void Show(const std::string& title, const std::string& text) override {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, Cp1252ToUtf8(title).c_str(), Cp1252ToUtf8(text).c_str(),
                             SDL_GetKeyboardFocus());
  }
};

}  // namespace

Clipboard* SdlClipboard() {
  static SdlClip c;
  return &c;
}

MessageBoxer* SdlMessageBox() {
  static SdlBox b;
  return &b;
}

}  // namespace platform::sdl
