// The console window on SDL: an image of the whole cell grid kept in
// memory (what the console draws lands there), shown on the window's
// surface with the caret on top, or the magnifier's stretched snapshot.
#include <algorithm>
#include <cstring>

#include "platform/cp1252.h"
#include "platform/platform.h"
#include "platform/sdl/sdl_parts.h"

namespace platform::sdl {
namespace {

// Keeps the console's picture in back_, in drawing coordinates, and copies parts of it to the
// window. Drawing calls change only back_ and widen dirty_; Update then has Present copy that
// area, shifted by the view origin, and put the caret on top. When the grid is larger than the
// window, ShowArea moves the view to follow the caret. While a snapshot exists Present does
// nothing, so the magnified picture stays until DropSnapshot. One static SdlSurface serves the
// drawing interface, the pointer origin and the window events.
SDL_Rect ToSdl(const Rect& r) { return SDL_Rect{r.x, r.y, r.w, r.h}; }

// Rectangles that only touch count as not meeting and give the default Rect.
Rect Intersect(const Rect& a, const Rect& b) {
  int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  int x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
  if (x1 <= x0 || y1 <= y0) return {};
  return {x0, y0, x1 - x0, y1 - y0};
}

// An empty side is ignored, or a cleared dirty_ would pull every union towards its own corner. The
// result is a bounding box, so it also covers any gap between the two.
Rect Union(const Rect& a, const Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  int x1 = std::max(a.Right(), b.Right()), y1 = std::max(a.Bottom(), b.Bottom());
  return {x0, y0, x1 - x0, y1 - y0};
}

class SdlSurface final : public Surface {
 public:
  Rect ScreenRect() override {
    // These values stand if SDL cannot give the bounds.
    SDL_Rect r{0, 0, 1024, 768};
    SDL_GetDisplayBounds(Display(), &r);
    return {r.x, r.y, r.w, r.h};
  }
  Rect WorkArea() override {
    SDL_Rect r{0, 0, 1024, 734};
    if (SDL_GetDisplayUsableBounds(Display(), &r) != 0) return ScreenRect();
    return {r.x, r.y, r.w, r.h};
  }
  FrameSizes Frame() override {
    // The window manager draws the frame outside the client area: the
    // limits and sizes here are of the client area.
    return {};
  }
  bool CreateFont(const FontSpec& spec) override { return font_.Open(spec); }
  FontMetrics Metrics() override { return font_.Metrics(); }

  // Once a window exists this returns true and ignores the new spec.
  bool Create(const WindowSpec& spec) override {
    if (win_) return true;
    uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN | (spec.maximized ? SDL_WINDOW_MAXIMIZED : 0);
    // Cells that do not fit the screen: the window takes the screen and
    // shows part of them.
    int w = spec.max_width > 0 ? std::min(spec.client_width, spec.max_width) : spec.client_width;
    // A limit of 0 or less means no limit.
    int h = spec.max_height > 0 ? std::min(spec.client_height, spec.max_height) : spec.client_height;
    // With a client width of 1600 and a limit of 1280, w is 1280 and the window goes to the work
    // area's corner; if all fits, the placement is left to the system.
    bool fits = w == spec.client_width && h == spec.client_height;
    Rect work = WorkArea();
    int x = fits ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : work.x;
    int y = fits ? static_cast<int>(SDL_WINDOWPOS_UNDEFINED) : work.y;
    win_ = SDL_CreateWindow(Cp1252ToUtf8(spec.title).c_str(), x, y, std::max(1, w), std::max(1, h), flags);
    if (!win_) return false;
    SDL_SetWindowMinimumSize(win_, spec.min_width, spec.min_height);
    // The maximum is never let below the minimum.
    SDL_SetWindowMaximumSize(win_, std::max(spec.max_width, spec.min_width),
                             std::max(spec.max_height, spec.min_height));
    SDL_Surface* ws = SDL_GetWindowSurface(win_);
    // back_, the cells and the snapshot share the window's pixel format, which spares a conversion
    // on each blit.
    format_ = ws ? ws->format->format : static_cast<uint32_t>(SDL_PIXELFORMAT_RGB888);
    // Sized for the whole grid, not for the window, and always 32 bits deep, as MovePixels counts
    // 4 bytes a pixel.
    back_ = SDL_CreateRGBSurfaceWithFormat(0, spec.client_width, spec.client_height, 32, format_);
    if (back_) SDL_FillRect(back_, nullptr, 0);
    Present(FullClient());
    return back_ != nullptr;
  }

  // Pointers are cleared as they are freed, so a second call does nothing.
  void Destroy() override {
    DropSnapshot();
    if (back_) SDL_FreeSurface(back_);
    back_ = nullptr;
    if (win_) SDL_DestroyWindow(win_);
    win_ = nullptr;
  }

  void SetTitle(const std::string& t) override {
    if (win_) SDL_SetWindowTitle(win_, Cp1252ToUtf8(t).c_str());
  }

