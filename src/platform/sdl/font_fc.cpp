// The console font: fontconfig finds the face (asked for monospace, so a
// face that is not installed gives the closest monospace one), SDL_ttf
// draws each glyph into one cell of the size the settings ask for.
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "platform/cp1252.h"
#include "platform/dynlib.h"
#include "platform/sdl/sdl_parts.h"

namespace platform::sdl {
namespace {

// Asks fontconfig for a font file, opens it with SDL_ttf and turns characters into cell-sized
// surfaces, with both libraries loaded by name on first use. CellFont::Open picks the face,
// shrinks the point size until the glyphs fit and sets the metrics; Cell then draws with those
// metrics, so Open comes first. Drawn cells are cached by character and colours, and Open empties
// that cache because its surfaces have the old font and size.
SharedLibrary& Fontconfig() {
  static SharedLibrary lib("libfontconfig.so.1");
  return lib;
}

SharedLibrary& Ttf() {
  static SharedLibrary lib("libSDL2_ttf-2.0.so.0");
  return lib;
}

}  // namespace

// file and index are written only when this returns true.
bool FindFontFile(const std::string& face, int weight, std::string* file, int* index) {
  if (!Fontconfig().Available() || !GN_DYNAMIC(Fontconfig(), FcInit)()) return false;
  FcPattern* pat = GN_DYNAMIC(Fontconfig(), FcPatternCreate)();
  // With no face name the match rests on spacing, weight and slant alone.
  if (!face.empty())
    GN_DYNAMIC(Fontconfig(), FcPatternAddString)(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  GN_DYNAMIC(Fontconfig(), FcPatternAddInteger)(pat, FC_SPACING, FC_MONO);
  // Fontconfig has its own weight scale, so the usual 400 is converted (to 80) rather than passed
  // as it is.
  GN_DYNAMIC(Fontconfig(), FcPatternAddInteger)
  (pat, FC_WEIGHT, GN_DYNAMIC(Fontconfig(), FcWeightFromOpenType)(std::clamp(weight, 1, 1000)));
  GN_DYNAMIC(Fontconfig(), FcPatternAddInteger)(pat, FC_SLANT, FC_SLANT_ROMAN);
  // Both substitutions must come before FcFontMatch, which expects a completed pattern.
  GN_DYNAMIC(Fontconfig(), FcConfigSubstitute)(nullptr, pat, FcMatchPattern);
  GN_DYNAMIC(Fontconfig(), FcDefaultSubstitute)(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = GN_DYNAMIC(Fontconfig(), FcFontMatch)(nullptr, pat, &result);
  GN_DYNAMIC(Fontconfig(), FcPatternDestroy)(pat);
  bool ok = false;
  if (match) {
    FcChar8* path = nullptr;
    // path points into match, so it is copied before match is destroyed.
    if (GN_DYNAMIC(Fontconfig(), FcPatternGetString)(match, FC_FILE, 0, &path) == FcResultMatch && path) {
      *file = reinterpret_cast<const char*>(path);
      int i = 0;
      // The index picks one face in a collection file; a match without one means the first.
      if (GN_DYNAMIC(Fontconfig(), FcPatternGetInteger)(match, FC_INDEX, 0, &i) != FcResultMatch) i = 0;
      *index = i;
      ok = true;
    }
    GN_DYNAMIC(Fontconfig(), FcPatternDestroy)(match);
  }
  return ok;
}

// Owns the open font and every surface in cells.
struct CellFont::Impl {
  TTF_Font* font = nullptr;
  std::unordered_map<uint64_t, SDL_Surface*> cells;
};

CellFont::~CellFont() {
  Clear();
  if (impl_ && impl_->font) GN_DYNAMIC(Ttf(), TTF_CloseFont)(impl_->font);
  delete impl_;
}

// Frees surfaces that Cell has returned, so no caller may keep one across a later Cell or Open.
void CellFont::Clear() {
  if (!impl_) return;
  for (auto& [key, s] : impl_->cells) SDL_FreeSurface(s);
  impl_->cells.clear();
}

namespace {

// The size 12 is provisional: Open sets the real one.
TTF_Font* OpenFace(const std::string& face, int weight, std::string* file_out) {
  std::string file;
  int index = 0;
  if (!FindFontFile(face, weight, &file, &index)) return nullptr;
  TTF_Font* f = GN_DYNAMIC(Ttf(), TTF_OpenFontIndex)(file.c_str(), 12, index);
  if (f) *file_out = file;
  return f;
}

}  // namespace

bool CellFont::Open(const FontSpec& spec) {
  if (!Ttf().Available()) return false;
  // SDL_ttf counts its initialisations, so it is started only if it is not running yet.
  if (!GN_DYNAMIC(Ttf(), TTF_WasInit)() && GN_DYNAMIC(Ttf(), TTF_Init)() != 0) return false;
  if (!impl_) impl_ = new Impl;
  Clear();
  if (impl_->font) GN_DYNAMIC(Ttf(), TTF_CloseFont)(impl_->font);
  bool asked = true;
  // Weight 0 is "any": the normal one.
  int weight = spec.weight > 0 ? spec.weight : 400;
  impl_->font = OpenFace(Cp1252ToUtf8(spec.face), weight, &file_);
  if (!impl_->font) {
    // The stock fixed font.
    asked = false;
    impl_->font = OpenFace("monospace", 400, &file_);
  }
  // A negative size means the same size; 0 height the usual one. Cells
  // larger than any screen are not made.
  int h = std::min(400, spec.height != 0 ? std::abs(spec.height) : 16);
  int w = std::min(400, std::abs(spec.width));
  // Set before the font check so that cells have a size even without a font: height and width 0
  // give 8 by 16 with ascent 12.
  metrics_ = FontMetrics{w > 0 ? w : h / 2, h, h * 4 / 5, 0};
  if (!impl_->font) return false;
  // The largest size whose glyphs fit the cell asked for.
  int size = std::max(1, h);
  // Counts down from the cell height; a width of 0 leaves only the height as a limit.
  for (; size > 1; --size) {
    GN_DYNAMIC(Ttf(), TTF_SetFontSize)(impl_->font, size);
    int advance = 0;
    GN_DYNAMIC(Ttf(), TTF_GlyphMetrics32)(impl_->font, 'M', nullptr, nullptr, nullptr, nullptr, &advance);
    if (GN_DYNAMIC(Ttf(), TTF_FontHeight)(impl_->font) <= h && (w <= 0 || advance <= w)) break;
  }
  // Needed when the loop runs out: it ends at size 1 without having set it.
  GN_DYNAMIC(Ttf(), TTF_SetFontSize)(impl_->font, size);
  int advance = 0;
  GN_DYNAMIC(Ttf(), TTF_GlyphMetrics32)(impl_->font, 'M', nullptr, nullptr, nullptr, nullptr, &advance);
  metrics_.cell_width = w > 0 ? w : std::max(1, advance);
  metrics_.ascent = std::min(h - 2, GN_DYNAMIC(Ttf(), TTF_FontAscent)(impl_->font));
  return asked;
}

SDL_Surface* CellFont::Cell(uint8_t c, Rgb fg, Rgb bg, uint32_t format) {
  if (!impl_) impl_ = new Impl;
  // Character in bits 0-7, foreground in 8-31, background in 32-55, so different combinations
  // never share a key.
  uint64_t key = uint64_t(c) | uint64_t(fg.r) << 8 | uint64_t(fg.g) << 16 | uint64_t(fg.b) << 24 |
                 uint64_t(bg.r) << 32 | uint64_t(bg.g) << 40 | uint64_t(bg.b) << 48;
  auto it = impl_->cells.find(key);
  if (it != impl_->cells.end()) return it->second;
  // Bounds the memory used: a full cache is emptied whole, not entry by entry.
  if (impl_->cells.size() > 16384) Clear();
  SDL_Surface* cell = SDL_CreateRGBSurfaceWithFormat(0, metrics_.cell_width, metrics_.cell_height, 32, format);
  if (!cell) return nullptr;
  // The background goes first, as a glyph may be narrower than its cell, and a space has no glyph
  // drawn.
  SDL_FillRect(cell, nullptr, SDL_MapRGB(cell->format, bg.r, bg.g, bg.b));
  if (impl_->font && c != ' ') {
    SDL_Color f{fg.r, fg.g, fg.b, 255}, b{bg.r, bg.g, bg.b, 255};
    if (SDL_Surface* g = GN_DYNAMIC(Ttf(), TTF_RenderGlyph32_Shaded)(impl_->font, Cp1252ToCodepoint(c), f, b)) {
      // Centres the glyph: 6 pixels in a cell of 8 start at x 1. A wider one starts left of the
      // cell and is clipped on both sides.
      SDL_Rect at{(metrics_.cell_width - g->w) / 2, 0, g->w, g->h};
      SDL_BlitSurface(g, nullptr, cell, &at);
      SDL_FreeSurface(g);
    }
  }
  impl_->cells[key] = cell;
  return cell;
}

}  // namespace platform::sdl
