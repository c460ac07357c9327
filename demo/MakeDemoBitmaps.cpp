// Draws the demo's bitmaps (a dusk sky over hills, Harin, a paper lantern, a night vignette) as BMP files.
//
// Usage: vek_demo_bitmaps FOLDER. Writes Sky.Bmp, Harin.Bmp, Lantern.Bmp and Vignette.Bmp into FOLDER.
//
// Bitmaps are drawn as opaque rectangles by the player, so the figure and the lantern carry their own
// piece of the scene: Harin.Bmp is the scene itself, cut out where Main.Vek places it, with her drawn in,
// and the lantern stands on sky rows that are the same at every x, in a band kept free of stars. The
// placements below must therefore agree with the #define lines of Main.Vek.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "base/BmpFile.h"

namespace {

constexpr int Width = 640;
constexpr int Height = 480;

// Where Main.Vek draws Harin (HERO_X, HERO_Y) and the lantern's row (LANTERN_Y); sizes of both.
constexpr int HeroX = 392;
constexpr int HeroY = 176;
constexpr int HeroWidth = 128;
constexpr int HeroHeight = 150;
constexpr int LanternY = 120;
constexpr int LanternWidth = 32;
constexpr int LanternHeight = 44;
// The dialog panel baked into the background; "clear dialog" restores the text area from it.
constexpr double PanelLeft = 28, PanelTop = 352, PanelRight = 612, PanelBottom = 474, PanelRadius = 10;

struct TColour {
  double R = 0, G = 0, B = 0;
};

TColour Mix(const TColour& A, const TColour& B, double T) {
  return {A.R + (B.R - A.R) * T, A.G + (B.G - A.G) * T, A.B + (B.B - A.B) * T};
}

double Clamp01(double V) { return std::clamp(V, 0.0, 1.0); }
double Smooth(double Edge0, double Edge1, double V) {
  const double T = Clamp01((V - Edge0) / (Edge1 - Edge0));
  return T * T * (3 - 2 * T);
}

class TCanvas {
 public:
  TCanvas(int W, int H) : W(W), H(H), Pixels(static_cast<size_t>(W) * H) {}
  int W, H;
  std::vector<TColour> Pixels;

  TColour& At(int X, int Y) { return Pixels[static_cast<size_t>(Y) * W + X]; }
  void Blend(int X, int Y, const TColour& C, double Alpha) {
    if (X < 0 || Y < 0 || X >= W || Y >= H || Alpha <= 0) return;
    At(X, Y) = Mix(At(X, Y), C, Clamp01(Alpha));
  }

  // Fills the shape that Inside describes, within the box [X0, X1) x [Y0, Y1), with 4 x 4 samples a pixel
  // for smooth edges.
  void Fill(double X0, double Y0, double X1, double Y1, const std::function<bool(double, double)>& Inside,
            const TColour& C, double Alpha = 1) {
    for (int Y = std::max(0, static_cast<int>(std::floor(Y0)));
         Y < std::min(H, static_cast<int>(std::ceil(Y1))); ++Y)
      for (int X = std::max(0, static_cast<int>(std::floor(X0)));
           X < std::min(W, static_cast<int>(std::ceil(X1))); ++X) {
        int Hits = 0;
        for (int SY = 0; SY < 4; ++SY)
          for (int SX = 0; SX < 4; ++SX) Hits += Inside(X + (SX + 0.5) / 4, Y + (SY + 0.5) / 4) ? 1 : 0;
        Blend(X, Y, C, Alpha * Hits / 16.0);
      }
  }

  void Ellipse(double CX, double CY, double RX, double RY, const TColour& C, double Alpha = 1) {
    Fill(
        CX - RX - 1, CY - RY - 1, CX + RX + 1, CY + RY + 1,
        [=](double X, double Y) {
          const double DX = (X - CX) / RX, DY = (Y - CY) / RY;
          return DX * DX + DY * DY <= 1;
        },
        C, Alpha);
  }

