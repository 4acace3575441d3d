#pragma once
// A TrueType font, rasterised with stb_truetype into glyph atlases, one set per pixel size (text
// is drawn at the size it appears on screen, so it stays sharp). Glyphs are rasterised on first
// use into pages (TextureData with one alpha channel) that start small and grow, by doubling, to
// a full page of about a hundred glyphs; a full page starts another. A glyph keeps its page and
// its place (in pixels) in it once it has one.
//
// The default font is DejaVu Sans from Debian's fonts-dejavu-core; TUMBIX_FONT or SetDefaultPath
// chooses another file.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/ui_quad.h"

struct stbtt_fontinfo;

namespace engine {

class GlyphAtlas {
 public:
  struct Glyph {
    const TextureData* page = nullptr;  // null for glyphs without pixels (a space)
    int x = 0;                          // place of its pixels in the page
    int y = 0;
    int width = 0;
    int height = 0;
    int xOffset = 0;  // from the pen position on the baseline to the pixels' top-left corner
    int yOffset = 0;  // (y grows downwards)
    float advance = 0.0f;
  };

  GlyphAtlas(const stbtt_fontinfo& info, int pixelSize);

  int pixelSize() const { return pixelSize_; }
  float scale() const { return scale_; }
  // The glyph by glyph index, rasterised on first use.
  const Glyph& Get(int glyphIndex);
  size_t pageCount() const { return pages_.size(); }
  size_t pageBytes() const;  // the pixels of its pages
  bool digitsRasterised() const { return digitsRasterised_; }

 private:
  friend class Font;

  void Place(int width, int height, Glyph& glyph);
  void AddPage();
  void GrowPage();

  const stbtt_fontinfo& info_;
  int pixelSize_;
  float scale_;
  int pageSize_;
  std::vector<std::unique_ptr<TextureData>> pages_;
  int shelfX_ = 0;  // packing cursor on the newest page: rows of glyphs ("shelves")
  int shelfY_ = 0;
  int shelfHeight_ = 0;
  std::unordered_map<int, Glyph> glyphs_;
  bool digitsRasterised_ = false;
};

class Font {
 public:
  static constexpr const char* kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Reads a font file; throws std::runtime_error naming the file when it is not one.
  explicit Font(const std::string& path);
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  static std::string DefaultPath();
  static void SetDefaultPath(std::string path);
  // The font of a file (the default font for ""), loaded once. Null when the file cannot be
  // read as a font; that is logged once per path.
  static std::shared_ptr<Font> Get(const std::string& path = {});

  const std::string& path() const { return path_; }

  // Vertical metrics in pixels at a pixel size (the em size): ascent above the baseline,
  // descent below it (negative), and the gap between lines.
  struct LineMetrics {
    float ascent = 0.0f;
    float descent = 0.0f;
    float lineGap = 0.0f;
  };
  LineMetrics Metrics(int pixelSize) const;

  int GlyphIndex(char32_t codepoint) const;  // 0 (the missing-glyph box) when the font lacks it
  float Kerning(int pixelSize, int glyphA, int glyphB) const;
  GlyphAtlas& Atlas(int pixelSize);
  // Rasterises the ten digits in `atlas` (one of this font's) at once.
  void RasteriseDigits(GlyphAtlas& atlas);

  // What its atlases hold, every size together.
  struct AtlasMemory {
    size_t sizes = 0;
    size_t pages = 0;
    size_t bytes = 0;  // the pages' pixels
  };
  AtlasMemory atlasMemory() const;

 private:
  std::string path_;
  std::vector<unsigned char> data_;
  std::unique_ptr<stbtt_fontinfo> info_;
  mutable std::unordered_map<char32_t, int> glyphIndex_;
  std::map<int, std::unique_ptr<GlyphAtlas>> atlases_;
};

}  // namespace engine
