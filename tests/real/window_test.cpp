// The console window for real: an Xvfb server started here, the grid tool
// run on it with its trace, keys typed with xdotool, the window looked at
// through Xlib (size, state, pixels) and closed as a window manager would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/sdl/sdl_parts.h"
#include "support/run.h"

#ifdef GARNEL_HAVE_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {
namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream ss(path ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(ss, dir, ':'))
    if (!dir.empty() && access((dir + "/" + name).c_str(), X_OK) == 0) return dir + "/" + name;
  return "";
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::string& out,
            const std::string& err) {
  std::vector<char*> argv, envp;
  std::vector<std::string> a = args, e = env;
  for (auto& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  for (auto& s : e) envp.push_back(s.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Waits for pid to end: its exit code, or -1 when it is still running.
int WaitExit(pid_t pid, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (std::chrono::steady_clock::now() > end) return -1;
    std::this_thread::sleep_for(10ms);
  }
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::stringstream ss(text);
  std::string l;
  while (std::getline(ss, l)) out.push_back(l);
  return out;
}

std::vector<std::string> Kind(const std::vector<std::string>& lines, const std::string& kind) {
  return testsupport::Only(lines, {kind});
}

// The installed default configuration without its video and Braille
// sections, then the test's own.
std::string Ini(const std::string& video) {
  std::string out;
  bool skip = false;
  for (const std::string& l : Lines(testsupport::ReadFile(std::string(GARNEL_SOURCE_DATA) + "/GARNEL.INI"))) {
    if (!l.empty() && l[0] == '[') skip = l.rfind("[VIDEO]", 0) == 0 || l.rfind("[BRAILLE]", 0) == 0;
    if (!skip) out += l + "\n";
  }
  return out + "[VIDEO]\n" + video;
}

TEST(RealWindow, WithoutADisplayTheProgramSaysSo) {
  std::string dir = testsupport::TempDir("nodisplay");
  std::vector<std::string> env = {"HOME=" + dir,  "XDG_CONFIG_HOME=" + dir, "PATH=/usr/bin:/bin",
                                  "LANG=C.UTF-8", "SDL_AUDIODRIVER=alsa",   "AUDIODEV=null"};
  pid_t pid = Spawn({testsupport::Bin("tavrim18")}, env, dir + "/out", dir + "/err");
  ASSERT_GT(pid, 0);
  EXPECT_EQ(WaitExit(pid, 20s), 1);
  EXPECT_NE(testsupport::ReadFile(dir + "/err").find("Nenhuma tela gráfica foi encontrada"), std::string::npos)
      << testsupport::ReadFile(dir + "/err");
}

#ifdef GARNEL_HAVE_X11

class Xvfb {
 public:
  bool Start(std::string* why) {
    std::string xvfb = FindProgram("Xvfb");
    if (xvfb.empty()) {
      *why = "Xvfb is not installed";
      return false;
    }
    dir_ = testsupport::TempDir("xvfb");
    for (int n = 40 + getpid() % 300, tries = 0; tries < 30; ++n, ++tries) {
      std::string num = std::to_string(n);
      if (fs::exists("/tmp/.X" + num + "-lock") || fs::exists("/tmp/.X11-unix/X" + num)) continue;
      pid_ = Spawn({xvfb, ":" + num, "-screen", "0", "1280x800x24", "-noreset", "-nolisten", "tcp"},
                   {"PATH=/usr/bin:/bin"}, dir_ + "/out", dir_ + "/err");
      if (pid_ <= 0) continue;
      name_ = ":" + num;
      for (int i = 0; i < 200 && !dpy_; ++i) {
        if (WaitExit(pid_, 0ms) >= 0) {  // the display was taken meanwhile
          pid_ = -1;
          break;
        }
        dpy_ = XOpenDisplay(name_.c_str());
        if (!dpy_) std::this_thread::sleep_for(25ms);
      }
      if (dpy_) return true;
      Stop();
    }
    *why = "no display number could be had";
    return false;
  }
  void Stop() {
    if (dpy_) XCloseDisplay(dpy_);
    dpy_ = nullptr;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (WaitExit(pid_, 5s) < 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
      }
    }
    pid_ = -1;
  }
  ~Xvfb() { Stop(); }
  Display* dpy() { return dpy_; }
  const std::string& name() { return name_; }

 private:
  pid_t pid_ = -1;
  Display* dpy_ = nullptr;
  std::string name_, dir_;
};

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Rgb& c) { return o << "(" << c.r << "," << c.g << "," << c.b << ")"; }

