// The window's scaling: where the client area goes, the factor a window opens at, the enlarged picture.
#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <vector>

#include "graphics/Scaling.h"

TEST(Scaling, ClientAreaFitsTheOutput) {
  struct TCase {
    int ClientWidth, ClientHeight, OutputWidth, OutputHeight;
    TFit Expected;
  };
  const TCase Cases[] = {
      // Whole multiples: the largest that fits, centred, the rest is bars.
      {640, 480, 640, 480, {0, 0, 640, 480, 1}},
      {640, 480, 1280, 960, {0, 0, 1280, 960, 2}},
      {640, 480, 1920, 1080, {320, 60, 1280, 960, 2}},
      {640, 480, 1279, 959, {319, 239, 640, 480, 1}},
      {640, 480, 1000, 700, {180, 110, 640, 480, 1}},
      {640, 480, 2560, 1440, {320, 0, 1920, 1440, 3}},
      // Odd aspect ratios, both ways.
      {800, 100, 1024, 768, {112, 334, 800, 100, 1}},
      {100, 800, 1024, 768, {464, 0, 96, 768, 0}},
      {1, 1, 1920, 1080, {420, 0, 1080, 1080, 1080}},
      // Smaller than the client: scaled down, smoothed, the limiting side filled.
      {640, 480, 320, 240, {0, 0, 320, 240, 0}},
      {640, 480, 639, 480, {0, 0, 639, 479, 0}},
      {640, 480, 400, 600, {0, 150, 400, 300, 0}},
      {640, 480, 800, 300, {200, 0, 400, 300, 0}},
      {800, 600, 640, 480, {0, 0, 640, 480, 0}},
      {16384, 16384, 1920, 1080, {420, 0, 1080, 1080, 0}},
      // Tiny windows keep at least one pixel.
      {640, 480, 1, 1, {0, 0, 1, 1, 0}},
      {640, 480, 1000, 1, {499, 0, 1, 1, 0}},
      {640, 480, 1, 1000, {0, 499, 1, 1, 0}},
      // Nothing to fit into, or nothing to fit.
      {640, 480, 0, 0, {}},
      {640, 480, 0, 480, {}},
      {640, 480, -5, 480, {}},
      {0, 480, 640, 480, {}},
      {640, -1, 640, 480, {}},
  };
  for (const TCase& Case : Cases) {
    const TFit Fit = FitClientArea(Case.ClientWidth, Case.ClientHeight, Case.OutputWidth, Case.OutputHeight);
    SCOPED_TRACE(testing::Message() << Case.ClientWidth << "x" << Case.ClientHeight << " in "
                                    << Case.OutputWidth << "x" << Case.OutputHeight);
    EXPECT_EQ(Fit.Left, Case.Expected.Left);
    EXPECT_EQ(Fit.Top, Case.Expected.Top);
    EXPECT_EQ(Fit.Width, Case.Expected.Width);
    EXPECT_EQ(Fit.Height, Case.Expected.Height);
    EXPECT_EQ(Fit.Factor, Case.Expected.Factor);
    // Whatever the sizes, the client area stays inside the output.
    EXPECT_GE(Fit.Left, 0);
    EXPECT_GE(Fit.Top, 0);
    if (Fit.Width > 0) {
      EXPECT_LE(Fit.Left + Fit.Width, Case.OutputWidth);
      EXPECT_LE(Fit.Top + Fit.Height, Case.OutputHeight);
    }
  }
}

TEST(Scaling, DensityFactorIsAWholeMultipleThatFits) {
  struct TCase {
    double Dpi;
    bool PlatformScales;
    int ClientWidth, ClientHeight, UsableWidth, UsableHeight;
    int Expected;
  };
  const double NaN = std::numeric_limits<double>::quiet_NaN();
  const TCase Cases[] = {
      {96, false, 640, 480, 1920, 1040, 1},
      {120, false, 640, 480, 1920, 1040, 1},
      {144, false, 640, 480, 2560, 1400, 1},
      {192, false, 640, 480, 2560, 1400, 2},
      {188, false, 640, 480, 2560, 1400, 2},  // a little under 2 x 96 still counts as 2
      {170, false, 640, 480, 2560, 1400, 1},
      {384, false, 640, 480, 3840, 2100, 4},
      // Never larger than the usable area allows.
      {288, false, 640, 480, 1920, 1040, 2},
      {192, false, 640, 480, 1000, 700, 1},
      {192, false, 800, 600, 1920, 1040, 1},
      {1e30, false, 640, 480, 100000, 100000, 64},
      // The platform enlarges windows itself, or nothing is known: 1.
      {192, true, 640, 480, 2560, 1400, 1},
      {0, false, 640, 480, 2560, 1400, 1},
      {-96, false, 640, 480, 2560, 1400, 1},
      {NaN, false, 640, 480, 2560, 1400, 1},
      {192, false, 640, 480, 0, 0, 1},
      {192, false, 0, 0, 2560, 1400, 1},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(DensityFactor(Case.Dpi, Case.PlatformScales, Case.ClientWidth, Case.ClientHeight,
                            Case.UsableWidth, Case.UsableHeight),
              Case.Expected)
        << Case.Dpi << " dpi, " << Case.ClientWidth << "x" << Case.ClientHeight << " in " << Case.UsableWidth
        << "x" << Case.UsableHeight;
  }
}

TEST(Scaling, EnlargeWholeRepeatsEveryPixelAsAnOpaqueBlock) {
  // A 3 x 2 picture in rows of 4 pixels (the last one never read), its fourth bytes transparent or odd.
  constexpr int Width = 3, Height = 2, SourceStride = 16;
  uint8_t Source[Height * SourceStride];
  for (int I = 0; I < Height * SourceStride; ++I) Source[I] = static_cast<uint8_t>(I * 7 + 1);
  for (const int Factor : {1, 2, 3, 4}) {
    SCOPED_TRACE(Factor);
    // The target is one pixel wider and one row taller than the blocks, and starts one pixel in: what
    // lies around the blocks must stay as it was.
    const int Pitch = (Width * Factor + 2) * 4;
    const int Rows = Height * Factor + 1;
    std::vector<uint8_t> Target(static_cast<size_t>(Pitch) * Rows, 0xAB);
    EnlargeWhole(Source, SourceStride, Width, Height, Factor, Target.data() + 4, Pitch);
    for (int Y = 0; Y < Rows; ++Y)
      for (int X = 0; X < Width * Factor + 2; ++X) {
        const uint8_t* Got = Target.data() + Y * Pitch + X * 4;
        const bool Inside = X >= 1 && X <= Width * Factor && Y < Height * Factor;
        for (int Byte = 0; Byte < 4; ++Byte) {
          uint8_t Want = 0xAB;
          if (Inside) {
            const int SourceX = (X - 1) / Factor, SourceY = Y / Factor;
            Want = Byte == 3 ? 255 : Source[SourceY * SourceStride + SourceX * 4 + Byte];
          }
          ASSERT_EQ(Got[Byte], Want) << "pixel " << X << "," << Y << " byte " << Byte;
        }
      }
  }
}

TEST(Scaling, EnlargeWholeWritesNothingForAnEmptyPictureOrFactor) {
  uint8_t Source[4] = {1, 2, 3, 4};
  uint8_t Target[16] = {};
  for (const auto& [Width, Height, Factor] : {std::tuple{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {-1, 1, 2}})
    EnlargeWhole(Source, 4, Width, Height, Factor, Target, 8);
  for (const uint8_t Byte : Target) EXPECT_EQ(Byte, 0);
}
