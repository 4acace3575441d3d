/*
 * Loads TrueType fonts and rasterises their glyphs on demand into texture pages, with one atlas
 * for each pixel size. Font::Get keeps loaded fonts by path and remembers failures too.
 * GlyphAtlas::Get answers from its cache, or else measures the glyph, lets Place find a spot on
 * the last page, and draws it there. Pages fill in shelves from top to bottom, and a page takes a
 * new version whenever its pixels or its size change.
 */
#include "engine/ui/font.h"

#include <stb_truetype.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/ui/texture_version.h"

namespace engine {
namespace {

// Built on first use, so a path set during static initialisation finds the string constructed.
// Empty means that no path was set.
std::string& DefaultPathSetting() {
  static std::string path;
  return path;
}

// A full page holds about a hundred glyphs of its size.
int PageSizeFor(int pixelSize) {
  // Size 24 wants 240 and gets 256; size 48 wants 480 and gets 512; size 300 would round up to
  // 4096 and is held to 2048.
  const unsigned wanted = static_cast<unsigned>(std::max(pixelSize, 1)) * 10u;
  return static_cast<int>(std::clamp(std::bit_ceil(wanted), 256u, 2048u));
}

constexpr int kPadding = 1;  // empty pixels around each glyph, so filtering never bleeds
constexpr int kFirstPageWidth = 32;

}  // namespace

GlyphAtlas::GlyphAtlas(const stbtt_fontinfo& info, int pixelSize)
    : info_(info),
      pixelSize_(pixelSize),
      scale_(stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize))),
      pageSize_(PageSizeFor(pixelSize)) {}

const GlyphAtlas::Glyph& GlyphAtlas::Get(int glyphIndex) {
  if (auto it = glyphs_.find(glyphIndex); it != glyphs_.end()) return it->second;
  Glyph glyph;
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&info_, glyphIndex, &advance, &bearing);
  glyph.advance = static_cast<float>(advance) * scale_;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  // The box is in pixels relative to the baseline with y pointing down, so yOffset is usually
  // negative.
  stbtt_GetGlyphBitmapBox(&info_, glyphIndex, scale_, scale_, &x0, &y0, &x1, &y1);
  glyph.xOffset = x0;
  glyph.yOffset = y0;
  // A glyph bigger than a full page is cropped to fit one. Without this limit Place would go on
  // adding pages forever.
  const int width = std::min(x1 - x0, pageSize_ - 2 * kPadding);
  const int height = std::min(y1 - y0, pageSize_ - 2 * kPadding);
  // A blank glyph such as a space has an empty box: it takes no room on a page and keeps only its
  // advance.
  if (width > 0 && height > 0) {
    Place(width, height, glyph);
    TextureData& page = *pages_.back();
    // The page width is passed as the stride, so each row lands under the one before. At x 5, y 3
    // on a page 64 wide, drawing starts at byte 197.
    stbtt_MakeGlyphBitmap(&info_, &page.pixels[static_cast<size_t>(glyph.y) * page.width + glyph.x], width, height,
                          page.width, scale_, scale_, glyphIndex);
    page.version = NewTextureVersion();
  }
  // Blank glyphs are stored as well, so each index is measured once.
  return glyphs_.emplace(glyphIndex, glyph).first->second;
}

size_t GlyphAtlas::pageBytes() const {
  size_t bytes = 0;
  for (const auto& page : pages_) bytes += page->pixels.size();
  return bytes;
}

void GlyphAtlas::Place(int width, int height, Glyph& glyph) {
  if (pages_.empty()) AddPage();
  // Each pass either finds a spot or makes the room larger and tries again.
  for (;;) {
    const TextureData& page = *pages_.back();
    // The height is tested against the page, not the shelf: nothing lies below the current shelf
    // yet, so a taller glyph may still deepen it.
    if (shelfX_ + width + kPadding <= page.width && shelfY_ + height + kPadding <= page.height) break;  // this shelf
    const int nextShelf = shelfY_ + shelfHeight_ + kPadding;
    if (width + 2 * kPadding <= page.width && nextShelf + height + kPadding <= page.height) {  // the next shelf
      shelfX_ = kPadding;
      shelfY_ = nextShelf;
      shelfHeight_ = 0;
      break;
    }
    if (page.width < pageSize_ || page.height < pageSize_) {
      GrowPage();
    } else {
      AddPage();
    }
  }
  glyph.page = pages_.back().get();
  glyph.x = shelfX_;
  glyph.y = shelfY_;
  glyph.width = width;
  glyph.height = height;
  shelfX_ += width + kPadding;
  shelfHeight_ = std::max(shelfHeight_, height);
}

// A page starts with room for a few glyphs and doubles, its shorter side first, until it
// reaches the size's full page: most sizes hold only a number's glyphs.
void GlyphAtlas::AddPage() {
  auto page = std::make_unique<TextureData>();
  page->width = std::min(pageSize_, static_cast<int>(std::bit_ceil(static_cast<unsigned>(std::max(2 * pixelSize_, kFirstPageWidth)))));
  page->height = page->width / 2;
  page->channels = 1;
  page->version = NewTextureVersion();
  page->pixels.assign(static_cast<size_t>(page->width) * static_cast<size_t>(page->height), 0);
  pages_.push_back(std::move(page));
  // The shelf position describes the last page only, so room left on earlier pages is not used
  // again.
  shelfX_ = kPadding;
  shelfY_ = kPadding;
  shelfHeight_ = 0;
}