  void DrawText(int x, int y, const uint8_t* chars, int n, Rgb fg, Rgb bg) override {
    if (!back_) return;
    FontMetrics m = font_.Metrics();
    for (int i = 0; i < n; ++i) {
      // Built anew for each cell, because SDL_BlitSurface writes the clipped rectangle back into
      // it.
      SDL_Rect at{x + i * m.cell_width, y, m.cell_width, m.cell_height};
      if (SDL_Surface* cell = font_.Cell(chars[i], fg, bg, format_)) SDL_BlitSurface(cell, nullptr, back_, &at);
    }
    Touch({x, y, n * m.cell_width, m.cell_height});
  }

  void FillRect(const Rect& r, Rgb c) override {
    if (!back_) return;
    SDL_Rect sr = ToSdl(r);
    SDL_FillRect(back_, &sr, SDL_MapRGB(back_->format, c.r, c.g, c.b));
    Touch(r);
  }

  // Clips the source and then the moved rectangle, so both stay inside back_. Rows moved away from
  // keep their old pixels until something draws over them.
  void MovePixels(const Rect& src, int dy) override {
    if (!back_) return;
    Rect bounds{0, 0, back_->w, back_->h};
    Rect s = Intersect(src, bounds);
    Rect d = Intersect({s.x, s.y + dy, s.w, s.h}, bounds);
    if (d.w <= 0) return;
    // For 480 rows moved by -16, d is rows 0 to 463 and first is 16.
    int first = d.y - dy;  // source row of the first destination row
    auto* pixels = static_cast<uint8_t*>(back_->pixels);
    size_t bytes = static_cast<size_t>(d.w) * 4;
    auto row = [&](int y) { return pixels + static_cast<size_t>(y) * back_->pitch + static_cast<size_t>(d.x) * 4; };
    // Moving up copies from the top and moving down from the bottom, so no row is overwritten
    // before it is read.
    if (dy < 0)
      for (int i = 0; i < d.h; ++i) std::memmove(row(d.y + i), row(first + i), bytes);
    else
      for (int i = d.h - 1; i >= 0; --i) std::memmove(row(d.y + i), row(first + i), bytes);
    Touch(Union(s, d));
  }

  // SDL reports the client area, so the borders are added around it: a left border of 4 moves x
  // back by 4.
  Rect WindowRect() override {
    if (!win_) return {};
    int x = 0, y = 0, w = 0, h = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(win_, &x, &y);
    SDL_GetWindowSize(win_, &w, &h);
    SDL_GetWindowBordersSize(win_, &top, &left, &bottom, &right);
    return {x - left, y - top, w + left + right, h + top + bottom};
  }
  // What is drawn: the whole cell grid, which the window may show only in
  // part.
  int ClientWidth() override { return back_ ? back_->w : ShownWidth(); }
  // Before back_ exists, the window's own size stands in.
  int ClientHeight() override { return back_ ? back_->h : ShownHeight(); }
  // A changed origin shifts every pixel in the window, hence the full redraw.
  void ShowArea(const Rect& r) override {
    if (!win_ || !back_) return;
    int vx = Follow(r.Right(), ShownWidth(), back_->w);
    int vy = Follow(r.Bottom(), ShownHeight(), back_->h);
    if (vx == view_x_ && vy == view_y_) return;
    view_x_ = vx;
    view_y_ = vy;
    Present(FullClient());
  }
  bool IsActive() override { return win_ && (SDL_GetWindowFlags(win_) & SDL_WINDOW_INPUT_FOCUS); }

  // Marks everything for the next Update and posts a Paint message that carries the drawing size,
  // not the window's.
  void Invalidate(bool erase) override {
    if (!win_) return;
    if (erase && back_) SDL_FillRect(back_, nullptr, 0);
    Touch(FullClient());
    PostMessage({MsgType::Paint, 0, static_cast<intptr_t>(PackPoint(ClientWidth(), ClientHeight())), 0});
  }

  void Update() override {
    if (dirty_.w <= 0) return;
    Present(dirty_);
    dirty_ = {};
  }

  // The view moves first, so that the caret is drawn where it will be seen. The old place is
  // touched too: redrawing it from back_, which never holds the caret, is what removes it.
  void ShowCaret(const Rect& r) override {
    ShowArea(r);
    if (caret_on_) Touch(caret_);
    caret_on_ = true;
    caret_ = r;
    Touch(r);
    Update();
  }
  void HideCaret() override {
    if (!caret_on_) return;
    caret_on_ = false;
    Touch(caret_);
    Update();
  }

  // Copies back_ unscaled to the top left: a larger snapshot is black beyond it, a smaller one
  // cuts it off.
  void TakeSnapshot(int w, int h) override {
    DropSnapshot();
    if (!back_) return;
    snap_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, w), std::max(1, h), 32, format_);
    if (!snap_) return;
    SDL_FillRect(snap_, nullptr, 0);
    SDL_BlitSurface(back_, nullptr, snap_, nullptr);
  }