  // A stroke of width 2R from (AX, AY) to (BX, BY), round at both ends.
  void Capsule(double AX, double AY, double BX, double BY, double R, const TColour& C, double Alpha = 1) {
    Fill(
        std::min(AX, BX) - R - 1, std::min(AY, BY) - R - 1, std::max(AX, BX) + R + 1,
        std::max(AY, BY) + R + 1,
        [=](double X, double Y) {
          const double VX = BX - AX, VY = BY - AY;
          const double T = Clamp01(((X - AX) * VX + (Y - AY) * VY) / (VX * VX + VY * VY));
          const double DX = X - (AX + T * VX), DY = Y - (AY + T * VY);
          return DX * DX + DY * DY <= R * R;
        },
        C, Alpha);
  }

  void Polygon(const std::vector<std::pair<double, double>>& Points, const TColour& C, double Alpha = 1) {
    double X0 = 1e9, Y0 = 1e9, X1 = -1e9, Y1 = -1e9;
    for (const auto& [X, Y] : Points) {
      X0 = std::min(X0, X), Y0 = std::min(Y0, Y), X1 = std::max(X1, X), Y1 = std::max(Y1, Y);
    }
    Fill(
        X0 - 1, Y0 - 1, X1 + 1, Y1 + 1,
        [&Points](double X, double Y) {
          bool In = false;
          for (size_t I = 0, J = Points.size() - 1; I < Points.size(); J = I++) {
            const auto [XI, YI] = Points[I];
            const auto [XJ, YJ] = Points[J];
            if ((YI > Y) != (YJ > Y) && X < (XJ - XI) * (Y - YI) / (YJ - YI) + XI) In = !In;
          }
          return In;
        },
        C, Alpha);
  }