struct Shot {
  int w = 0, h = 0;
  std::vector<Rgb> px;
  Rgb at(int x, int y) const { return px[static_cast<size_t>(y * w + x)]; }
  // Whether any pixel of the rectangle has colour c.
  bool Has(int x0, int y0, int x1, int y1, Rgb c) const {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (at(x, y) == c) return true;
    return false;
  }
};

class RealWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window that went away between two requests is no failure here.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    std::string why;
    if (!x_.Start(&why)) FAIL() << why;
    if (FindProgram("xdotool").empty()) FAIL() << "xdotool is not installed";
  }
  void TearDown() override {
    if (pid_ > 0 && WaitExit(pid_, 0ms) < 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Starts the grid tool on the display and waits for its window.
  void Launch(const std::string& video, bool grid_view = false) {
    dir_ = testsupport::TempDir("window");
    std::string ini = Ini(video);
    if (grid_view) ini = std::regex_replace(ini, std::regex("MOSTRARGRADE=N"), "MOSTRARGRADE=S");
    testsupport::WriteFile(dir_ + "/config/garnel/GARNEL.INI", ini);
    trace_ = dir_ + "/trace.txt";
    std::vector<std::string> env = {"DISPLAY=" + x_.name(), "XDG_CONFIG_HOME=" + dir_ + "/config",
                                    "HOME=" + dir_,         "GARNEL_DATA_ROOT=" + std::string(GARNEL_DATA_ROOT),
                                    "GARNEL_TRACE_KEYS=1",  "SDL_AUDIODRIVER=dummy",
                                    "PATH=/usr/bin:/bin",   "LANG=C.UTF-8"};
    pid_ = Spawn({testsupport::Bin("tavrim18"), "--trace", trace_}, env, dir_ + "/out", dir_ + "/err");
    ASSERT_GT(pid_, 0);
    auto end = std::chrono::steady_clock::now() + 20s;
    while (!win_ && std::chrono::steady_clock::now() < end) {
      win_ = FindWindow();
      if (!win_) std::this_thread::sleep_for(20ms);
    }
    ASSERT_NE(win_, 0u) << "no window; stderr:\n" << testsupport::ReadFile(dir_ + "/err");
    // The first words are said once the window stands.
    ASSERT_TRUE(WaitTrace([](const std::vector<std::string>& t) { return !Kind(t, "say").empty(); }));
    // Keys typed before the window takes input are lost: F12 (which the
    // grid tool ignores) until one arrives.
    bool ready = false;
    for (int i = 0; i < 50 && !ready; ++i) {
      Keys({"F12"});
      ready = WaitTrace([](const std::vector<std::string>& t) { return !Kind(t, "keys").empty(); }, 200ms);
    }
    ASSERT_TRUE(ready) << "the window takes no keys";
    std::this_thread::sleep_for(100ms);
    skip_ = Kind(Trace(), "keys").size();
  }

  // The key queue entries since the window became ready.
  std::vector<std::string> QueuedKeys() {
    std::vector<std::string> k = Kind(Trace(), "keys");
    return std::vector<std::string>(k.begin() + static_cast<long>(std::min(skip_, k.size())), k.end());
  }

  Window FindWindow() {
    Display* d = x_.dpy();
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    Atom pid_atom = XInternAtom(d, "_NET_WM_PID", False);
    for (unsigned i = 0; i < n && !found; ++i) {
      Atom type;
      int format;
      unsigned long items, after;
      unsigned char* data = nullptr;
      if (XGetWindowProperty(d, children[i], pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                             &data) == Success &&
          data && items == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid_) {
        XWindowAttributes a;
        if (XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable) found = children[i];
      }
      if (data) XFree(data);
    }
    if (children) XFree(children);
    return found;
  }

  std::vector<std::string> Trace() { return Lines(testsupport::ReadFile(trace_)); }

  template <class F>
  bool WaitTrace(F done, std::chrono::milliseconds limit = 10s) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (done(Trace())) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  void Xdotool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {FindProgram("xdotool")};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t p = Spawn(argv, {"DISPLAY=" + x_.name(), "PATH=/usr/bin:/bin"}, dir_ + "/xdo.out", dir_ + "/xdo.err");
    ASSERT_GT(p, 0);
    ASSERT_EQ(WaitExit(p, 20s), 0) << testsupport::ReadFile(dir_ + "/xdo.err");
  }

  void Keys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"key", "--delay", "40"};
    args.insert(args.end(), keys.begin(), keys.end());
    Xdotool(args);
  }

  XWindowAttributes Attributes() {
    XWindowAttributes a{};
    XGetWindowAttributes(x_.dpy(), win_, &a);
    return a;
  }

  Shot Screenshot() {
    XSync(x_.dpy(), False);
    XWindowAttributes a = Attributes();
    Shot s;
    XImage* img = XGetImage(x_.dpy(), win_, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                            AllPlanes, ZPixmap);
    if (!img) return s;
    s.w = a.width;
    s.h = a.height;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        unsigned long p = XGetPixel(img, x, y);
        s.px.push_back({static_cast<int>((p & img->red_mask) >> 16), static_cast<int>((p & img->green_mask) >> 8),
                        static_cast<int>(p & img->blue_mask)});
      }
    XDestroyImage(img);
    return s;
  }

  // Waits for drawing to settle: two screenshots alike.
  Shot SettledShot() {
    Shot last = Screenshot();
    for (int i = 0; i < 50; ++i) {
      std::this_thread::sleep_for(60ms);
      Shot now = Screenshot();
      if (now.px == last.px) return now;
      last = now;
    }
    return last;
  }

  // Types into the line input: Enter, then the characters, which echo at
  // the top-left of the screen.
  void TypeEcho(const std::vector<std::string>& keys) {
    std::vector<std::string> all = {"Return"};
    all.insert(all.end(), keys.begin(), keys.end());
    Keys(all);
    size_t want = keys.size() + 1 + skip_;
    ASSERT_TRUE(WaitTrace([&](const std::vector<std::string>& t) { return Kind(t, "keys").size() >= want; }));
  }

  std::vector<std::string> NetState() {
    Display* d = x_.dpy();
    Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    Atom type;
    int format;
    unsigned long items, after;
    unsigned char* data = nullptr;
    std::vector<std::string> out;
    if (XGetWindowProperty(d, win_, state, 0, 64, False, XA_ATOM, &type, &format, &items, &after, &data) == Success &&
        data) {
      auto* atoms = reinterpret_cast<Atom*>(data);
      for (unsigned long i = 0; i < items; ++i) {
        char* name = XGetAtomName(d, atoms[i]);
        out.push_back(name);
        XFree(name);
      }
    }
    if (data) XFree(data);
    return out;
  }

  Xvfb x_;
  pid_t pid_ = -1;
  Window win_ = 0;
  std::string dir_, trace_;
  size_t skip_ = 0;
};

