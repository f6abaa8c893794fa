// The window that shows the console screen. The console decides what to
// draw and where (cells, runs, colours, scrolling, magnifier); a surface
// only puts pixels on the screen. Coordinates are client pixels.
#pragma once
#include <cstdint>
#include <string>

namespace platform {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  int Right() const { return x + w; }
  int Bottom() const { return y + h; }
  bool operator==(const Rect&) const = default;
};

struct FontSpec {
  std::string face;  // code page 1252
  int width = 0;     // pixels; 0: the face's own width at that height
  int height = 0;    // pixels
  int weight = 400;  // 400 normal, 700 bold
};

struct FontMetrics {
  int cell_width = 8;    // average character width
  int cell_height = 16;  // height plus external leading
  int ascent = 13;
  int overhang = 0;
};

struct WindowSpec {
  std::string title;  // code page 1252
  int client_width = 0, client_height = 0;
  bool maximized = false;
  // Size limits of the client area (the frame comes on top).
  int min_width = 0, min_height = 0, max_width = 0, max_height = 0;
};

// What the platform adds around the client area.
struct FrameSizes {
  int frame_width = 0, frame_height = 0, caption = 0;
};

class Surface {
 public:
  virtual ~Surface() = default;
  // The screen, and the work area (the screen minus the task bar).
  virtual Rect ScreenRect() = 0;
  virtual Rect WorkArea() = 0;
  virtual FrameSizes Frame() = 0;
  // false: the face could not be had and the stock fixed font is in use.
  virtual bool CreateFont(const FontSpec& spec) = 0;
  virtual FontMetrics Metrics() = 0;
  // Creates and shows the window.
  virtual bool Create(const WindowSpec& spec) = 0;
  virtual void Destroy() = 0;
  virtual void SetTitle(const std::string& cp1252) = 0;
  // n characters in one cell each, with an opaque background.
  virtual void DrawText(int x, int y, const uint8_t* chars, int n, Rgb fg, Rgb bg) = 0;
  virtual void FillRect(const Rect& r, Rgb colour) = 0;
  // Moves the pixels of src by dy (negative: up).
  virtual void MovePixels(const Rect& src, int dy) = 0;
  // The window on the screen, frame included.
  virtual Rect WindowRect() = 0;
  virtual int ClientWidth() = 0;
  virtual int ClientHeight() = 0;
  virtual bool IsActive() = 0;
  // A paint request for the whole client area comes later as a message.
  virtual void Invalidate(bool erase) = 0;
  // What was drawn shows now.
  virtual void Update() = 0;
  // A window smaller than what is drawn shows the part around r (the
  // cursor's cell), so that the line being typed is in view.
  virtual void ShowArea(const Rect& r) { (void)r; }
  virtual void ShowCaret(const Rect& r) = 0;
  // The display's own bell, where it has one.
  virtual void Bell() {}
  virtual void HideCaret() = 0;
  // The magnifier: a copy of the client area, shown stretched.
  virtual void TakeSnapshot(int w, int h) = 0;
  virtual void DrawSnapshot(const Rect& src, const Rect& dst) = 0;
  virtual void DropSnapshot() = 0;
};

Surface& Window();
void SetWindow(Surface* s);

// A Paint message carries its update rectangle: wparam = left | top << 16,
// lparam = right | bottom << 16.
inline uint32_t PackPoint(int x, int y) {
  return static_cast<uint32_t>(x & 0xFFFF) | static_cast<uint32_t>(y & 0xFFFF) << 16;
}

}  // namespace platform
