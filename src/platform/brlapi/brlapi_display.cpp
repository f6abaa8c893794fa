#include "platform/brlapi/brlapi_display.h"

#include <brlapi.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/cp1252.h"
#include "platform/dynlib.h"
#include "platform/keys.h"
#include "platform/platform.h"

namespace platform::brl {
namespace {

SharedLibrary lib("libbrlapi.so.0.8");

#define BRL(fn) GN_DYNAMIC(lib, fn)

// A local BRLTTY listens on a socket in BRLAPI_SOCKETPATH: when the one
// the settings name is not there, nothing is loaded or tried.
bool MayAnswer() {
  const char* host = std::getenv("BRLAPI_HOST");
  std::string h = host && *host ? host : ":0";
  if (h[0] != ':') return true;  // another machine: only connecting tells
  std::string path = std::string(BRLAPI_SOCKETPATH) + "/" + h.substr(1);
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// Errors met on the connection end it, never the program (the library's
// own handler aborts).
void BRLAPI_STDCALL IgnoreException(int, brlapi_packetType_t, const void*, size_t) {}

// Keysyms of the keys a display's keyboard has beside its dots.
uint32_t VkOfKeysym(uint64_t sym) {
  switch (sym) {
    case BRLAPI_KEY_SYM_BACKSPACE:
      return VK_BACK;
    case BRLAPI_KEY_SYM_TAB:
      return VK_TAB;
    case BRLAPI_KEY_SYM_LINEFEED:
      return VK_RETURN;
    case BRLAPI_KEY_SYM_ESCAPE:
      return VK_ESCAPE;
    case BRLAPI_KEY_SYM_HOME:
      return VK_HOME;
    case BRLAPI_KEY_SYM_LEFT:
      return VK_LEFT;
    case BRLAPI_KEY_SYM_UP:
      return VK_UP;
    case BRLAPI_KEY_SYM_RIGHT:
      return VK_RIGHT;
    case BRLAPI_KEY_SYM_DOWN:
      return VK_DOWN;
    case BRLAPI_KEY_SYM_PAGE_UP:
      return VK_PRIOR;
    case BRLAPI_KEY_SYM_PAGE_DOWN:
      return VK_NEXT;
    case BRLAPI_KEY_SYM_END:
      return VK_END;
    case BRLAPI_KEY_SYM_INSERT:
      return VK_INSERT;
    case BRLAPI_KEY_SYM_DELETE:
      return VK_DELETE;
    case 0x20:
      return VK_SPACE;
    default:
      if (sym >= BRLAPI_KEY_SYM_FUNCTION && sym < BRLAPI_KEY_SYM_FUNCTION + 12)
        return static_cast<uint32_t>(VK_F1 + (sym - BRLAPI_KEY_SYM_FUNCTION));
      return 0;
  }
}

// A BrlAPI key code as the key of the display it is; false for the ones
// the program has no use for.
bool Translate(brlapi_keyCode_t code, BrailleKeyKind* kind, intptr_t* arg) {
  *arg = 0;
  brlapi_keyCode_t value = code & BRLAPI_KEY_CODE_MASK;
  if ((code & BRLAPI_KEY_TYPE_MASK) == BRLAPI_KEY_TYPE_SYM) {
    // A character, as a Latin-1 or a Unicode keysym: what the display's
    // keyboard typed where BRLTTY turns the dots into text itself.
    uint32_t cp = 0;
    if (value >= 0x21 && value <= 0xFF && value != 0x7F)
      cp = static_cast<uint32_t>(value);
    else if ((value & 0xFF000000u) == BRLAPI_KEY_SYM_UNICODE)
      cp = static_cast<uint32_t>(value & 0xFFFFFF);
    if (cp) {
      std::string utf8;
      if (cp < 0x80) {
        utf8 = static_cast<char>(cp);
      } else if (cp < 0x800) {
        utf8 = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
      } else if (cp < 0x10000) {
        utf8 = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                static_cast<char>(0x80 | (cp & 0x3F))};
      }
      // One the code page lacks is no key of this program's.
      std::string one = Utf8ToCp1252(utf8);
      *kind = kBrailleChar;
      *arg = one.size() == 1 && Cp1252ToUtf8(one) == utf8 ? static_cast<unsigned char>(one[0]) : 0;
      return *arg != 0;
    }
    uint32_t vk = VkOfKeysym(value);
    *kind = kBrailleKey;
    *arg = vk;
    return vk != 0;
  }
  brlapi_keyCode_t block = value & BRLAPI_KEY_CMD_BLK_MASK;
  auto argument = static_cast<intptr_t>(value & BRLAPI_KEY_CMD_ARG_MASK);
  if (block == BRLAPI_KEY_CMD_ROUTE) {
    *kind = kBrailleRoute;
    *arg = argument;
    return true;
  }
  if (block == BRLAPI_KEY_CMD_PASSDOTS) {
    *kind = kBrailleDots;
    *arg = (argument & 0xFF) | ((argument & BRLAPI_DOTC) ? kDotSpace : 0);
    return true;
  }
  switch (value) {
    case BRLAPI_KEY_CMD_FWINLT:
    case BRLAPI_KEY_CMD_FWINLTSKIP:
    case BRLAPI_KEY_CMD_HWINLT:
    case BRLAPI_KEY_CMD_CHRLT:
    case BRLAPI_KEY_CMD_LNBEG:
      *kind = kBraillePanLeft;
      return true;
    case BRLAPI_KEY_CMD_FWINRT:
    case BRLAPI_KEY_CMD_FWINRTSKIP:
    case BRLAPI_KEY_CMD_HWINRT:
    case BRLAPI_KEY_CMD_CHRRT:
    case BRLAPI_KEY_CMD_LNEND:
      *kind = kBraillePanRight;
      return true;
    case BRLAPI_KEY_CMD_LNUP:
    case BRLAPI_KEY_CMD_PRDIFLN:
      *kind = kBrailleLineUp;
      return true;
    case BRLAPI_KEY_CMD_LNDN:
    case BRLAPI_KEY_CMD_NXDIFLN:
      *kind = kBrailleLineDown;
      return true;
    case BRLAPI_KEY_CMD_HOME:
    case BRLAPI_KEY_CMD_RETURN:
      *kind = kBrailleHome;
      return true;
    default:
      return false;
  }
}

class BrlapiDisplay final : public BrailleDisplay {
 public:
  bool Open() {
    gone_ = false;
    BRL(brlapi_setExceptionHandler)(IgnoreException);
    // The connection settings as BrlAPI reads them: BRLAPI_HOST, BRLAPI_AUTH.
    fd_ = BRL(brlapi_openConnection)(nullptr, nullptr);
    if (fd_ < 0) return false;
    // Programs the user launches must not hold the display after we end.
    ::fcntl(fd_, F_SETFD, ::fcntl(fd_, F_GETFD) | FD_CLOEXEC);
    // The terminal's own tty as BrlAPI finds it (WINDOWID, CONTROLVT, the
    // process's virtual terminal); the window, and a terminal it cannot
    // place (a remote login, a multiplexer), the way screen readers do: the
    // root of the graphical session's path (WINDOWPATH, XDG_VTNR).
    int taken = InTerminal() ? BRL(brlapi_enterTtyMode)(BRLAPI_TTY_DEFAULT, nullptr) : -1;
    if (taken < 0) taken = BRL(brlapi_enterTtyModeWithPath)(nullptr, 0, nullptr);
    unsigned int x = 0, y = 0;
    if (taken < 0 || BRL(brlapi_getDisplaySize)(&x, &y) < 0 || x == 0) {
      BRL(brlapi_closeConnection)();
      fd_ = -1;
      return false;
    }
    cells_ = static_cast<int>(x);
    // Dots typed on the display come as dots: the program's own Braille
    // table reads them, as it reads the six-key chords.
    brlapi_param_retainDots_t retain = 1;
    BRL(brlapi_setParameter)(BRLAPI_PARAM_RETAIN_DOTS, 0, BRLAPI_PARAMF_LOCAL, &retain, sizeof retain);
    char driver[64] = "", model[64] = "";
    BRL(brlapi_getDriverName)(driver, sizeof driver);
    BRL(brlapi_getModelIdentifier)(model, sizeof model);
    name_ = driver;
    if (*model) name_ += std::string(name_.empty() ? "" : " ") + model;
    if (::pipe2(stop_, O_CLOEXEC) != 0) stop_[0] = stop_[1] = -1;
    reader_ = std::thread([this] { ReadKeys(); });
    return true;
  }