// 1280 x 800 work area: cells of 1280 / 1024 x 13 = 16 by 800 / 734 x 28 = 30.
TEST_F(RealWindowTest, OpensAtTheComputedSizeAndKeysReachTheQueue) {
  Launch("");
  XWindowAttributes a = Attributes();
  EXPECT_EQ(a.width, 80 * 16);
  EXPECT_EQ(a.height, 25 * 30);
  for (const std::string& s : NetState()) EXPECT_EQ(s.find("MAXIMIZED"), std::string::npos) << s;
  // Size limits: at most the cell grid (within the screen), at least 16 x 4 cells.
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(x_.dpy(), win_, &hints, &supplied));
  EXPECT_EQ(hints.max_width, 80 * 16);
  EXPECT_EQ(hints.max_height, 25 * 30);
  EXPECT_EQ(hints.min_width, 16 * 16);
  EXPECT_EQ(hints.min_height, 4 * 30);
  Keys({"F1", "ctrl+F1", "ctrl+Insert", "shift+Insert", "shift+F1", "ctrl+alt+a", "ctrl+alt+0", "alt+Left", "alt+x",
        "F10", "ctrl+BackSpace", "ctrl+Return", "a", "shift+a", "ccedilla", "Escape", "Tab", "ctrl+b", "End"});
  std::vector<std::string> want = {"keys 0 59",  "keys 0 94", "keys 0 255", "keys 0 254", "keys 0 59", "keys 0 30",
                                   "keys 0 129", "keys 0 75", "keys 127",   "keys 10",    "keys 97",   "keys 65",
                                   "keys 231",   "keys 27",   "keys 9",     "keys 2",     "keys 0 79"};
  EXPECT_TRUE(
      WaitTrace([&](const std::vector<std::string>& t) { return Kind(t, "keys").size() >= want.size() + skip_; }));
  std::this_thread::sleep_for(200ms);  // nothing more comes
  EXPECT_EQ(QueuedKeys(), want);
  // Ctrl+Pause is the break key: the program ends at once with 255.
  Keys({"ctrl+Pause"});
  EXPECT_EQ(WaitExit(pid_, 10s), 255);
  EXPECT_EQ(Trace().back(), "exit 255");
}

