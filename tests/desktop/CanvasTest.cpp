// The drawing surface: clipped copies, text boxes and their backgrounds, measuring, the change callback.
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <cstring>

#include "desktop/Fonts.h"
#include "graphics/Canvas.h"
#include "tests/platform/BmpMaker.h"

namespace {

TBitmap Filled(int Width, int Height, uint8_t B, uint8_t G, uint8_t R, uint8_t Fourth = 255) {
  TBitmap Bitmap(Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      uint8_t* P = Bitmap.ScanLine(Y) + X * 4;
      P[0] = B, P[1] = G, P[2] = R, P[3] = Fourth;
    }
  return Bitmap;
}

// A source whose every pixel is distinct, so a misplaced copy shows.
TBitmap Numbered(int Width, int Height) {
  TBitmap Bitmap(Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      uint8_t* P = Bitmap.ScanLine(Y) + X * 4;
      P[0] = static_cast<uint8_t>(X), P[1] = static_cast<uint8_t>(Y), P[2] = 7, P[3] = 200;
    }
  return Bitmap;
}

uint32_t PixelAt(const TBitmap& Bitmap, int X, int Y) {
  uint32_t Value;
  std::memcpy(&Value, Bitmap.ScanLine(Y) + X * 4, 4);
  return Value;
}

}  // namespace

TEST(CanvasDraw, CopiesAllPixelsClippedToTheTarget) {
  struct TCase {
    int X, Y;
  };
  // Inside, across each edge, across a corner, wholly outside, and at positions far beyond any picture.
  const TCase Cases[] = {{1, 1},         {-2, 1},  {1, -2},         {4, 1},
                         {1, 3},         {-2, -2}, {5, 4},          {6, 0},
                         {0, -3},        {-4, 0},  {2147483647, 0}, {-2147483647 - 1, -2147483647 - 1},
                         {0, 2147483600}};
  const TBitmap Source = Numbered(3, 3);
  for (const TCase& Case : Cases) {
    TBitmap Target = Filled(6, 4, 1, 2, 3);
    const TBitmap Before = Target;
    TCanvas Canvas(Target);
    Canvas.Draw(Case.X, Case.Y, Source);
    for (int Y = 0; Y < 4; ++Y) {
      for (int X = 0; X < 6; ++X) {
        const int64_t SX = int64_t{X} - Case.X, SY = int64_t{Y} - Case.Y;
        const bool Covered = SX >= 0 && SX < 3 && SY >= 0 && SY < 3;
        const uint32_t Expected = Covered ? PixelAt(Source, int(SX), int(SY)) : PixelAt(Before, X, Y);
        EXPECT_EQ(PixelAt(Target, X, Y), Expected)
            << "at " << Case.X << "," << Case.Y << " pixel " << X << "," << Y;
      }
    }
  }
}

TEST(CanvasCopyRect, CopiesOnlyWhatLiesInsideBothBitmaps) {
  struct TCase {
    TRect Dest, Source;
  };
  const TCase Cases[] = {
      {{1, 1, 3, 3}, {0, 0, 2, 2}},    // plain
      {{-2, -1, 3, 2}, {0, 0, 5, 3}},  // destination across the top-left corner
      {{2, 2, 6, 4}, {2, 1, 6, 3}},    // source partly beyond its right edge
      {{0, 0, 4, 4}, {-2, -2, 2, 2}},  // source partly before its top-left corner
      {{0, 0, 3, 3}, {0, 0, 2, 1}},    // rectangles of different sizes: the smaller one counts
      {{3, 3, 1, 1}, {0, 0, 2, 2}},    // reversed rectangle copies nothing
      {{-30, -30, -20, -20}, {0, 0, 10, 10}},
      {{0, 0, 2147483647, 2147483647}, {-2147483647 - 1, 0, 2147483647, 2}},
  };
  const TBitmap Source = Numbered(4, 3);
  for (const TCase& Case : Cases) {
    TBitmap Target = Filled(5, 4, 9, 9, 9);
    const TBitmap Before = Target;
    TCanvas Canvas(Target);
    Canvas.CopyRect(Case.Dest, Source, Case.Source);
    const int64_t W =
        std::min(int64_t{Case.Dest.Right} - Case.Dest.Left, int64_t{Case.Source.Right} - Case.Source.Left);
    const int64_t H =
        std::min(int64_t{Case.Dest.Bottom} - Case.Dest.Top, int64_t{Case.Source.Bottom} - Case.Source.Top);
    for (int Y = 0; Y < 4; ++Y) {
      for (int X = 0; X < 5; ++X) {
        const int64_t DX = int64_t{X} - Case.Dest.Left, DY = int64_t{Y} - Case.Dest.Top;
        const int64_t SX = Case.Source.Left + DX, SY = Case.Source.Top + DY;
        const bool Copied = DX >= 0 && DX < W && DY >= 0 && DY < H && SX >= 0 && SX < 4 && SY >= 0 && SY < 3;
        const uint32_t Expected = Copied ? PixelAt(Source, int(SX), int(SY)) : PixelAt(Before, X, Y);
        EXPECT_EQ(PixelAt(Target, X, Y), Expected)
            << "dest " << Case.Dest.Left << "," << Case.Dest.Top << " pixel " << X << "," << Y;
      }
    }
  }
}

