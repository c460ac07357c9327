// The page's font renderer: the browser's canvas draws text in the bundled Korean face, whose slices the
// page fetches as the text about to be drawn needs them. The picture's fonts are measured with the desktop
// renderer's own metrics of that face (made at build time), so that lines break as on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "base/Faults.h"
#include "graphics/TextMetrics.h"
#include "graphics/TextRaster.h"

// clang-format off
// Whether the face's slices for Text are in; if not, waiting for them hands control back to the browser.
EM_JS(int, VekTextReady, (const char* Text, int Pixels, int Bold), {
  return Module.Page.textReady(UTF8ToString(Text), Pixels, Bold) ? 1 : 0;
});
EM_ASYNC_JS(void, VekLoadText, (const char* Text, int Pixels, int Bold), {
  await Module.Page.loadText(UTF8ToString(Text), Pixels, Bold);
});
EM_JS(int, VekTextWidth, (const char* Text, int Pixels, int Bold), {
  return Module.Page.textWidth(UTF8ToString(Text), Pixels, Bold);
});
EM_JS(int, VekLineHeight, (int Pixels, int Bold), { return Module.Page.lineHeight(Pixels, Bold); });
// Fills Box with box width, box height, image width and image height; returns the coverage, malloc'd.
// Pens (Count of them, or none): where each character is placed, and the box's width in Box[0].
EM_JS(uint8_t*, VekRenderText, (const char* Text, int Pixels, int Bold, int* Box, const int* Pens, int Count), {
  const Places = Count > 0 ? { Pens: HEAP32.subarray(Pens >> 2, (Pens >> 2) + Count), Width: HEAP32[Box >> 2] } : null;
  const Line = Module.Page.renderText(UTF8ToString(Text), Pixels, Bold, Places);
  const Coverage = _malloc(Line.Coverage.length || 1);
  if (!Coverage) return 0;
  HEAPU8.set(Line.Coverage, Coverage);
  HEAP32[Box >> 2] = Line.BoxWidth;
  HEAP32[(Box >> 2) + 1] = Line.BoxHeight;
  HEAP32[(Box >> 2) + 2] = Line.Width;
  HEAP32[(Box >> 2) + 3] = Line.Height;
  return Coverage;
});
// The text of a table of text metrics (fonts/NAME), malloc'd; null when it cannot be had.
EM_ASYNC_JS(char*, VekTextMetrics, (const char* Name), {
  const Bytes = await Module.Page.textMetrics(UTF8ToString(Name));
  const Text = Bytes ? _malloc(Bytes.length + 1) : 0;
  if (!Text) return 0;
  HEAPU8.set(Bytes, Text);
  HEAPU8[Text + Bytes.length] = 0;
  return Text;
});
// clang-format on

namespace {

// Points at 96 dots per inch, as the desktop opens its fonts: 12 points are 16 pixels.
int PixelsOf(const TFont& Font) { return (std::clamp(Font.Size, 1, 500) * 96 + 36) / 72; }

// Measured or drawn before its slices are in, text would take a stand-in face's shapes and widths.
void Need(const std::string& Utf8, const TFont& Font) {
  if (!VekTextReady(Utf8.c_str(), PixelsOf(Font), Font.Bold))
    VekLoadText(Utf8.c_str(), PixelsOf(Font), Font.Bold);
}

// The fonts the build made tables of (web/CMakeLists.txt): the picture's, before "init display" (8 points)
// and after it (12 points, bold), in which scripts lay their dialog lines out.
constexpr std::pair<int, bool> MeasuredFonts[] = {{8, false}, {12, true}};

// The table of Font, fetched at its first use; none for other fonts, or when it could not be had (the
// canvas measures then).
const TTextMetrics* MetricsOf(const TFont& Font) {
  static std::map<std::pair<int, bool>, std::optional<TTextMetrics>> Tables;
  const std::pair<int, bool> Key{Font.Size, Font.Bold};
  if (std::find(std::begin(MeasuredFonts), std::end(MeasuredFonts), Key) == std::end(MeasuredFonts))
    return nullptr;
  auto Found = Tables.find(Key);
  if (Found == Tables.end()) {
    std::optional<TTextMetrics> Table;
    const std::string Name = "metrics-" + std::to_string(Font.Size) + (Font.Bold ? "b" : "") + ".txt";
    if (char* Text = VekTextMetrics(Name.c_str())) {
      try {
        Table = TTextMetrics::Parse(Text);
      } catch (const TRunTimeFault&) {
      }
      std::free(Text);
    }
    Found = Tables.emplace(Key, std::move(Table)).first;
  }
  return Found->second ? &*Found->second : nullptr;
}

}  // namespace

int RendererTextWidth(const std::string& Utf8, const TFont& Font) {
  if (const TTextMetrics* Metrics = MetricsOf(Font)) return Metrics->Width(Utf8);
  Need(Utf8, Font);
  return VekTextWidth(Utf8.c_str(), PixelsOf(Font), Font.Bold);
}

int RendererLineHeight(const TFont& Font) {
  Need("", Font);
  return VekLineHeight(PixelsOf(Font), Font.Bold);
}

TTextImage RenderTextLine(const std::string& Utf8, const TFont& Font) {
  Need(Utf8, Font);
  int Box[4] = {0, 0, 0, 0};
  // Each glyph where the desktop places it, so that a line takes the room its measure gave it.
  std::vector<int> Pens;
  if (const TTextMetrics* Metrics = MetricsOf(Font)) Box[0] = Metrics->Width(Utf8, &Pens);
  uint8_t* Coverage =
      VekRenderText(Utf8.c_str(), PixelsOf(Font), Font.Bold, Box, Pens.data(), static_cast<int>(Pens.size()));
  TTextImage Image{Box[0], Box[1], Box[2], Box[3], {}};
  if (Coverage != nullptr) {
    Image.Coverage.assign(Coverage, Coverage + static_cast<size_t>(Image.Width) * Image.Height);
    std::free(Coverage);
  } else {
    Image.Width = Image.Height = 0;
  }
  return Image;
}