// Ctrl with \ ] [ and Shift+6, Shift+- gives the control codes; Ctrl+\ in
// the line input plays the line as telephone keys.
TEST_F(RealWindowTest, ControlCodesAndTelephoneTones) {
  Launch("");
  Keys({"ctrl+backslash", "ctrl+bracketright", "ctrl+bracketleft", "ctrl+shift+6", "ctrl+shift+minus"});
  std::vector<std::string> want = {"keys 28", "keys 29", "keys 27", "keys 30", "keys 31"};
  EXPECT_TRUE(
      WaitTrace([&](const std::vector<std::string>& t) { return Kind(t, "keys").size() >= want.size() + skip_; }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(QueuedKeys(), want);
  Keys({"Return"});
  ASSERT_TRUE(WaitTrace([](const std::vector<std::string>& t) {
    return std::find(t.begin(), t.end(), "say \"Novo valor inteiro\"") != t.end();
  }));
  Keys({"4", "0", "ctrl+backslash"});
  auto tones = [](const std::vector<std::string>& t) {
    std::vector<std::string> out;
    for (const std::string& l : Kind(t, "clip"))
      if (l.find("dtmf_") != std::string::npos) out.push_back(l);
    return out;
  };
  EXPECT_TRUE(WaitTrace([&](const std::vector<std::string>& t) { return tones(t).size() >= 2; }))
      << testsupport::ReadFile(trace_);
  EXPECT_EQ(tones(Trace()), (std::vector<std::string>{"clip dtmf_4.wav", "clip dtmf_0.wav"}));
}

// On a Brazilian keyboard AltGr types plain characters, dead keys compose,
// and digits with Ctrl give nothing (as on Windows).
TEST_F(RealWindowTest, BrazilianKeyboard) {
  std::string setxkbmap = FindProgram("setxkbmap");
  ASSERT_FALSE(setxkbmap.empty()) << "setxkbmap is not installed";
  pid_t p = Spawn({setxkbmap, "-display", x_.name(), "-model", "abnt2", "-layout", "br"}, {"PATH=/usr/bin:/bin"},
                  "/dev/null", "/dev/null");
  ASSERT_EQ(WaitExit(p, 10s), 0);
  Launch("");
  Keys({"ISO_Level3_Shift+q", "dead_acute", "a", "shift+dead_tilde", "a", "ccedilla", "ctrl+1", "alt+c", "ctrl+alt+c",
        "ISO_Level3_Shift+e", "Up"});  // AltGr+e is the degree sign here
  std::vector<std::string> want = {"keys 47", "keys 225", "keys 226", "keys 231", "keys 0 46", "keys 176", "keys 0 72"};
  EXPECT_TRUE(
      WaitTrace([&](const std::vector<std::string>& t) { return Kind(t, "keys").size() >= want.size() + skip_; }));
  std::this_thread::sleep_for(200ms);
  EXPECT_EQ(QueuedKeys(), want);
}

TEST_F(RealWindowTest, ColourTableShowsNumberZeroWhiteOnNumberOneYellow) {
  Launch("TABCORES=15,14\nCORFUNDO=1\nCORLETRA=0\n");
  TypeEcho({"8", "8"});
  Shot s = SettledShot();
  ASSERT_GT(s.w, 0) << "the window lies partly off the screen";
  const Rgb yellow{255, 255, 0}, white{255, 255, 255};
  EXPECT_EQ(s.at(16 * 40 + 8, 30 * 12 + 15), yellow);  // a blank cell mid-screen
  EXPECT_EQ(s.at(0, 29), yellow);
  EXPECT_TRUE(s.Has(0, 0, 16, 30, white));  // the first "8"
  EXPECT_TRUE(s.Has(16, 0, 32, 30, white));
  EXPECT_FALSE(s.Has(16 * 5, 30 * 5, 16 * 6, 30 * 6, white));
}

TEST_F(RealWindowTest, EmptyLetterColourIsGrey) {
  Launch("CORLETRA=\n");
  TypeEcho({"8"});
  Shot s = SettledShot();
  EXPECT_TRUE(s.Has(0, 0, 16, 30, Rgb{192, 192, 192}));
  EXPECT_FALSE(s.Has(0, 0, 16, 30, Rgb{255, 255, 255}));
  EXPECT_EQ(s.at(16 * 40, 30 * 12), (Rgb{0, 0, 0}));
}

TEST_F(RealWindowTest, MissingLetterColourIsWhite) {
  Launch("");
  TypeEcho({"8"});
  Shot s = SettledShot();
  EXPECT_TRUE(s.Has(0, 0, 16, 30, Rgb{255, 255, 255}));
}

// 27 values typed into the line input, one a line: the screen scrolls
// three times and shows values 4 to 27 on rows 1 to 24, by copying pixels
// (LENTO=S; cells of 10 x 20 keep the window clear of the screen's bottom)
// or by repainting; the two images are the same.
class RealScrollTest : public RealWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RealScrollTest, ScrolledScreenShowsTheLastLines) {
  const int cw = 10, ch = 20;
  Launch(std::string("LARGURALETRA=10\nALTURALETRA=20\nLENTO=") + GetParam() + "\n");
  // Pixels are copied only in the active window: focus it as a window
  // manager would.
  Xdotool({"windowfocus", "--sync", std::to_string(win_)});
  std::vector<std::string> keys;
  for (int v = 1; v <= 27; ++v) keys.insert(keys.end(), {"Return", std::to_string(v % 10), "Return"});
  Keys(keys);
  ASSERT_TRUE(
      WaitTrace([&](const std::vector<std::string>& t) { return Kind(t, "keys").size() >= skip_ + keys.size(); }, 30s));
  Shot s = SettledShot();
  ASSERT_EQ(s.h, 25 * ch);
  auto cell = [&](int row) {
    std::vector<Rgb> px;
    for (int y = row * ch; y < row * ch + ch; ++y)
      for (int x = 0; x < cw; ++x) px.push_back(s.at(x, y));
    return px;
  };
  for (int row = 0; row < 24; ++row) {
    EXPECT_TRUE(s.Has(0, row * ch, cw, row * ch + ch, Rgb{255, 255, 255})) << "row " << row;
    if (row + 10 < 24) {
      EXPECT_EQ(cell(row), cell(row + 10)) << "rows " << row << " and " << row + 10;
    }
    if (row + 1 < 24) {
      EXPECT_NE(cell(row), cell(row + 1)) << "rows " << row << " and " << row + 1;
    }
  }
  EXPECT_FALSE(s.Has(0, 24 * ch, cw * 79, 24 * ch + ch / 2, Rgb{255, 255, 255}));  // the cursor's row is empty
}

INSTANTIATE_TEST_SUITE_P(Lento, RealScrollTest, ::testing::Values("S", "N"));

TEST_F(RealWindowTest, CornerNoOpensMaximized) {
  Launch("CANTOTELA=NAO\n");
  std::vector<std::string> st = NetState();
  EXPECT_NE(std::find(st.begin(), st.end(), "_NET_WM_STATE_MAXIMIZED_VERT"), st.end());
  EXPECT_NE(std::find(st.begin(), st.end(), "_NET_WM_STATE_MAXIMIZED_HORZ"), st.end());
}

// The right button shows the top-left quarter twice as large (the pointer
// at the window's origin); its release brings the window back.
TEST_F(RealWindowTest, RightButtonMagnifiesAndReleaseRestores) {
  Launch("AMPLIF=2\n");
  TypeEcho({"8", "8"});
  Shot before = SettledShot();
  Xdotool({"mousemove", "--window", std::to_string(win_), "0", "0", "mousedown", "3"});
  Shot zoomed = SettledShot();
  int differ = 0, checked = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 64; ++x, ++checked) differ += !(zoomed.at(x, y) == before.at(x / 2, y / 2));
  EXPECT_LT(differ, checked / 50) << differ << " of " << checked << " pixels differ from the doubled image";
  EXPECT_FALSE(zoomed.px == before.px);
  Xdotool({"mouseup", "3"});
  Shot after = SettledShot();
  int restored = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 32; ++x) restored += after.at(x, y) == before.at(x, y);
  EXPECT_EQ(restored, 32 * 30);
}