TEST(CanvasText, DefaultsAreEightPointRegularBlackOnWhite) {
  TBitmap Target(1, 1);
  TCanvas Canvas(Target);
  EXPECT_EQ(Canvas.Font.Size, 8);
  EXPECT_FALSE(Canvas.Font.Bold);
  EXPECT_EQ(Canvas.Font.Color, (TColor{0, 0, 0}));
  EXPECT_EQ(Canvas.BrushStyle, TBrushStyle::Solid);
}

TEST(CanvasText, SolidBrushFillsExactlyTheTextBoxWhite) {
  TBitmap Target = Filled(120, 40, 100, 100, 100);
  TCanvas Canvas(Target);
  const int Width = Canvas.TextWidth("Hi there");
  const int Height = Canvas.TextHeight();
  ASSERT_GT(Width, 10);
  ASSERT_GT(Height, 5);
  Canvas.TextOut(10, 8, "Hi there");
  int Dark = 0;
  for (int Y = 0; Y < 40; ++Y) {
    for (int X = 0; X < 120; ++X) {
      const uint8_t* P = Target.ScanLine(Y) + X * 4;
      const bool InBox = X >= 10 && X < 10 + Width && Y >= 8 && Y < 8 + Height;
      if (!InBox) {
        ASSERT_EQ(P[0], 100) << X << "," << Y;  // nothing outside the box changes
      } else {
        ASSERT_NE(P[0], 100) << X << "," << Y;  // everything inside is white or ink
        if (P[0] < 128) ++Dark;
      }
    }
  }
  EXPECT_GT(Dark, 10);  // black ink on the white box
  // The box's corners hold no ink in this text.
  EXPECT_EQ(PixelAt(Target, 10, 8), 0xFFFFFFFFu);
  EXPECT_EQ(PixelAt(Target, 10 + Width - 1, 8 + Height - 1), 0xFFFFFFFFu);
}

TEST(CanvasText, ClearBrushLeavesTheBackgroundAroundTheInk) {
  TBitmap Target = Filled(120, 40, 100, 100, 100);
  TCanvas Canvas(Target);
  Canvas.BrushStyle = TBrushStyle::Clear;
  Canvas.Font.Color = {255, 255, 255};
  Canvas.TextOut(10, 8, "Hi there");
  int Light = 0;
  for (int Y = 0; Y < 40; ++Y)
    for (int X = 0; X < 120; ++X) {
      const uint8_t* P = Target.ScanLine(Y) + X * 4;
      ASSERT_GE(P[0], 100);  // white ink only lightens; no box was filled
      ASSERT_EQ(P[3], 255);
      if (P[0] > 100) ++Light;
    }
  EXPECT_GT(Light, 10);
  EXPECT_EQ(PixelAt(Target, 10, 8), PixelAt(Target, 0, 0));  // the box corner kept the background
}

TEST(CanvasText, TextIsClippedAtEveryEdge) {
  for (const auto& [X, Y] : {std::pair{-15, 2}, std::pair{20, -6}, std::pair{25, 5}, std::pair{3, 12},
                             std::pair{-2147483647 - 1, 0}, std::pair{0, 2147483647}}) {
    TBitmap Target = Filled(30, 15, 100, 100, 100);
    TCanvas Canvas(Target);
    Canvas.TextOut(X, Y, "\xC7\xD1\xB1\xDB Text");  // "한글 Text"
    EXPECT_EQ(Target.Width(), 30);
  }
}