  // A copy of the rectangle at (X, Y) of size W x H.
  TCanvas Crop(int X, int Y, int CW, int CH) const {
    TCanvas Out(CW, CH);
    for (int R = 0; R < CH; ++R)
      for (int C = 0; C < CW; ++C) Out.At(C, R) = Pixels[static_cast<size_t>(Y + R) * W + X + C];
    return Out;
  }
};

// The dusk sky: the same colour along each row, deep blue at the top to orange at the horizon.
TColour SkyAt(double Y) {
  struct TStop {
    double Y;
    TColour C;
  };
  static const TStop Stops[] = {{0, {14, 18, 58}},     {120, {40, 40, 104}},   {200, {96, 62, 138}},
                                {260, {186, 96, 128}}, {300, {244, 150, 104}}, {340, {252, 196, 120}}};
  if (Y <= Stops[0].Y) return Stops[0].C;
  for (size_t I = 1; I < std::size(Stops); ++I)
    if (Y <= Stops[I].Y) return Mix(Stops[I - 1].C, Stops[I].C, Smooth(Stops[I - 1].Y, Stops[I].Y, Y));
  return std::rbegin(Stops)->C;
}

// The tops of the two hill ranges at x.
double FarHill(double X) { return 262 + 18 * std::sin(X / 70 + 1.3) + 10 * std::sin(X / 23 + 0.4); }
double NearHill(double X) {
  return 318 + 28 * std::cos((X - 450) / 150) * -1 + 6 * std::sin(X / 31) + (X < 300 ? (300 - X) * 0.06 : 0);
}

// A small deterministic random sequence, so that every build draws the same stars.
struct TRandom {
  uint32_t State = 12345;
  double Next() {
    State = State * 1664525u + 1013904223u;
    return (State >> 8) / 16777216.0;
  }
};

TCanvas DrawScene() {
  TCanvas Scene(Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) Scene.At(X, Y) = SkyAt(Y);

  // Stars in the dark upper sky, none in the lantern's band.
  TRandom Random;
  for (int I = 0; I < 170; ++I) {
    const double X = Random.Next() * Width, Y = Random.Next() * 230, Size = Random.Next();
    if (Y > LanternY - 8 && Y < LanternY + LanternHeight + 8) continue;
    const double Fade = 1 - Smooth(60, 230, Y);
    const TColour Star{255, 250, 235};
    if (Size > 0.93) {
      Scene.Ellipse(X, Y, 1.6, 1.6, Star, 0.9 * Fade);
      Scene.Capsule(X - 4, Y, X + 4, Y, 0.45, Star, 0.5 * Fade);
      Scene.Capsule(X, Y - 4, X, Y + 4, 0.45, Star, 0.5 * Fade);
    } else {
      Scene.Ellipse(X, Y, 0.6 + Size, 0.6 + Size, Star, (0.35 + 0.6 * Size) * Fade);
    }
  }

  // A crescent moon with a soft glow, up and to the right, clear of the lantern's path.
  for (int Y = 20; Y < 140; ++Y)
    for (int X = 480; X < 620; ++X) {
      const double D = std::hypot(X - 552.0, Y - 76.0);
      Scene.Blend(X, Y, {255, 240, 200}, 0.22 * std::pow(Clamp01(1 - D / 60), 2));
    }
  Scene.Fill(528, 52, 576, 100,
             [](double X, double Y) {
               return std::hypot(X - 552, Y - 76) <= 22 && std::hypot(X - 563, Y - 69) > 20;
             },
             {255, 246, 214});

  // Far hills in violet haze, near hills darker, with a few tree shapes on the far ridge.
  const TColour Far{70, 58, 112}, Near{30, 34, 66}, NearLit{54, 50, 92};
  for (int X = 0; X < Width; ++X) {
    const double Top = FarHill(X);
    for (int Y = static_cast<int>(Top); Y < Height; ++Y) Scene.Blend(X, Y, Far, Clamp01(Y + 1 - Top));
  }
  for (int I = 0; I < 14; ++I) {
    const double X = 20 + I * 47 + 13 * std::sin(I * 2.1), Base = FarHill(X) + 2;
    const double Tall = 14 + 8 * std::fabs(std::sin(I * 1.7));
    Scene.Polygon({{X - 6, Base}, {X, Base - Tall}, {X + 6, Base}}, Far);
  }
  for (int X = 0; X < Width; ++X) {
    const double Top = NearHill(X);
    for (int Y = static_cast<int>(Top); Y < Height; ++Y) {
      // The ridge catches the last light of the sunset.
      const TColour Ground = Mix(NearLit, Near, Smooth(0, 22, Y - Top));
      Scene.Blend(X, Y, Ground, Clamp01(Y + 1 - Top));
    }
  }
  // Grass tufts along the near ridge.
  TRandom Grass{777};
  for (int I = 0; I < 90; ++I) {
    const double X = Grass.Next() * Width, Base = NearHill(X) + 3, Tall = 4 + Grass.Next() * 6;
    Scene.Capsule(X, Base, X + Grass.Next() * 4 - 2, Base - Tall, 0.6, NearLit, 0.9);
  }
  return Scene;
}

// Harin on the ridge, looking up to the left, her scarf in the wind.
void DrawHarin(TCanvas& Scene) {
  const double CX = 456, Feet = NearHill(456) + 4;
  const TColour Hair{58, 34, 42}, Skin{248, 214, 192}, Scarf{214, 58, 70}, Coat{236, 182, 74},
      CoatShade{196, 138, 58}, Legs{52, 46, 66}, Shoes{120, 40, 52}, Rim{255, 214, 160};
  // Legs and shoes.
  Scene.Capsule(CX - 7, Feet - 24, CX - 8, Feet - 4, 4, Legs);
  Scene.Capsule(CX + 7, Feet - 24, CX + 8, Feet - 4, 4, Legs);
  Scene.Ellipse(CX - 10, Feet - 2, 6, 3.2, Shoes);
  Scene.Ellipse(CX + 10, Feet - 2, 6, 3.2, Shoes);
  // Coat, a little darker on the side away from the sunset.
  const double Hem = Feet - 22, Shoulder = Feet - 74;
  Scene.Polygon({{CX - 13, Shoulder}, {CX + 13, Shoulder}, {CX + 26, Hem}, {CX - 26, Hem}}, Coat);
  Scene.Polygon({{CX + 3, Shoulder}, {CX + 13, Shoulder}, {CX + 26, Hem}, {CX + 8, Hem}}, CoatShade);
  Scene.Capsule(CX - 26, Hem, CX + 26, Hem, 1.6, CoatShade);
  for (int I = 0; I < 3; ++I) Scene.Ellipse(CX - 3, Shoulder + 14 + I * 13, 1.8, 1.8, {120, 70, 40});
  // The right arm hangs; the left one points up at the sky.
  Scene.Capsule(CX + 12, Shoulder + 4, CX + 20, Shoulder + 36, 5, CoatShade);
  Scene.Ellipse(CX + 21, Shoulder + 40, 4.2, 4.2, Skin);
  Scene.Capsule(CX - 11, Shoulder + 5, CX - 30, Shoulder - 26, 5, Coat);
  Scene.Ellipse(CX - 32, Shoulder - 30, 4.4, 4.4, Skin);
  // Head: hair, the face turned up and left, a braid down the back.
  const double HX = CX - 1, HY = Shoulder - 20;
  Scene.Capsule(HX + 10, HY + 4, HX + 16, HY + 34, 4.5, Hair);
  Scene.Ellipse(HX + 16, HY + 36, 3.5, 3.5, Scarf);
  Scene.Ellipse(HX, HY, 17, 18, Hair);
  Scene.Ellipse(HX - 8, HY + 1, 9.5, 11.5, Skin);
  Scene.Polygon({{HX - 18, HY - 6}, {HX - 2, HY - 19}, {HX + 4, HY - 4}, {HX - 12, HY - 3}}, Hair);
  Scene.Ellipse(HX - 12, HY + 5, 3, 2, {244, 150, 150}, 0.6);
  Scene.Ellipse(HX - 13, HY - 1, 1.5, 2, {60, 40, 50});
  // Scarf round the neck, its end blown to the right.
  Scene.Capsule(HX - 12, Shoulder - 1, HX + 12, Shoulder - 1, 5, Scarf);
  Scene.Polygon({{HX + 8, Shoulder - 5},
                 {HX + 34, Shoulder - 14},
                 {HX + 44, Shoulder - 9},
                 {HX + 36, Shoulder - 3},
                 {HX + 40, Shoulder + 4},
                 {HX + 10, Shoulder + 5}},
                Scarf);
  // The last light of the sunset along her left side.
  Scene.Capsule(CX - 13, Shoulder + 2, CX - 25, Hem - 2, 1.1, Rim, 0.55);
  Scene.Capsule(HX - 16, HY - 8, HX - 17, HY + 6, 1.0, Rim, 0.5);
}

// The paper lantern on its own rows of sky: a warm glow, ribs, dark caps and a flame inside.
TCanvas DrawLantern() {
  TCanvas Lantern(LanternWidth, LanternHeight);
  for (int Y = 0; Y < LanternHeight; ++Y)
    for (int X = 0; X < LanternWidth; ++X) Lantern.At(X, Y) = SkyAt(LanternY + Y);
  const double CX = LanternWidth / 2.0, CY = 23;
  for (int Y = 0; Y < LanternHeight; ++Y)
    for (int X = 0; X < LanternWidth; ++X) {
      const double D = std::hypot((X + 0.5 - CX) / 15.0, (Y + 0.5 - CY) / 20.0);
      Lantern.Blend(X, Y, {255, 196, 110}, 0.55 * std::pow(Clamp01(1 - D), 2));
    }
  Lantern.Ellipse(CX, CY, 10, 13, {246, 132, 54});
  Lantern.Ellipse(CX, CY + 1, 7, 10, {255, 184, 86});
  Lantern.Ellipse(CX, CY + 3, 3.5, 5, {255, 238, 170});
  for (const double Offset : {-5.5, 0.0, 5.5})
    Lantern.Capsule(CX + Offset * 0.9, CY - 11, CX + Offset, CY + 11, 0.45, {200, 90, 40}, 0.55);
  Lantern.Capsule(CX - 6, CY - 12.5, CX + 6, CY - 12.5, 1.6, {92, 48, 40});
  Lantern.Capsule(CX - 5, CY + 13, CX + 5, CY + 13, 1.5, {92, 48, 40});
  return Lantern;
}

// Inside the dialog panel (rounded rectangle), as a sample test.
bool InPanel(double X, double Y) {
  const double DX = std::max({PanelLeft + PanelRadius - X, 0.0, X - (PanelRight - PanelRadius)});
  const double DY = std::max({PanelTop + PanelRadius - Y, 0.0, Y - (PanelBottom - PanelRadius)});
  return DX * DX + DY * DY <= PanelRadius * PanelRadius;
}

void DrawPanel(TCanvas& Scene) {
  Scene.Fill(
      PanelLeft - 2, PanelTop - 2, PanelRight + 2, PanelBottom + 2,
      [](double X, double Y) {
        const double R = PanelRadius + 1.5;
        const double DX = std::max({PanelLeft + PanelRadius - X, 0.0, X - (PanelRight - PanelRadius)});
        const double DY = std::max({PanelTop + PanelRadius - Y, 0.0, Y - (PanelBottom - PanelRadius)});
        return DX * DX + DY * DY <= R * R;
      },
      {214, 196, 255}, 0.55);
  Scene.Fill(PanelLeft, PanelTop, PanelRight, PanelBottom, InPanel, {10, 12, 34}, 0.82);
}

// The night vignette for "shade bitmap": 0 (no shading) in the middle, rising to the corners, stronger in
// red and green than in blue so that what it darkens turns a cooler blue. The panel stays untouched, so
// that "clear dialog" restores it to the same shade.
TCanvas DrawVignette() {
  TCanvas Mask(Width, Height);
  for (int Y = 0; Y < Height; ++Y)
    for (int X = 0; X < Width; ++X) {
      const double DX = (X + 0.5 - 320) / 360, DY = (Y + 0.5 - 210) / 300;
      const double Edge = Smooth(0.45, 1.25, std::sqrt(DX * DX + DY * DY));
      TColour C{40 + 200 * Edge, 34 + 190 * Edge, 10 + 150 * Edge};
      int Hits = 0;
      for (int S = 0; S < 16; ++S) Hits += InPanel(X + (S % 4 + 0.5) / 4, Y + (S / 4 + 0.5) / 4) ? 1 : 0;
      if (Hits > 0) C = {0, 0, 0};
      Mask.At(X, Y) = C;
    }
  return Mask;
}

// Writes the picture as a 24-bit BMP through a temporary file, so that a reader never sees half a picture,
// even while two builds draw the same files.
bool WriteBmp(const std::filesystem::path& Path, const TCanvas& Picture) {
  TBitmap Bitmap(Picture.W, Picture.H);
  const auto Byte = [](double V) { return static_cast<uint8_t>(std::lround(std::clamp(V, 0.0, 255.0))); };
  for (int Y = 0; Y < Picture.H; ++Y) {
    const std::span<TPixel> Row = Bitmap.Row(Y);
    for (int X = 0; X < Picture.W; ++X) {
      const TColour& C = Picture.Pixels[static_cast<size_t>(Y) * Picture.W + X];
      Row[static_cast<size_t>(X)] = {Byte(C.B), Byte(C.G), Byte(C.R), 255};
    }
  }
  const std::string File = EncodeBmp(Bitmap);
  const std::filesystem::path Temporary = Path.string() + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream Out(Temporary, std::ios::binary);
    Out.write(File.data(), static_cast<std::streamsize>(File.size()));
    if (!Out) return false;
  }
  std::error_code Error;
  std::filesystem::rename(Temporary, Path, Error);
  return !Error;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vek_demo_bitmaps FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path Folder = argv[1];
  TCanvas Scene = DrawScene();
  TCanvas WithHarin = Scene;
  DrawHarin(WithHarin);
  DrawPanel(Scene);
  DrawPanel(WithHarin);
  const struct {
    const char* Name;
    TCanvas Picture;
  } Files[] = {
      {"Sky.Bmp", Scene},
      {"Harin.Bmp", WithHarin.Crop(HeroX, HeroY, HeroWidth, HeroHeight)},
      {"Lantern.Bmp", DrawLantern()},
      {"Vignette.Bmp", DrawVignette()},
  };
  for (const auto& File : Files) {
    if (!WriteBmp(Folder / File.Name, File.Picture)) {
      std::fprintf(stderr, "vek_demo_bitmaps: cannot write %s\n", (Folder / File.Name).c_str());
      return 1;
    }
  }
  return 0;
}