TEST_F(RealWindowTest, AltF4ClosesTheWindow) {
  Launch("");
  Keys({"alt+F4"});
  EXPECT_EQ(WaitExit(pid_, 10s), 0);
  EXPECT_EQ(Trace().back(), "exit 0");
}

// While the program waits for a key, the focused window shows the caret:
// a bar two pixels high on the cursor cell's baseline, inverting it.
TEST_F(RealWindowTest, FocusShowsTheCaretAndLosingItRemovesIt) {
  Launch("");
  auto bar = [&](const Shot& s) {
    int white = 0;
    for (int y = 0; y < 30; ++y) white += s.at(8, y) == Rgb{255, 255, 255};
    return white;
  };
  XSetInputFocus(x_.dpy(), DefaultRootWindow(x_.dpy()), RevertToPointerRoot, CurrentTime);
  XSync(x_.dpy(), False);
  EXPECT_EQ(bar(SettledShot()), 0);
  Xdotool({"windowfocus", "--sync", std::to_string(win_)});
  EXPECT_EQ(bar(SettledShot()), 2);
  XSetInputFocus(x_.dpy(), DefaultRootWindow(x_.dpy()), RevertToPointerRoot, CurrentTime);
  XSync(x_.dpy(), False);
  EXPECT_EQ(bar(SettledShot()), 0);
}

