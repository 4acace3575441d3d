#include "engine/ui/text_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct Line {
  size_t begin;
  size_t end;  // one past the last codepoint
};

constexpr size_t kLinesAhead = 16;
constexpr size_t kGlyphsSpare = 8;

bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\r'; }

class Measurer {
 public:
  Measurer(Font& font, GlyphAtlas& atlas, const std::vector<int>& glyphs) : font_(font), atlas_(atlas), glyphs_(glyphs) {}

  // Advance of codepoint i after codepoint i - 1 of the same line (kerning included).
  float Advance(size_t i, size_t lineBegin) const {
    float a = atlas_.Get(glyphs_[i]).advance;
    if (i > lineBegin) a += font_.Kerning(atlas_.pixelSize(), glyphs_[i - 1], glyphs_[i]);
    return a;
  }

  float Width(const std::u32string& text, Line line) const {
    while (line.end > line.begin && IsSpace(text[line.end - 1])) --line.end;  // trailing spaces do not count
    float w = 0.0f;
    for (size_t i = line.begin; i < line.end; ++i) w += Advance(i, line.begin);
    return w;
  }

 private:
  Font& font_;
  GlyphAtlas& atlas_;
  const std::vector<int>& glyphs_;
};

void BreakParagraph(const std::u32string& text, Line paragraph, const TextLayoutParams& params, const Measurer& m,
                    std::vector<Line>& lines) {
  if (!params.wrap) {
    lines.push_back(paragraph);
    return;
  }
  size_t lineBegin = paragraph.begin;
  size_t lastSpace = SIZE_MAX;  // the last space on the current line
  float pen = 0.0f;
  size_t i = paragraph.begin;
  while (i < paragraph.end) {
    const float advance = m.Advance(i, lineBegin);
    if (!IsSpace(text[i]) && i > lineBegin && pen + advance > params.boxWidth) {
      // Break after the last space, or inside a word that alone overflows the line.
      const size_t breakAt = lastSpace != SIZE_MAX ? lastSpace : i;
      lines.push_back({lineBegin, breakAt});
      lineBegin = lastSpace != SIZE_MAX ? lastSpace + 1 : i;
      lastSpace = SIZE_MAX;
      pen = 0.0f;
      for (size_t k = lineBegin; k < i; ++k) pen += m.Advance(k, lineBegin);
      continue;
    }
    if (IsSpace(text[i])) lastSpace = i;
    pen += advance;
    ++i;
  }
  lines.push_back({lineBegin, paragraph.end});
}

}  // namespace

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  DecodeUtf8(text, out);
  return out;
}

void DecodeUtf8(std::string_view text, std::u32string& out) {
  out.clear();
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    char32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    for (int k = 1; ok && k <= extra; ++k) {
      const unsigned char cc = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
      if ((cc >> 6) != 0x2) {
        ok = false;
      } else {
        cp = (cp << 6) | (cc & 0x3F);
      }
    }
    if (!ok) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
}

int AtlasSizeFor(float pixelSize) {
  const int px = std::max(1, static_cast<int>(std::lround(pixelSize)));
  if (px <= 48) return px;
  const double step = std::round(std::log(pixelSize / 48.0) / std::log(1.125));
  return std::min(256, static_cast<int>(std::lround(48.0 * std::pow(1.125, step))));
}

void LayoutText(Font& font, std::string_view utf8, const TextLayoutParams& params, TextLayout& out) {
  out.glyphs.clear();
  out.inkBounds = {0, 0, 0, 0};
  out.lineCount = 0;
  out.width = 0.0f;
  out.height = 0.0f;

  // Scratch kept from call to call: a label whose size is animated is laid out every frame.
  thread_local std::u32string text;
  thread_local std::vector<int> glyphs;
  thread_local std::vector<Line> lines;
  if (lines.capacity() < kLinesAhead) lines.reserve(kLinesAhead);
  DecodeUtf8(utf8, text);
  // Room for a few glyphs more than this text has: a number that gains a digit in play is laid
  // out again without growing the list.
  if (out.glyphs.capacity() < text.size()) out.glyphs.reserve(text.size() + kGlyphsSpare);
  GlyphAtlas& atlas = font.Atlas(params.pixelSize);
  glyphs.resize(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Tabs and carriage returns show as spaces, not as missing-glyph boxes.
    glyphs[i] = font.GlyphIndex(text[i] == U'\t' || text[i] == U'\r' ? U' ' : text[i]);
  }
  // A text with a number in it may show any other number next (a count, a rate): the digits of
  // this size are rasterised together when the first of them is wanted, not one by one in play.
  if (!atlas.digitsRasterised() && std::any_of(text.begin(), text.end(), [](char32_t c) { return c >= U'0' && c <= U'9'; })) {
    font.RasteriseDigits(atlas);
  }
  const Measurer m(font, atlas, glyphs);

  lines.clear();
  size_t begin = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == U'\n') {
      BreakParagraph(text, {begin, i}, params, m, lines);
      begin = i + 1;
    }
  }

  const Font::LineMetrics metrics = font.Metrics(params.pixelSize);
  const float lineHeight = (metrics.ascent - metrics.descent + metrics.lineGap) * params.lineSpacing;
  out.lineCount = static_cast<int>(lines.size());
  out.height = metrics.ascent - metrics.descent + lineHeight * static_cast<float>(lines.size() - 1);

  const int column = static_cast<int>(params.alignment) % 3;  // left, centre, right
  const int row = static_cast<int>(params.alignment) / 3;     // upper, middle, lower
  const float top = row == 0 ? 0.0f : row == 1 ? (params.boxHeight - out.height) * 0.5f : params.boxHeight - out.height;

  float inkX0 = 0.0f, inkY0 = 0.0f, inkX1 = 0.0f, inkY1 = 0.0f;
  bool anyInk = false;
  for (size_t l = 0; l < lines.size(); ++l) {
    const Line line = lines[l];
    const float width = m.Width(text, line);
    out.width = std::max(out.width, width);
    const float left = column == 0 ? 0.0f : column == 1 ? (params.boxWidth - width) * 0.5f : params.boxWidth - width;
    // Whole pixels for the line's start and baseline keep glyphs sharp.
    const float baseline = std::round(top + metrics.ascent + lineHeight * static_cast<float>(l));
    float pen = std::round(left);
    for (size_t i = line.begin; i < line.end; ++i) {
      pen += i > line.begin ? font.Kerning(params.pixelSize, glyphs[i - 1], glyphs[i]) : 0.0f;
      const GlyphAtlas::Glyph& g = atlas.Get(glyphs[i]);
      if (g.page != nullptr) {
        PlacedGlyph placed{&g, std::round(pen) + static_cast<float>(g.xOffset), baseline + static_cast<float>(g.yOffset)};
        out.glyphs.push_back(placed);
        const float x1 = placed.x + static_cast<float>(g.width);
        const float y1 = placed.y + static_cast<float>(g.height);
        inkX0 = anyInk ? std::min(inkX0, placed.x) : placed.x;
        inkY0 = anyInk ? std::min(inkY0, placed.y) : placed.y;
        inkX1 = anyInk ? std::max(inkX1, x1) : x1;
        inkY1 = anyInk ? std::max(inkY1, y1) : y1;
        anyInk = true;
      }
      pen += g.advance;
    }
  }
  if (anyInk) out.inkBounds = {inkX0, inkY0, inkX1 - inkX0, inkY1 - inkY0};
}

}  // namespace engine