  // Draws straight to the window and leaves back_ alone, so the normal picture can be shown again
  // later.
  void DrawSnapshot(const Rect& src, const Rect& dst) override {
    SDL_Surface* ws = win_ ? SDL_GetWindowSurface(win_) : nullptr;
    if (!snap_ || !ws) return;
    // dst is in drawing coordinates, as the window's own part of them.
    SDL_Rect s = ToSdl(src), d{dst.x - view_x_, dst.y - view_y_, dst.w, dst.h};
    if (s.w <= 0 || s.h <= 0) return;
    SDL_BlitScaled(snap_, &s, ws, &d);
    SDL_UpdateWindowSurface(win_);
  }

  // Does not redraw: the magnified picture stays on screen until the next Present.
  void DropSnapshot() override {
    if (snap_) SDL_FreeSurface(snap_);
    snap_ = nullptr;
  }

  int ViewX() const { return view_x_; }
  int ViewY() const { return view_y_; }
  // The window's own exposure and resizing: show the image again.
  void Reshow() {
    if (!win_) return;
    if (snap_) return;  // the magnified view stays until the button is up
    Present(FullClient());
  }

 private:
  // A failed lookup is negative and becomes display 0, as does having no window yet.
  int Display() { return win_ ? std::max(0, SDL_GetWindowDisplayIndex(win_)) : 0; }
  int ShownWidth() {
    int w = 0, h = 0;
    if (win_) SDL_GetWindowSize(win_, &w, &h);
    return w;
  }
  int ShownHeight() {
    int w = 0, h = 0;
    if (win_) SDL_GetWindowSize(win_, &w, &h);
    return h;
  }
  // The view's origin along one axis with a cell ending at hi in it: from
  // the start while that shows it, else just far enough.
  static int Follow(int hi, int shown, int total) {
    // With 640 shown of 1280, hi 600 gives 0 and hi 700 gives 60; hi 1400 is held at 640, so the
    // view never passes the end.
    if (shown >= total || hi <= shown) return 0;
    return std::min(hi - shown, total - shown);
  }
  Rect FullClient() { return {0, 0, ClientWidth(), ClientHeight()}; }
  void Touch(const Rect& r) { dirty_ = Union(dirty_, r); }

  // Paints in the order black, picture, caret, each over the last.
  void Present(const Rect& area) {
    if (!win_ || snap_) return;
    SDL_Surface* ws = SDL_GetWindowSurface(win_);
    if (!ws) return;
    // area is in drawing coordinates; the window shows them from the view.
    Rect shown = Intersect({area.x - view_x_, area.y - view_y_, area.w, area.h}, {0, 0, ws->w, ws->h});
    if (shown.w <= 0) return;
    SDL_Rect sr = ToSdl(shown);
    // Black remains where the window reaches beyond the picture.
    SDL_FillRect(ws, &sr, SDL_MapRGB(ws->format, 0, 0, 0));
    if (back_) {
      // Back to drawing coordinates to clip against the picture: with view_x_ 60, window x 0 reads
      // column 60 and is written at 0.
      Rect b = Intersect({shown.x + view_x_, shown.y + view_y_, shown.w, shown.h}, {0, 0, back_->w, back_->h});
      SDL_Rect br = ToSdl(b);
      SDL_Rect to{b.x - view_x_, b.y - view_y_, b.w, b.h};
      if (b.w > 0) SDL_BlitSurface(back_, &br, ws, &to);
    }
    if (caret_on_) {
      // The caret inverts what is under it.
      Rect c = Intersect({caret_.x - view_x_, caret_.y - view_y_, caret_.w, caret_.h}, shown);
      // The caret is clipped to the area just repainted; inverting pixels that still show it would
      // turn them back and erase it.
      if (c.w > 0 && SDL_LockSurface(ws) == 0) {
        for (int y = c.y; y < c.Bottom(); ++y) {
          auto* p = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(ws->pixels) + static_cast<size_t>(y) * ws->pitch);
          // Flips the low 24 bits, so black becomes white, and leaves the top byte as it was.
          for (int x = c.x; x < c.Right(); ++x) p[x] ^= 0x00FFFFFF;
        }
        SDL_UnlockSurface(ws);
      }
    }
    SDL_UpdateWindowSurfaceRects(win_, &sr, 1);
  }

  SDL_Window* win_ = nullptr;
  SDL_Surface* back_ = nullptr;
  SDL_Surface* snap_ = nullptr;
  uint32_t format_ = static_cast<uint32_t>(SDL_PIXELFORMAT_RGB888);
  CellFont font_;
  // In drawing coordinates, as is caret_; empty when nothing waits for Update.
  Rect dirty_;
  int view_x_ = 0, view_y_ = 0;  // the drawn pixel at the window's top-left
  bool caret_on_ = false;
  Rect caret_;
};

SdlSurface& TheWindow() {
  static SdlSurface s;
  return s;
}

}  // namespace

Surface* SdlWindow() { return &TheWindow(); }

void ViewOrigin(int* x, int* y) {
  *x = TheWindow().ViewX();
  *y = TheWindow().ViewY();
}

// These events can leave the window's surface stale or replaced; Present fetches it afresh on each
// call, so showing the picture again is enough.
void WindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      TheWindow().Reshow();
      break;
    default:
      break;
  }
}

}  // namespace platform::sdl
