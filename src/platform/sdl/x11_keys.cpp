// The X server's own key events, for keys SDL does not know. Xlib's
// macros (None, Display ...) stay inside this file.
#include <SDL.h>
#include <SDL_syswm.h>

#if defined(GARNEL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/XF86keysym.h>
#include <X11/Xlib.h>
#endif

namespace platform::sdl {

int SwitchVtNumber(const SDL_SysWMmsg* msg, bool* down) {
#if defined(GARNEL_HAVE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return 0;
  XEvent xe = msg->msg.x11.event;
  if (xe.type != KeyPress && xe.type != KeyRelease) return 0;
  // A key that is F9 at its first level SDL reports itself, with Ctrl+Alt.
  KeySym base = XLookupKeysym(&xe.xkey, 0);
  if (base < XF86XK_Switch_VT_1 || base > XF86XK_Switch_VT_12) return 0;
  *down = xe.type == KeyPress;
  return static_cast<int>(base - XF86XK_Switch_VT_1) + 1;
#else
  (void)msg;
  (void)down;
  return 0;
#endif
}

}  // namespace platform::sdl
