// The BMP reader of the player and the page: every layout, the widening of packed channels, palettes cut
// short, and the exact fault texts of broken files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "base/BmpFile.h"
#include "base/Faults.h"
#include "graphics/BitmapFile.h"
#include "tests/platform/BmpMaker.h"

namespace fs = std::filesystem;
using namespace bmptest;

namespace {

// The reader's fault text for a file, or "(no fault)".
std::string FaultOf(const std::string& File, const std::string& Name = "case") {
  try {
    LoadBitmapData(File.data(), File.size(), Name);
  } catch (const TRunTimeFault& Fault) {
    return Fault.what();
  }
  return "(no fault)";
}

std::string ReadWhole(const fs::path& Path) {
  std::ifstream In(Path, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

void Patch16(std::string& File, size_t At, uint32_t Value) {
  for (int I = 0; I < 2; ++I) File[At + I] = static_cast<char>((Value >> (8 * I)) & 0xFF);
}
void Patch32(std::string& File, size_t At, uint32_t Value) {
  for (int I = 0; I < 4; ++I) File[At + I] = static_cast<char>((Value >> (8 * I)) & 0xFF);
}
uint32_t Read32At(const std::string& File, size_t At) {
  uint32_t Value = 0;
  for (int I = 3; I >= 0; --I) Value = (Value << 8) | static_cast<uint8_t>(File[At + I]);
  return Value;
}

// The blue, green and red of the picture's pixel (X, Y).
std::array<int, 3> Bgr(const TBitmap& Picture, int X, int Y) {
  const uint8_t* P = Picture.ScanLine(Y) + X * 4;
  return {P[0], P[1], P[2]};
}

}  // namespace

TEST(BmpReader, ReadsEveryLayout) {
  const TBmpSpec Specs[] = {
      {1, false, TEncoding::Plain},  {4, false, TEncoding::Plain},      {8, false, TEncoding::Plain},
      {16, false, TEncoding::Plain}, {24, false, TEncoding::Plain},     {32, false, TEncoding::Plain},
      {24, true, TEncoding::Plain},  {8, true, TEncoding::Plain},       {8, false, TEncoding::Rle},
      {4, false, TEncoding::Rle},    {32, false, TEncoding::BitFields},
  };
  for (const TBmpSpec& Spec : Specs) {
    for (const auto& [Width, Height] :
         {std::pair{5, 3}, std::pair{1, 1}, std::pair{13, 2}, std::pair{64, 7}}) {
      const std::string Label = std::to_string(Spec.Bits) + " bits, " + std::to_string(Width) + " x " +
                                std::to_string(Height) + (Spec.TopDown ? ", top-down" : "") +
                                (Spec.Encoding == TEncoding::Rle ? ", RLE" : "");
      const std::string File = MakeBmp(Width, Height, Spec);
      EXPECT_EQ(LoadBitmapData(File.data(), File.size(), "case"), ExpectedPicture(Width, Height, Spec.Bits))
          << Label;
    }
  }
}

// Packed channels widen to 8 bits as pictures always have: 5 bits rounded down from value x 255 / 31, 6
// bits in steps of 4 with one more from 24 and another from 48 (so 63 gives 254), wider masks their top 8.
TEST(BmpReader, WidensPackedChannels) {
  struct TCase {
    const char* Name;
    int Bits;
    bool Fields;
    uint32_t Masks[3];  // red, green, blue, with Fields
    uint32_t Pixel;
    std::array<int, 3> Expected;  // blue, green, red
  };
  const TCase Cases[] = {
      {"5-5-5 white", 16, false, {}, 0x7FFF, {255, 255, 255}},
      {"5-5-5 ones", 16, false, {}, (1 << 10) | (1 << 5) | 1, {8, 8, 8}},
      {"5-5-5 middle", 16, false, {}, (16 << 10) | (15 << 5) | 30, {246, 123, 131}},
      {"5-6-5 green 63", 16, true, {0xF800, 0x07E0, 0x001F}, 63 << 5, {0, 254, 0}},
      {"5-6-5 green 23 and 24", 16, true, {0xF800, 0x07E0, 0x001F}, (24 << 5) | 23, {189, 97, 0}},
      {"5-6-5 green 47 and 48", 16, true, {0xF800, 0x07E0, 0x001F}, (48 << 5) | (1 << 11), {0, 194, 8}},
      {"32-bit fields", 32, true, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0x00123456, {0x56, 0x34, 0x12}},
      {"32-bit reversed fields",
       32,
       true,
       {0x000000FF, 0x0000FF00, 0x00FF0000},
       0x00123456,
       {0x12, 0x34, 0x56}},
      {"10-bit fields keep their top 8",
       32,
       true,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       (0x3FFu << 20) | (0x004u << 10) | 0x3FB,
       {0xFE, 0x01, 0xFF}},
      {"a field without bits is 0", 32, true, {0, 0x0000FF00, 0x000000FF}, 0x00FFFFFF, {255, 255, 0}},
  };
  for (const TCase& Case : Cases) {
    // One pixel: the maker's 32-bit bit-field file, re-labelled to the case's depth and masks.
    std::string File = MakeBmp(1, 1,
                               Case.Fields ? TBmpSpec{32, false, TEncoding::BitFields}
                                           : TBmpSpec{Case.Bits, false, TEncoding::Plain});
    File[28] = static_cast<char>(Case.Bits);
    if (Case.Fields)
      for (int I = 0; I < 3; ++I) Patch32(File, 54 + 4 * I, Case.Masks[I]);
    const size_t Pixels = Read32At(File, 10);
    if (Case.Bits == 16)
      Patch16(File, Pixels, Case.Pixel);
    else
      Patch32(File, Pixels, Case.Pixel);
    const TBitmap Picture = LoadBitmapData(File.data(), File.size(), Case.Name);
    EXPECT_EQ(Bgr(Picture, 0, 0), Case.Expected) << Case.Name;
  }
}

TEST(BmpReader, RefusesAPixelBeyondThePalette) {
  for (const int Bits : {1, 4, 8}) {
    std::string File = MakeBmp(4, 2, {Bits, false, TEncoding::Plain});
    Patch32(File, 46, 1);  // one colour; the pattern uses index 1 too
    EXPECT_EQ(FaultOf(File),
              "Cannot load bitmap \"case\": A BMP image contains a pixel with a color out of the palette")
        << Bits;
  }
}

// A palette that the end of the file cuts short is read as far as it goes: the colours read are kept, and
// the rest stay white, rather than refusing the file.
TEST(BmpReader, ReadsAPaletteCutShortByTheEndOfTheFile) {
  // 8 bits, 256 colours declared, four given before the pixels: the palette runs into the pixel data.
  const std::string Rle =
      ReadWhole(fs::path(VEK_FIXTURES) / ".." / ".." / "fuzz" / "bitmap-corpus" / "rle8.Bmp");
  ASSERT_EQ(Rle.size(), 94u);
  EXPECT_EQ(FaultOf(Rle), "(no fault)");

  for (const int Bits : {1, 8}) {
    // The palette ends at the end of the file, just after its first colour, and no pixel data at all
    // follows: the pixel offset points at the first colour, which the one pixel's row shares.
    std::string File = MakeBmp(1, 1, {Bits, false, TEncoding::Plain});
    const size_t Palette = 14 + 40;
    File.resize(Palette + 4);
    Patch32(File, 2, static_cast<uint32_t>(File.size()));
    Patch32(File, 10, static_cast<uint32_t>(Palette));
    for (const uint8_t Index : {uint8_t{0}, uint8_t{0x80}}) {
      File[Palette] = static_cast<char>(Index);  // the colour's blue, and the pixel's index
      const TBitmap Picture = LoadBitmapData(File.data(), File.size(), "short");
      const int Chosen = Bits == 1 ? Index >> 7 : Index;
      std::array<int, 3> Expected{255, 255, 255};
      if (Chosen == 0)
        Expected = {Index, static_cast<uint8_t>(File[Palette + 1]), static_cast<uint8_t>(File[Palette + 2])};
      EXPECT_EQ(Bgr(Picture, 0, 0), Expected) << Bits << " bits, index " << Chosen;
    }
  }
}

TEST(BmpReader, RefusesBrokenFilesWithTheirTexts) {
  const std::string TooLarge = " is too large (a bitmap may have at most 16 megapixels, e.g. 4096 x 4096)";
  const std::map<std::string, std::string> Reasons = {
      {"absurd-area.Bmp", "size 30000 x 30000" + TooLarge},
      {"absurd-dimensions.Bmp", "size 200000 x 200000" + TooLarge},
      {"bad-bits-per-pixel.Bmp", "unsupported 7 bits per pixel"},
      {"empty.Bmp", "the file is empty"},
      {"huge-rle4.Bmp", "size 16384 x 8192" + TooLarge},
      {"huge-rle8.Bmp", "size 8192 x 8192" + TooLarge},
      {"jpeg-compression.Bmp", "unsupported compression 4"},
      {"negative-width.Bmp", "invalid size -5 x 1"},
      {"pixel-offset-beyond-end.Bmp", "the pixel data is missing"},
      {"rle-top-down.Bmp", "a top-down bitmap cannot be compressed"},
      {"short-file-header.Bmp", "the file header is truncated"},
      {"text-file.Bmp", "not a BMP file (no \"BM\" signature)"},
      {"too-many-colours.Bmp", "too many palette colours"},
      {"truncated-info-header.Bmp", "the bitmap header is truncated"},
      {"truncated-pixels.Bmp", "the pixel data is truncated"},
      {"truncated-rle.Bmp", "the pixel data is truncated or damaged"},
      {"unknown-header-size.Bmp", "unknown bitmap header size 7"},
      {"wrong-magic.Bmp", "not a BMP file (no \"BM\" signature)"},
      {"zero-width.Bmp", "invalid size 0 x 4"},
  };
  for (const auto& Entry : fs::directory_iterator(fs::path(VEK_FIXTURES) / "bad-bmp")) {
    const std::string Name = Entry.path().filename().string();
    const auto Reason = Reasons.find(Name);
    ASSERT_NE(Reason, Reasons.end()) << "fixture without an expected text: " << Name;
    EXPECT_EQ(FaultOf(ReadWhole(Entry.path()), Name),
              "Cannot load bitmap \"" + Name + "\": " + Reason->second);
  }
  // Compressed data that runs out, or carries no end mark, is damaged.
  const std::string Rle = MakeBmp(16, 4, {8, false, TEncoding::Rle});
  EXPECT_EQ(FaultOf(Rle.substr(0, Rle.size() - 2)),
            "Cannot load bitmap \"case\": the pixel data is truncated or damaged");
  EXPECT_EQ(FaultOf(Rle.substr(0, Rle.size() - 9)),
            "Cannot load bitmap \"case\": the pixel data is truncated or damaged");
}

// Bit fields behind a 42-byte header start the rows later than the header checks measured them from; the
// rows that would run past the end of this 116-byte file are refused before any is read.
TEST(BmpReader, RefusesRowsThatRunPastTheEnd) {
  const std::string File = ReadWhole(fs::path(VEK_FIXTURES) / ".." / ".." / "fuzz" / "bitmap-corpus" /
                                     "bit-fields-odd-header.Bmp");
  ASSERT_EQ(File.size(), 116u);
  EXPECT_EQ(FaultOf(File, "odd.Bmp"), "Cannot load bitmap \"odd.Bmp\": the pixel data is truncated");
}

// The demo's bitmaps are written by the writer the tests share: read back, they write the same bytes.
TEST(BmpReader, ReadsTheDemosBitmaps) {
  for (const char* Name : {"Sky", "Harin", "Lantern", "Vignette"}) {
    const fs::path Path = fs::path(VEK_FIXTURES) / ".." / ".." / "demo" / (std::string(Name) + ".Bmp");
    if (!fs::exists(Path)) GTEST_SKIP() << "the demo's bitmaps are drawn by the build";
    const std::string File = ReadWhole(Path);
    EXPECT_TRUE(EncodeBmp(LoadBitmapData(File.data(), File.size(), Name)) == File) << Name;
  }
}