  int Cells() override { return gone_ ? 0 : cells_; }

  void Write(const std::string& cp1252, int cursor, int mark_from, int mark_to) override {
    if (fd_ < 0 || gone_) return;
    std::string text = cp1252.substr(0, static_cast<size_t>(cells_));
    text.resize(static_cast<size_t>(cells_), ' ');
    for (char& c : text)
      if (static_cast<unsigned char>(c) < 32) c = ' ';
    std::string utf8 = Cp1252ToUtf8(text);
    std::vector<unsigned char> marks(static_cast<size_t>(cells_), 0);
    for (int i = mark_from; i >= 1 && i <= mark_to && i <= cells_; ++i) marks[i - 1] = BRLAPI_DOT7 | BRLAPI_DOT8;
    brlapi_writeArguments_t w = BRLAPI_WRITEARGUMENTS_INITIALIZER;
    w.regionBegin = 1;
    w.regionSize = cells_;
    w.text = utf8.c_str();
    w.textSize = static_cast<int>(utf8.size());
    w.orMask = marks.data();
    w.cursor = cursor > 0 && cursor <= cells_ ? cursor : BRLAPI_CURSOR_OFF;
    w.charset = "UTF-8";
    if (BRL(brlapi_write)(&w) < 0) gone_ = true;
  }