// The glyphs keep their places (in pixels); their texture coordinates follow the new size.
void GlyphAtlas::GrowPage() {
  TextureData& page = *pages_.back();
  // For size 24 the page goes from 64 x 32 to 64 x 64, 128 x 64, 128 x 128, 256 x 128 and last 256
  // x 256.
  const int width = page.height < page.width ? page.width : std::min(pageSize_, page.width * 2);
  const int height = page.height < page.width ? page.height * 2 : page.height;
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  for (int y = 0; y < page.height; ++y) {
    // Copied row by row, because a wider page starts each row at a new offset.
    std::copy_n(&page.pixels[static_cast<size_t>(y) * page.width], page.width, &pixels[static_cast<size_t>(y) * width]);
  }
  // Only the contents are replaced; the TextureData object stays where it is, so the page pointers
  // stored in glyphs still hold.
  page.pixels = std::move(pixels);
  page.width = width;
  page.height = height;
  page.version = NewTextureVersion();
}

Font::Font(const std::string& path) : path_(path), info_(std::make_unique<stbtt_fontinfo>()) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("font " + path + ": cannot open the file");
  data_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const int offset = data_.empty() ? -1 : stbtt_GetFontOffsetForIndex(data_.data(), 0);
  // stb_truetype reads the font from data_ in place, so these bytes must stay unchanged for as
  // long as info_ is used.
  if (offset < 0 || stbtt_InitFont(info_.get(), data_.data(), offset) == 0) {
    throw std::runtime_error("font " + path + ": not a TrueType font");
  }
}

// Defined here, where stbtt_fontinfo is a complete type, which deleting it requires.
Font::~Font() = default;

std::string Font::DefaultPath() {
  if (!DefaultPathSetting().empty()) return DefaultPathSetting();
  if (const char* env = std::getenv("TUMBIX_FONT"); env != nullptr && env[0] != '\0') return env;
  return kDejaVuSans;
}

void Font::SetDefaultPath(std::string path) { DefaultPathSetting() = std::move(path); }

std::shared_ptr<Font> Font::Get(const std::string& path) {
  static std::map<std::string, std::shared_ptr<Font>> loaded;
  static std::set<std::string> failed;
  // Resolved before the lookup, so an empty path follows a later change of the default instead of
  // sticking to the first font.
  const std::string file = path.empty() ? DefaultPath() : path;
  if (auto it = loaded.find(file); it != loaded.end()) return it->second;
  // A path that failed is not tried again while the program runs, so the error is logged once
  // rather than on every request.
  if (failed.count(file) != 0) return nullptr;
  try {
    auto font = std::make_shared<Font>(file);
    loaded.emplace(file, font);
    return font;
  } catch (const std::runtime_error& e) {
    failed.insert(file);
    log::Error("{} (text in this font is not drawn; install fonts-dejavu-core or set TUMBIX_FONT)", e.what());
    return nullptr;
  }
}

Font::LineMetrics Font::Metrics(int pixelSize) const {
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(info_.get(), &ascent, &descent, &lineGap);
  const float scale = stbtt_ScaleForMappingEmToPixels(info_.get(), static_cast<float>(pixelSize));
  // Descent is normally negative in stb_truetype, so the line advance is ascent - descent +
  // lineGap.
  return {static_cast<float>(ascent) * scale, static_cast<float>(descent) * scale, static_cast<float>(lineGap) * scale};
}

int Font::GlyphIndex(char32_t codepoint) const {
  if (auto it = glyphIndex_.find(codepoint); it != glyphIndex_.end()) return it->second;
  // A character the font lacks gives glyph 0, and that answer is cached like any other.
  const int index = stbtt_FindGlyphIndex(info_.get(), static_cast<int>(codepoint));
  glyphIndex_.emplace(codepoint, index);
  return index;
}

float Font::Kerning(int pixelSize, int glyphA, int glyphB) const {
  const float scale = stbtt_ScaleForMappingEmToPixels(info_.get(), static_cast<float>(pixelSize));
  return static_cast<float>(stbtt_GetGlyphKernAdvance(info_.get(), glyphA, glyphB)) * scale;
}

GlyphAtlas& Font::Atlas(int pixelSize) {
  // Zero and negative sizes share the atlas of size 1.
  pixelSize = std::max(pixelSize, 1);
  auto& atlas = atlases_[pixelSize];
  if (atlas == nullptr) atlas = std::make_unique<GlyphAtlas>(*info_, pixelSize);
  return *atlas;
}

void Font::RasteriseDigits(GlyphAtlas& atlas) {
  // Get is called for its caching alone: afterwards a changing number finds its digits already on
  // a page.
  for (char32_t c = U'0'; c <= U'9'; ++c) atlas.Get(GlyphIndex(c));
  atlas.digitsRasterised_ = true;
}

Font::AtlasMemory Font::atlasMemory() const {
  AtlasMemory m;
  for (const auto& [size, atlas] : atlases_) {
    ++m.sizes;
    m.pages += atlas->pageCount();
    m.bytes += atlas->pageBytes();
  }
  return m;
}

}  // namespace engine
