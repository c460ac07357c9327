// The page's BMP decoder against the desktop's reader: the same pixels for every file, the same faults.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/Faults.h"
#include "platform/BitmapFile.h"
#include "platform/BmpDecoder.h"
#include "tests/platform/BmpMaker.h"

namespace fs = std::filesystem;
using namespace bmptest;

namespace {

// What a reader makes of a file: its picture, or its fault's text.
struct TOutcome {
  TBitmap Picture;
  std::string Fault;
};

template <typename TReader>
TOutcome Read(const std::string& File, TReader Reader) {
  try {
    return {Reader(File.data(), File.size(), "case"), ""};
  } catch (const TRunTimeFault& Fault) {
    return {{}, Fault.what()};
  }
}

void ExpectSameAsDesktop(const std::string& File, const std::string& Label) {
  const TOutcome Desktop = Read(File, LoadBitmapData);
  const TOutcome Page = Read(File, DecodeBmp);
  EXPECT_EQ(Page.Fault, Desktop.Fault) << Label;
  EXPECT_TRUE(Page.Picture == Desktop.Picture) << Label << ": the pictures differ";
}

uint32_t Read32At(const std::string& File, size_t At) {
  uint32_t Value = 0;
  for (int I = 3; I >= 0; --I) Value = (Value << 8) | static_cast<uint8_t>(File[At + I]);
  return Value;
}

void Patch32(std::string& File, size_t At, uint32_t Value) {
  for (int I = 0; I < 4; ++I) File[At + I] = static_cast<char>((Value >> (8 * I)) & 0xFF);
}

// A file whose pixel bytes are a fixed pseudo-random sequence, so that every bit of every channel shows.
std::string Noise(std::string File, size_t From) {
  uint32_t State = 12345;
  for (size_t I = From; I < File.size(); ++I) {
    State = State * 1103515245 + 12345;
    File[I] = static_cast<char>(State >> 16);
  }
  return File;
}

}  // namespace

TEST(PageBmpDecoder, GivesTheDesktopsPixelsForEveryLayout) {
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
      ExpectSameAsDesktop(MakeBmp(Width, Height, Spec), Label);
    }
  }
}

TEST(PageBmpDecoder, WidensPackedChannelsAsTheDesktopDoes) {
  // Every value of 5- and 6-bit channels, and palette indices beyond the palette.
  struct TCase {
    const char* Name;
    TBmpSpec Spec;
    uint32_t Masks[3];    // red, green, blue for bit fields; unused otherwise
    uint32_t ColorsUsed;  // palette entries the header declares; 0: all
  };
  const TCase Cases[] = {
      {"16-bit 5-5-5", {16, false, TEncoding::Plain}, {}, 0},
      {"16-bit 5-6-5 bit fields", {16, false, TEncoding::BitFields}, {0xF800, 0x07E0, 0x001F}, 0},
      {"32-bit bit fields", {32, false, TEncoding::BitFields}, {0x00FF0000, 0x0000FF00, 0x000000FF}, 0},
      {"32-bit reversed bit fields",
       {32, false, TEncoding::BitFields},
       {0x000000FF, 0x0000FF00, 0x00FF0000},
       0},
      {"8-bit, all indices", {8, false, TEncoding::Plain}, {}, 0},
      {"8-bit, indices beyond the palette", {8, false, TEncoding::Plain}, {}, 3},
      {"4-bit, indices beyond the palette", {4, false, TEncoding::Plain}, {}, 3},
      {"1-bit", {1, false, TEncoding::Plain}, {}, 0},
  };
  for (const TCase& Case : Cases) {
    TBmpSpec Spec = Case.Spec;
    const bool Fields = Spec.Encoding == TEncoding::BitFields;
    if (Fields && Spec.Bits == 16) Spec.Bits = 32;  // the maker's bit fields are 32-bit: re-labelled below
    std::string File = MakeBmp(64, 4, Spec);
    if (Case.ColorsUsed != 0) Patch32(File, 46, Case.ColorsUsed);
    if (Fields) {
      File[28] = static_cast<char>(Case.Spec.Bits);
      for (int I = 0; I < 3; ++I) Patch32(File, 54 + 4 * I, Case.Masks[I]);
    }
    ExpectSameAsDesktop(Noise(File, Read32At(File, 10)), Case.Name);
  }
}

TEST(PageBmpDecoder, RefusesBrokenFilesWithTheDesktopsFaults) {
  for (const auto& Entry : fs::directory_iterator(fs::path(VEK_FIXTURES) / "bad-bmp")) {
    std::ifstream In(Entry.path(), std::ios::binary);
    const std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    ExpectSameAsDesktop(File, Entry.path().filename().string());
  }
  // Compressed data that runs out, or carries no end mark, is damaged for both.
  std::string Rle = MakeBmp(16, 4, {8, false, TEncoding::Rle});
  ExpectSameAsDesktop(Rle.substr(0, Rle.size() - 2), "RLE8 without its end mark");
  ExpectSameAsDesktop(Rle.substr(0, Rle.size() - 9), "RLE8 cut short");
}

// Bit fields behind a 42-byte header start the rows later than the header checks measured them from; the
// rows that would run past the end of this 116-byte file are refused before any is read.
TEST(PageBmpDecoder, RefusesRowsThatRunPastTheEnd) {
  std::ifstream In(
      fs::path(VEK_FIXTURES) / ".." / ".." / "fuzz" / "bitmap-corpus" / "bit-fields-odd-header.Bmp",
      std::ios::binary);
  const std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
  ASSERT_EQ(File.size(), 116u);
  EXPECT_THROW(DecodeBmp(File.data(), File.size(), "odd.Bmp"), TRunTimeFault);
}

TEST(PageBmpDecoder, ReadsTheDemosBitmapsAsTheDesktopDoes) {
  for (const char* Name : {"Sky", "Harin", "Lantern", "Vignette"}) {
    std::ifstream In(fs::path(VEK_FIXTURES) / ".." / ".." / "demo" / (std::string(Name) + ".Bmp"),
                     std::ios::binary);
    if (!In) GTEST_SKIP() << "the demo's bitmaps are drawn by the build";
    const std::string File((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    ExpectSameAsDesktop(File, Name);
  }
}
