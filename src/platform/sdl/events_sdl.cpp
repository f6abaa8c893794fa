// SDL input as the window messages the console expects: key down (system
// key down with Alt or F10), character, key up, with Windows virtual-key
// codes; right button and pointer; focus and close.
#include "platform/cp1252.h"
#include "platform/keys.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_parts.h"
#include "platform/surface.h"

namespace platform::sdl {
namespace {

constexpr uint32_t VK_CLEAR = 0x0C, VK_NUMPAD0 = 0x60, VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D,
                   VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F;

// Set by a key down whose text must not become characters (Alt held).
bool drop_text = false;
uint32_t text_mods = 0;

uint32_t Mods(uint16_t mod) {
  uint32_t m = 0;
  if (mod & KMOD_CTRL) m |= ModCtrl;
  if (mod & KMOD_ALT) m |= ModAlt;
  if (mod & KMOD_SHIFT) m |= ModShift;
  if (mod & KMOD_CAPS) m |= ModCapsLock;
  return m;
}

uint32_t KeypadVk(SDL_Keycode sym, bool numlock) {
  static const uint32_t kNav[10] = {VK_INSERT, VK_END,   VK_DOWN, VK_NEXT, VK_LEFT,
                                    VK_CLEAR,  VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR};
  if (sym >= SDLK_KP_1 && sym <= SDLK_KP_9) {
    int n = static_cast<int>(sym - SDLK_KP_1) + 1;
    return numlock ? VK_NUMPAD0 + n : kNav[n];
  }
  switch (sym) {
    case SDLK_KP_0:
      return numlock ? VK_NUMPAD0 : VK_INSERT;
    case SDLK_KP_PERIOD:
      return numlock ? VK_DECIMAL : VK_DELETE;
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_KP_PLUS:
      return VK_ADD;
    case SDLK_KP_MINUS:
      return VK_SUBTRACT;
    case SDLK_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDLK_KP_DIVIDE:
      return VK_DIVIDE;
    default:
      return 0;
  }
}

}  // namespace

// The virtual key of an SDL key; 0 for keys Windows would not report.
uint32_t VirtualKey(const SDL_Keysym& k) {
  SDL_Keycode sym = k.sym;
  if (sym >= 'a' && sym <= 'z') return static_cast<uint32_t>(sym - 'a' + 'A');
  if (sym >= '0' && sym <= '9') return static_cast<uint32_t>(sym);
  if (sym >= SDLK_F1 && sym <= SDLK_F12) return VK_F1 + static_cast<uint32_t>(sym - SDLK_F1);
  if (uint32_t kp = KeypadVk(sym, k.mod & KMOD_NUM)) return kp;
  switch (sym) {
    case SDLK_RETURN:
      return VK_RETURN;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    // Ctrl+Pause is the break key on these keyboards.
    case SDLK_PAUSE:
      return (k.mod & KMOD_CTRL) ? VK_CANCEL : VK_PAUSE;
    case SDLK_CANCEL:
      return VK_CANCEL;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return VK_SHIFT;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return VK_CONTROL;
    case SDLK_LALT:
    case SDLK_RALT:
      return VK_MENU;
    case SDLK_CAPSLOCK:
      return VK_CAPITAL;
    default:
      break;
  }
  if (sym > 32 && sym < 256) {
    bool shift = false;
    int c = CodepointToCp1252(static_cast<char32_t>(sym));
    if (c > 0) return VkForChar(static_cast<unsigned char>(c), &shift);
  }
  if (sym > 0 && !(sym & SDLK_SCANCODE_MASK)) return VK_OEM_7;  // a national key
  return 0;
}

namespace {

// AltGr is the right Alt key producing a character of its own; plain Alt
// with a letter gives that letter's own text (or none).
bool IsAltGr(const SDL_KeyboardEvent& k, const SDL_Event* next) {
  if (!(k.keysym.mod & KMOD_RALT) || (k.keysym.mod & KMOD_LALT)) return false;
  if (!next || next->type != SDL_TEXTINPUT) return false;
  size_t pos = 0;
  std::string_view text(next->text.text);
  char32_t cp = NextCodepoint(text, &pos);
  SDL_Keycode sym = k.keysym.sym;
  char32_t lower = cp >= 'A' && cp <= 'Z' ? cp + 32 : cp;
  return !(sym > 0 && sym < 0x110000 && static_cast<char32_t>(sym) == lower);
}

void KeyDown(const SDL_KeyboardEvent& k, const SDL_Event* next) {
  uint32_t mods = Mods(k.keysym.mod);
  bool text_follows = next && next->type == SDL_TEXTINPUT;
  if (IsAltGr(k, next)) {
    mods &= ~ModAlt;
    drop_text = false;
  } else {
    // Text that comes with Alt is dropped, as Windows makes it a system
    // character; with Ctrl only control characters come (below).
    drop_text = text_follows && (mods & (ModAlt | ModCtrl));
  }
  text_mods = mods;
  uint32_t vk = VirtualKey(k.keysym);
  if (!vk) return;
  bool sys = IsSystemKey(vk, mods);
  PostMessage({sys ? MsgType::SysKeyDown : MsgType::KeyDown, vk, 0, mods});
  if (text_follows && !drop_text) return;
  // Keys for which SDL gives no text: Enter, Backspace, Esc, Tab, Ctrl+letter.
  int ch = ControlCharForKey(vk, mods);
  if (ch < 0 && vk == VK_SPACE && (mods & ModCtrl)) ch = ' ';
  if (ch < 0 && (mods & ModCtrl) && !(mods & ModAlt))
    ch = ControlCharForSymbol(static_cast<char32_t>(k.keysym.sym), mods & ModShift);
  if (ch >= 0) PostMessage({sys ? MsgType::SysChar : MsgType::Char, static_cast<uint32_t>(ch), 0, mods});
}

void Text(const SDL_TextInputEvent& t) {
  bool drop = drop_text;
  drop_text = false;
  if (drop) return;
  std::string cp = Utf8ToCp1252(t.text);
  for (unsigned char c : cp) PostMessage({MsgType::Char, c, 0, text_mods & ~ModAlt});
}

void KeyUp(const SDL_KeyboardEvent& k) {
  uint32_t vk = VirtualKey(k.keysym);
  if (!vk) return;
  uint32_t mods = Mods(k.keysym.mod);
  PostMessage({IsSystemKey(vk, mods) ? MsgType::SysKeyUp : MsgType::KeyUp, vk, 0, mods});
}

// A pointer dragged past the left or top edge holds at 0.
intptr_t Point(int x, int y) {
  int vx = 0, vy = 0;
  ViewOrigin(&vx, &vy);
  x = x < 0 ? 0 : x;
  y = y < 0 ? 0 : y;
  return static_cast<intptr_t>(PackPoint(x + vx, y + vy));
}

}  // namespace

// A key whose own keysym is XF86Switch_VT_n (the X server sends it where
// Ctrl+Alt+Fn switches virtual terminals and its action is off) is that
// Ctrl+Alt+F-key; SDL knows no such key.
void SwitchVtKey(const SDL_SysWMmsg* msg) {
  bool down = false;
  int n = SwitchVtNumber(msg, &down);
  if (n < 1 || n > 12) return;
  PostMessage({down ? MsgType::KeyDown : MsgType::KeyUp, VK_F1 + static_cast<uint32_t>(n - 1), 0, ModCtrl | ModAlt});
}

void TranslateEvent(const SDL_Event& e, const SDL_Event* next) {
  switch (e.type) {
    case SDL_SYSWMEVENT:
      SwitchVtKey(e.syswm.msg);
      break;
    case SDL_KEYDOWN:
      KeyDown(e.key, next);
      break;
    case SDL_KEYUP:
      KeyUp(e.key);
      break;
    case SDL_TEXTINPUT:
      Text(e.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      PostMessage({MsgType::MouseDown, e.button.button, Point(e.button.x, e.button.y), Mods(SDL_GetModState())});
      break;
    case SDL_MOUSEBUTTONUP:
      PostMessage({MsgType::MouseUp, e.button.button, Point(e.button.x, e.button.y), Mods(SDL_GetModState())});
      break;
    case SDL_MOUSEMOTION:
      PostMessage({MsgType::MouseMove, e.motion.state, Point(e.motion.x, e.motion.y), Mods(SDL_GetModState())});
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          PostMessage({MsgType::Close, 0, 0, 0});
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          PostMessage({MsgType::FocusGained, 0, 0, 0});
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          PostMessage({MsgType::FocusLost, 0, 0, 0});
          break;
        default:
          WindowEvent(e.window);
          break;
      }
      break;
    default:
      break;
  }
}

}  // namespace platform::sdl