TEST(CanvasText, MeasuresByFontAndNeverCutsText) {
  TBitmap Target(1, 1);
  TCanvas Canvas(Target);
  EXPECT_EQ(Canvas.TextWidth(""), 0);
  const int Short = Canvas.TextWidth("AB");
  EXPECT_GT(Canvas.TextWidth("ABAB"), Short);
  // An undecodable byte shows as a replacement character and the text after it still counts.
  EXPECT_GT(Canvas.TextWidth("\xFF"
                             "AB"),
            Short);
  EXPECT_GT(Canvas.TextWidth(std::string("A\0B", 3)), Canvas.TextWidth("A"));
  // Korean text has real glyphs, wider than a Latin letter.
  EXPECT_GT(Canvas.TextWidth("\xB0\xA1"), Canvas.TextWidth("i"));  // "가"
  EXPECT_TRUE(TTF_GlyphIsProvided32(OpenFont(8, false), 0xAC00));
  const int Regular8 = Canvas.TextWidth("Hello");
  Canvas.Font.Size = 12;
  const int Regular12 = Canvas.TextWidth("Hello");
  Canvas.Font.Bold = true;
  const int Bold12 = Canvas.TextWidth("Hello");
  EXPECT_GT(Regular12, Regular8);
  EXPECT_GE(Bold12, Regular12);
}

TEST(Fonts, PointsAreAt96DotsPerInch) {
  // 12 points at 96 dpi is a 16-pixel font: the same face opened at 16 points and 72 dpi matches it.
  ASSERT_EQ(TTF_WasInit() > 0 || TTF_Init() == 0, true);
  TTF_Font* Reference = TTF_OpenFont(FontFile(false).c_str(), 16);
  ASSERT_NE(Reference, nullptr);
  EXPECT_EQ(TTF_FontHeight(OpenFont(12, false)), TTF_FontHeight(Reference));
  TTF_CloseFont(Reference);
  EXPECT_EQ(OpenFont(12, false), OpenFont(12, false));  // cached
  EXPECT_NE(OpenFont(12, true), OpenFont(12, false));
}

TEST(CanvasChange, EveryDrawReportsAChange) {
  TBitmap Target(10, 10);
  TCanvas Canvas(Target);
  int Changes = 0;
  Canvas.OnChange = [&] { ++Changes; };
  Canvas.Draw(0, 0, TBitmap(2, 2));
  Canvas.TextOut(0, 0, "x");
  Canvas.CopyRect({0, 0, 2, 2}, TBitmap(2, 2), {0, 0, 2, 2});
  EXPECT_EQ(Changes, 3);
  Canvas.TextWidth("x");
  EXPECT_EQ(Changes, 3);
}

TEST(CanvasFill, SetsColourAndOpacityInsideTheTargetOnly) {
  struct TCase {
    const char* What;
    TRect Rect;
    int Filled;  // pixels of the 4 x 3 target set
  };
  const TCase Cases[] = {
      {"inside", {1, 1, 3, 2}, 2}, {"over every edge", {-5, -5, 50, 50}, 12}, {"outside", {4, 0, 9, 3}, 0},
      {"empty", {2, 2, 2, 3}, 0},  {"turned round", {3, 2, 1, 0}, 0},
  };
  for (const TCase& Case : Cases) {
    TBitmap Target(4, 3);  // white
    TCanvas Canvas(Target);
    int Changes = 0;
    Canvas.OnChange = [&Changes] { ++Changes; };
    Canvas.Fill(Case.Rect, {10, 20, 30}, 190);
    int Filled = 0;
    for (int Y = 0; Y < Target.Height(); ++Y)
      for (const TPixel& Pixel : Target.Row(Y))
        if (Pixel == TPixel{30, 20, 10, 190})
          ++Filled;
        else
          EXPECT_EQ(Pixel, (TPixel{255, 255, 255, 255})) << Case.What;
    EXPECT_EQ(Filled, Case.Filled) << Case.What;
    EXPECT_LE(Changes, 1) << Case.What;
  }
  // Opaque unless told otherwise.
  TBitmap Target(1, 1);
  TCanvas(Target).Fill(Target.Rect(), {1, 2, 3});
  EXPECT_EQ(Target.Row(0)[0], (TPixel{3, 2, 1, 255}));
}