  std::string Name() override { return name_; }

  void Close() override {
    if (fd_ < 0) return;
    if (stop_[1] >= 0) {
      char b = 0;
      [[maybe_unused]] ssize_t n = ::write(stop_[1], &b, 1);
    }
    if (reader_.joinable()) reader_.join();
    BRL(brlapi_leaveTtyMode)();
    BRL(brlapi_closeConnection)();
    for (int& f : stop_) {
      if (f >= 0) ::close(f);
      f = -1;
    }
    fd_ = -1;
  }

 private:
  // Its own thread: keys only become messages for the main thread.
  void ReadKeys() {
    pollfd p[2] = {{fd_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    while (!gone_) {
      int n = ::poll(p, stop_[0] >= 0 ? 2 : 1, -1);
      if (n < 0) continue;
      if (p[1].revents) return;
      if (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) break;
      brlapi_keyCode_t code;
      int got;
      while ((got = BRL(brlapi_readKey)(0, &code)) > 0) {
        BrailleKeyKind kind;
        intptr_t arg;
        if (Translate(code, &kind, &arg)) PostMessage({MsgType::BrailleKey, kind, arg, 0});
      }
      if (got < 0) break;
    }
    gone_ = true;
  }

  int fd_ = -1;
  int cells_ = 0;
  std::string name_;
  std::atomic<bool> gone_{false};
  int stop_[2] = {-1, -1};
  std::thread reader_;
};

}  // namespace

BrailleDisplay* OpenDisplay() {
  if (!MayAnswer() || !lib.Available()) return nullptr;
  static BrlapiDisplay display;
  if (!display.Open()) return nullptr;
  return &display;
}

}  // namespace platform::brl
