// The page's font renderer: the browser's canvas draws and measures text in the bundled Korean face, whose
// slices the page fetches as the text about to be drawn needs them.
#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/TextRaster.h"

// clang-format off
// Whether the face's slices for Text are in; if not, waiting for them hands control back to the browser.
EM_JS(int, VekTextReady, (const char* Text, int Pixels, int Bold), {
  return VekPage.textReady(UTF8ToString(Text), Pixels, Bold) ? 1 : 0;
});
EM_ASYNC_JS(void, VekLoadText, (const char* Text, int Pixels, int Bold), {
  await VekPage.loadText(UTF8ToString(Text), Pixels, Bold);
});
EM_JS(int, VekTextWidth, (const char* Text, int Pixels, int Bold), {
  return VekPage.textWidth(UTF8ToString(Text), Pixels, Bold);
});
EM_JS(int, VekLineHeight, (int Pixels, int Bold), { return VekPage.lineHeight(Pixels, Bold); });
// Fills Box with box width, box height, image width and image height; returns the coverage, malloc'd.
EM_JS(uint8_t*, VekRenderText, (const char* Text, int Pixels, int Bold, int* Box), {
  const Line = VekPage.renderText(UTF8ToString(Text), Pixels, Bold);
  const Coverage = _malloc(Line.Coverage.length || 1);
  if (!Coverage) return 0;
  HEAPU8.set(Line.Coverage, Coverage);
  HEAP32[Box >> 2] = Line.BoxWidth;
  HEAP32[(Box >> 2) + 1] = Line.BoxHeight;
  HEAP32[(Box >> 2) + 2] = Line.Width;
  HEAP32[(Box >> 2) + 3] = Line.Height;
  return Coverage;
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

}  // namespace

int RendererTextWidth(const std::string& Utf8, const TFont& Font) {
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
  uint8_t* Coverage = VekRenderText(Utf8.c_str(), PixelsOf(Font), Font.Bold, Box);
  TTextImage Image{Box[0], Box[1], Box[2], Box[3], {}};
  if (Coverage != nullptr) {
    Image.Coverage.assign(Coverage, Coverage + static_cast<size_t>(Image.Width) * Image.Height);
    std::free(Coverage);
  } else {
    Image.Width = Image.Height = 0;
  }
  return Image;
}