// The clipboard holds UTF-8 on the display and code page 1252 here.
TEST_F(RealWindowTest, ClipboardTextRoundTrips) {
  setenv("DISPLAY", x_.name().c_str(), 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  platform::Clipboard* clip = platform::sdl::SdlClipboard();
  const std::string text = "a\xE7\xE3o \x80 5";  // "ação € 5"
  ASSERT_TRUE(clip->Put(text));
  char* utf8 = SDL_GetClipboardText();
  EXPECT_STREQ(utf8, "ação € 5");
  SDL_free(utf8);
  std::string back;
  bool has = false;
  ASSERT_TRUE(clip->Get(&back, &has));
  EXPECT_TRUE(has);
  EXPECT_EQ(back, text);
  // A character the code page lacks is dropped.
  SDL_SetClipboardText("x\u2192y");
  ASSERT_TRUE(clip->Get(&back, &has));
  EXPECT_EQ(back, "xy");
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST_F(RealWindowTest, CloseRequestEndsTheProgram) {
  Launch("");
  Display* d = x_.dpy();
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = win_;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, win_, False, NoEventMask, &e);
  XFlush(d);
  EXPECT_EQ(WaitExit(pid_, 10s), 0);
  EXPECT_EQ(Trace().back(), "exit 0");
}

// Ctrl+Alt+F9, F11 and F12 (screen review, Braille mode) switch virtual
// terminals on many desktops. Each comes through its second chord
// (Ctrl+Shift) and through the key that carries XF86Switch_VT_n when the
// server keeps no action for it.
TEST_F(RealWindowTest, CtrlAltFKeysThroughTheSecondChordAndSwitchVtKeys) {
  Launch("");
  // The server's keymap, with the switch keysyms on keys of their own and
  // no server action on them.
  std::string xkbcomp = FindProgram("xkbcomp");
  ASSERT_FALSE(xkbcomp.empty()) << "xkbcomp is not installed";
  std::string map = dir_ + "/keymap.xkb";
  pid_t p = Spawn({xkbcomp, "-xkb", x_.name(), map}, {"PATH=/usr/bin:/bin"}, "/dev/null", dir_ + "/xkb.err");
  ASSERT_EQ(WaitExit(p, 10s), 0) << testsupport::ReadFile(dir_ + "/xkb.err");
  std::string text = testsupport::ReadFile(map);
  text = std::regex_replace(text, std::regex(R"(action= SwitchScreen\([^)]*\);)"), "action= NoAction();");
  text = std::regex_replace(text, std::regex(R"(F(\d+), XF86Switch_VT_\d+ \])"), "F$1, F$1 ]");
  for (auto [key, sym] : {std::pair<const char*, const char*>{"FK13", "XF86Switch_VT_9"},
                          {"FK14", "XF86Switch_VT_11"},
                          {"FK15", "XF86Switch_VT_12"}})
    text = std::regex_replace(text, std::regex(std::string("key <") + key + R"(> \{[^}]*\};)"),
                              std::string("key <") + key + "> { [ " + sym + " ] };");
  testsupport::WriteFile(map, text);
  p = Spawn({xkbcomp, "-w0", map, x_.name()}, {"PATH=/usr/bin:/bin"}, "/dev/null", dir_ + "/xkb.err");
  ASSERT_EQ(WaitExit(p, 10s), 0) << testsupport::ReadFile(dir_ + "/xkb.err");

  // Braille mode: on (two tones), off (one), by each way.
  auto tones = [&] { return Kind(Trace(), "tone"); };
  std::vector<std::string> on_off = {"tone 800", "tone off", "tone 1600", "tone off", "tone 100", "tone off"};
  // Each after the tones of the one before: a mode change plays its tones
  // inside the key's own handling.
  auto press = [&](const char* key, size_t tones_after) {
    Keys({key});
    ASSERT_TRUE(WaitTrace([&](const std::vector<std::string>&) { return tones().size() >= tones_after; }))
        << key << ": " << tones().size();
  };
  press("ctrl+shift+F11", 4);
  press("ctrl+shift+F12", 6);
  EXPECT_EQ(tones(), on_off);
  press("XF86Switch_VT_11", 10);
  press("XF86Switch_VT_12", 12);
  std::vector<std::string> twice = on_off;
  twice.insert(twice.end(), on_off.begin(), on_off.end());
  EXPECT_EQ(tones(), twice);

  // The screen review's key in the line input: Alt held, so not Ctrl+F9
  // (which would end the line); it buzzes while the review is not there.
  Keys({"Return"});
  ASSERT_TRUE(WaitTrace([](const std::vector<std::string>& t) {
    return std::find(t.begin(), t.end(), "say \"Novo valor inteiro\"") != t.end();
  }));
  Keys({"ctrl+shift+F9", "XF86Switch_VT_9"});
  EXPECT_TRUE(WaitTrace([](const std::vector<std::string>& t) { return Kind(t, "buzz").size() >= 2; }))
      << testsupport::ReadFile(trace_);
}

// Letters of any size draw text. When 80 x 25 cells do not fit the screen
// (1280 x 800 here), the window takes the screen and the part shown follows
// the cursor: the line being typed, at the bottom of the screen, is seen.
class LargeLettersTest : public RealWindowTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(LargeLettersTest, DrawTheCursorsLine) {
  auto [cw, ch] = GetParam();
  Launch("LARGURALETRA=" + std::to_string(cw) + "\nALTURALETRA=" + std::to_string(ch) + "\n");
  // 24 values listed one a line move the cursor to the bottom row; then
  // one more is typed there.
  std::vector<std::string> keys;
  for (int v = 1; v <= 24; ++v) keys.insert(keys.end(), {"Return", std::to_string(v % 10), "Return"});
  keys.insert(keys.end(), {"Return", "7"});
  Keys(keys);
  ASSERT_TRUE(
      WaitTrace([&](const std::vector<std::string>& t) { return Kind(t, "keys").size() >= skip_ + keys.size(); }, 30s));
  Shot s = SettledShot();
  ASSERT_GT(s.w, 0) << "the window lies partly off the screen";
  EXPECT_LE(s.w, 1280);
  EXPECT_LE(s.h, 800);
  // The typed 7 shows in white in the first cell of the cursor's row, which
  // is the bottom row of the window.
  int bottom = s.h - ch;
  EXPECT_TRUE(s.Has(0, bottom, cw, s.h, Rgb{255, 255, 255})) << "no letter on the cursor's line";
  // The first column holds the earlier values too.
  EXPECT_TRUE(s.Has(0, bottom - ch, cw, bottom, Rgb{255, 255, 255})) << "no letter above the cursor's line";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeLettersTest,
                         ::testing::Values(std::pair<int, int>{20, 40}, std::pair<int, int>{32, 60}),
                         [](const auto& info) {
                           return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

// The grid view draws the table with the current cell in reverse video
// (white on black becomes black on white), and the reverse follows the
// cursor.
TEST_F(RealWindowTest, GridViewShowsTheCurrentCellInReverse) {
  const int cw = 10, ch = 20;
  Launch("LARGURALETRA=10\nALTURALETRA=20\n", true);
  // The slot of row r, column c: 7 cells after a label of 4, from screen
  // row 3. Its last cell holds the caret: the cursor waits on the cell.
  auto slot_is_white = [&](const Shot& s, int r, int c) {
    int x0 = (4 + (c - 1) * 7) * cw, y0 = (2 + r - 1) * ch;
    for (int y = y0; y < y0 + ch; ++y)
      for (int x = x0; x < x0 + 6 * cw; ++x)
        if (!(s.at(x, y) == Rgb{255, 255, 255})) return false;
    return true;
  };
  auto has_white = [&](const Shot& s, int r, int c) {
    int x0 = (4 + (c - 1) * 7) * cw, y0 = (2 + r - 1) * ch;
    return s.Has(x0, y0, x0 + 7 * cw, y0 + ch, Rgb{255, 255, 255});
  };
  Shot s = SettledShot();
  EXPECT_TRUE(slot_is_white(s, 1, 1));
  EXPECT_FALSE(has_white(s, 1, 2));
  EXPECT_FALSE(has_white(s, 2, 1));
  // The column numbers across: white text in row 2.
  EXPECT_TRUE(s.Has(0, ch, 80 * cw, 2 * ch, Rgb{255, 255, 255}));
  Keys({"Right", "Down"});
  ASSERT_TRUE(WaitTrace([&](const std::vector<std::string>& t) { return Kind(t, "keys").size() >= skip_ + 2; }));
  s = SettledShot();
  EXPECT_TRUE(slot_is_white(s, 2, 2));
  EXPECT_FALSE(has_white(s, 1, 1));
}

#endif  // GARNEL_HAVE_X11

}  // namespace
