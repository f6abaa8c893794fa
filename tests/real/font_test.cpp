// The console font: the face looked up with fontconfig, asked for a
// monospace one, and the cells SDL_ttf draws into.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/cp1252.h"
#include "platform/sdl/sdl_parts.h"

namespace {
using platform::sdl::CellFont;
using platform::sdl::FindFontFile;

// Leaves the folders out, whose names could also contain "Mono". Without a slash, npos + 1 is 0
// and the whole path is returned.
std::string Base(const std::string& path) { return path.substr(path.rfind('/') + 1); }

TEST(ConsoleFont, MissingFaceFallsBackToAMonospaceOne) {
  std::string file;
  // Starts at a value no face has, so the check for 0 proves that the lookup set it.
  int index = -1;
  ASSERT_TRUE(FindFontFile("Lucida Console", 700, &file, &index));
  EXPECT_NE(Base(file).find("Mono"), std::string::npos) << file;
  EXPECT_NE(Base(file).find("Bold"), std::string::npos) << file;
  EXPECT_EQ(index, 0);
  // The same name at weight 400 must give another file: the weight asked for survives the
  // fallback.
  ASSERT_TRUE(FindFontFile("Lucida Console", 400, &file, &index));
  EXPECT_EQ(Base(file).find("Bold"), std::string::npos) << file;
  EXPECT_NE(Base(file).find("Mono"), std::string::npos) << file;
}

TEST(ConsoleFont, CellsHaveTheSizeAsked) {
  CellFont font;
  ASSERT_TRUE(font.Open({"DejaVu Sans Mono", 16, 30, 700}));
  platform::FontMetrics m = font.Metrics();
  EXPECT_EQ(m.cell_width, 16);
  EXPECT_EQ(m.cell_height, 30);
  EXPECT_GT(m.ascent, 15);
  EXPECT_LT(m.ascent, 30);
  // No width asked: the face's own advance at that height.
  ASSERT_TRUE(font.Open({"DejaVu Sans Mono", 0, 19, 400}));
  // Opening again on the same object replaces the earlier metrics, 30 high before.
  EXPECT_EQ(font.Metrics().cell_height, 19);
  EXPECT_GE(font.Metrics().cell_width, 9);
  EXPECT_LE(font.Metrics().cell_width, 11);
}

// Reads pixels as 32-bit values, so the surface must have four bytes a pixel. Rows are stepped by
// pitch, since they may be padded beyond their width.
int Count(SDL_Surface* s, uint8_t r, uint8_t g, uint8_t b) {
  int n = 0;
  Uint32 want = SDL_MapRGB(s->format, r, g, b);
  for (int y = 0; y < s->h; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x) n += row[x] == want;
  }
  return n;
}

TEST(ConsoleFont, GlyphsInTheirColoursOnAnOpaqueBackground) {
  CellFont font;
  ASSERT_TRUE(font.Open({"Lucida Console", 16, 30, 700}));
  const uint32_t format = SDL_PIXELFORMAT_RGB888;
  // The font keeps its cells in a cache, so the surfaces are not freed here.
  SDL_Surface* blank = font.Cell(' ', {255, 255, 255}, {0, 0, 255}, format);
  ASSERT_NE(blank, nullptr);
  EXPECT_EQ(blank->w, 16);
  EXPECT_EQ(blank->h, 30);
  // All 480 pixels hold the background, so none was left transparent or unpainted.
  EXPECT_EQ(Count(blank, 0, 0, 255), 16 * 30);
  for (int c : {0x38, 0xE7, 0x80}) {  // 8, ç, the euro sign
    SDL_Surface* cell = font.Cell(static_cast<uint8_t>(c), {255, 255, 0}, {0, 0, 255}, format);
    ASSERT_NE(cell, nullptr);
    // Count takes exact matches only; pixels of a mixed shade count for neither colour, hence the
    // low thresholds.
    EXPECT_GT(Count(cell, 255, 255, 0), 10) << int(c);
    EXPECT_GT(Count(cell, 0, 0, 255), 100) << int(c);
  }
  // The same cell again comes from the cache.
  EXPECT_EQ(font.Cell('8', {255, 255, 0}, {0, 0, 255}, format), font.Cell('8', {255, 255, 0}, {0, 0, 255}, format));
}

}  // namespace
