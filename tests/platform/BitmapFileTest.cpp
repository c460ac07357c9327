// Loading BMP files of every kind, refusing bad ones with a clear text, and writing PNG files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "base/Faults.h"
#include "graphics/BitmapFile.h"
#include "tests/desktop/PngReader.h"
#include "tests/platform/BmpMaker.h"

namespace fs = std::filesystem;
using namespace bmptest;

namespace {

// Gives the text of the TRunTimeFault that loading Path raises, or "(no fault)" if it loads. An
// exception of another type passes through and fails the calling test.
std::string FaultText(const std::string& Path) {
  try {
    LoadBitmapFile(Path);
  } catch (const TRunTimeFault& Fault) {
    return Fault.what();
  }
  return "(no fault)";
}

// The process id keeps test runs going on side by side out of each other's folders, and leftovers
// under the same name are cleared first. The caller removes the folder; an ASSERT that fails
// before that leaves it behind.
fs::path TempFolder(const std::string& Name) {
  const fs::path Folder = fs::temp_directory_path() / ("vek-" + Name + "-" + std::to_string(::getpid()));
  fs::remove_all(Folder);
  fs::create_directories(Folder);
  return Folder;
}

}  // namespace

TEST(LoadBitmap, ReadsEveryPixelFormat) {
  struct TCase {
    const char* Name;
    TBmpSpec Spec;
  };
  const TCase Cases[] = {
      {"1-bit", {1, false, TEncoding::Plain}},
      {"4-bit", {4, false, TEncoding::Plain}},
      {"8-bit", {8, false, TEncoding::Plain}},
      {"16-bit", {16, false, TEncoding::Plain}},
      {"24-bit", {24, false, TEncoding::Plain}},
      {"32-bit", {32, false, TEncoding::Plain}},
      {"24-bit top-down", {24, true, TEncoding::Plain}},
      {"8-bit top-down", {8, true, TEncoding::Plain}},
      {"RLE8", {8, false, TEncoding::Rle}},
      {"RLE4", {4, false, TEncoding::Rle}},
      {"32-bit bit fields", {32, false, TEncoding::BitFields}},
  };
  // Odd widths exercise the row padding and the partly filled last byte of 1- and 4-bit rows.
  for (const TCase& Case : Cases) {
    // A row 5 wide takes 15 bytes at 24 bits, padded to 16; 13 wide at 1 bit fills one byte and 5
    // bits of the next, and at 4 bits six bytes and one nibble.
    for (const auto& [Width, Height] : {std::pair{5, 3}, std::pair{1, 1}, std::pair{13, 2}}) {
      const std::string File = MakeBmp(Width, Height, Case.Spec);
      const TBitmap Loaded = LoadBitmapData(File.data(), File.size(), Case.Name);
      // Every depth can be compared exactly because the pattern's colour components are only 0 or
      // 255. The depth is passed on since a 1-bit picture repeats two colours, the others four.
      EXPECT_EQ(Loaded, ExpectedPicture(Width, Height, Case.Spec.Bits))
          << Case.Name << " " << Width << " x " << Height;
    }
  }
}

// The writer the tests and the demo share: what it writes loads back as the same picture, at widths whose
// rows need each amount of padding.
TEST(LoadBitmap, ReadsBackWhatTheWriterWrote) {
  for (int Width : {1, 2, 3, 4, 7}) {
    TBitmap Picture = ExpectedPicture(Width, 3, 24);
    Picture.Row(1)[0] = {1, 2, 3, 255};
    const std::string File = EncodeBmp(Picture);
    EXPECT_EQ(LoadBitmapData(File.data(), File.size(), "x"), Picture) << Width;
  }
}

TEST(LoadBitmap, FourthByteIsAlwaysOpaque) {
  // 32-bit files carry a fourth byte (here 0); the picture's fourth byte is 255 all the same.
  const std::string File = MakeBmp(3, 2, {32, false, TEncoding::Plain});
  const TBitmap Loaded = LoadBitmapData(File.data(), File.size(), "x");
  for (int Y = 0; Y < 2; ++Y)
    for (int X = 0; X < 3; ++X) EXPECT_EQ(Loaded.ScanLine(Y)[X * 4 + 3], 255);
}

TEST(LoadBitmap, BadFilesFaultWithTheirNameAndReason) {
  // Every file in the fixture folder is broken in one way; the text names the file and the reason.
  const std::map<std::string, std::string> Reasons = {
      {"empty.Bmp", "empty"},
      {"short-file-header.Bmp", "header is truncated"},
      {"wrong-magic.Bmp", "not a BMP file"},
      {"text-file.Bmp", "not a BMP file"},
      {"truncated-info-header.Bmp", "header is truncated"},
      {"truncated-pixels.Bmp", "pixel data is truncated"},
      {"pixel-offset-beyond-end.Bmp", "pixel data is missing"},
      {"absurd-dimensions.Bmp", "too large"},
      {"absurd-area.Bmp", "too large"},
      {"zero-width.Bmp", "invalid size"},
      {"negative-width.Bmp", "invalid size"},
      {"bad-bits-per-pixel.Bmp", "bits per pixel"},
      {"jpeg-compression.Bmp", "unsupported compression"},
      {"rle-top-down.Bmp", "top-down"},
      {"truncated-rle.Bmp", "truncated or damaged"},
      {"too-many-colours.Bmp", "palette"},
      {"unknown-header-size.Bmp", "header size"},
      {"huge-rle8.Bmp", "16 megapixels"},
      {"huge-rle4.Bmp", "16 megapixels"},
  };
  int Seen = 0;
  for (const auto& Entry : fs::directory_iterator(fs::path(VEK_FIXTURES) / "bad-bmp")) {
    const std::string Name = Entry.path().filename().string();
    // Counted so that a fixture gone from the folder is noticed: the lookup below catches files
    // without a reason, the final count reasons without a file.
    ++Seen;
    const auto Reason = Reasons.find(Name);
    // Must stop the test, not just record a failure, because Reason is dereferenced below.
    ASSERT_NE(Reason, Reasons.end()) << "fixture without an expected reason: " << Name;
    const std::string Text = FaultText(Entry.path().string());
    EXPECT_NE(Text.find(Name), std::string::npos) << Text;
    EXPECT_NE(Text.find(Reason->second), std::string::npos) << Name << ": " << Text;
  }
  EXPECT_EQ(Seen, static_cast<int>(Reasons.size()));
}

TEST(LoadBitmap, DeclaredSizeIsBoundedBeforeDecodingForEveryLayout) {
  // A few bytes of compressed data can declare any size; the bound holds before anything is decoded.
  struct TCase {
    int Width, Height;
    bool Refused;
  };
  // The limit itself is allowed: 4096 x 4096 is 16777216 pixels and passes, while 4097 x 4096 is
  // 4096 pixels more and is refused. 32768 x 513 exceeds it with one small side, so the area must
  // be what counts.
  const TCase Sizes[] = {{4097, 4096, true}, {8192, 8192, true}, {32768, 513, true}, {4096, 4096, false}};
  for (const TBmpSpec& Spec : {TBmpSpec{8, false, TEncoding::Rle}, TBmpSpec{4, false, TEncoding::Rle},
                               TBmpSpec{24, false, TEncoding::Plain}, TBmpSpec{1, false, TEncoding::Plain},
                               TBmpSpec{32, false, TEncoding::BitFields}}) {
    for (const TCase& Size : Sizes) {
      std::string File = MakeBmp(1, 1, Spec);
      std::string Header;
      Put32(Header, static_cast<uint32_t>(Size.Width));
      Put32(Header, static_cast<uint32_t>(Size.Height));
      // Width and height sit at bytes 18 to 25, after the 14-byte file header and the 4-byte
      // header size. Only they change, so the pixel data is still that of a single pixel.
      File.replace(18, 8, Header);
      std::string Text = "(no fault)";
      try {
        LoadBitmapData(File.data(), File.size(), "big");
      } catch (const TRunTimeFault& Fault) {
        Text = Fault.what();
      }
      const std::string Label = std::to_string(Spec.Bits) + " bits, " + std::to_string(Size.Width) + " x " +
                                std::to_string(Size.Height) + ": " + Text;
      // Checks for this one reason only: a 4096 x 4096 file may still fault because its pixel data
      // is too short for the declared size.
      EXPECT_EQ(Text.find("too large (a bitmap may have at most 16 megapixels") != std::string::npos,
                Size.Refused)
          << Label;
    }
  }
}

TEST(LoadBitmap, EveryTruncationFaultsOrLoads) {
  // Cut valid files of each layout at every length: each prefix loads or faults, never reads astray.
  for (const TBmpSpec& Spec : {TBmpSpec{8, false, TEncoding::Rle}, TBmpSpec{4, false, TEncoding::Rle},
                               TBmpSpec{24, false, TEncoding::Plain}, TBmpSpec{1, true, TEncoding::Plain},
                               TBmpSpec{32, false, TEncoding::BitFields}}) {
    const std::string File = MakeBmp(7, 5, Spec);
    for (size_t Length = 0; Length < File.size(); ++Length) {
      // A copy of its own, so that the bytes after the cut are not the rest of the valid file,
      // which would hide a read past the end.
      const std::string Cut = File.substr(0, Length);
      try {
        LoadBitmapData(Cut.data(), Cut.size(), "cut");
      } catch (const TRunTimeFault&) {
      }
    }
  }
}

TEST(LoadBitmap, HostileRleStaysInsideThePicture) {
  // Runs longer than the row and deltas beyond the picture: SDL clips them; the load must not overrun.
  std::string File = MakeBmp(4, 4, {8, false, TEncoding::Rle});
  const size_t Start = File.size() - 2;  // before the end-of-bitmap marker
  // Run of 255 pixels of index 1, delta of 127 right and 127 rows on, run of 255 of index 2, end
  // of line. The four encoded rows have each ended their line already, so all this comes after the
  // last row. The explicit length keeps the zero bytes, which would otherwise end the string.
  File.insert(Start, std::string("\xFF\x01\x00\x02\x7F\x7F\xFF\x02\x00\x00", 10));
  try {
    const TBitmap Loaded = LoadBitmapData(File.data(), File.size(), "hostile");
    // Both outcomes are accepted, a fault or a picture of the declared size.
    EXPECT_EQ(Loaded.Width(), 4);
    EXPECT_EQ(Loaded.Height(), 4);
  } catch (const TRunTimeFault&) {
  }
}

TEST(LoadBitmap, MissingFileAndFolderAreNamed) {
  const fs::path Folder = TempFolder("missing");
  const std::string Missing = (Folder / "Nowhere.Bmp").string();
  EXPECT_EQ(FaultText(Missing), "Cannot load bitmap \"" + Missing + "\": the file does not exist");
  // The temporary folder's name should not contain the word "folder", or a text quoting the path
  // could pass by that alone.
  EXPECT_NE(FaultText(Folder.string()).find("folder"), std::string::npos);
  fs::remove_all(Folder);
}

TEST(LoadBitmap, ReadsAFileFromDisk) {
  const fs::path Folder = TempFolder("disk");
  const std::string File = MakeBmp(5, 3, {8, false, TEncoding::Plain});
  // The unnamed stream closes at the end of this statement, so the file is complete before it is
  // loaded.
  std::ofstream((Folder / "Pic.Bmp").string(), std::ios::binary).write(File.data(), File.size());
  EXPECT_EQ(LoadBitmapFile((Folder / "Pic.Bmp").string()), ExpectedPicture(5, 3, 8));
  fs::remove_all(Folder);
}

TEST(SavePng, WritesRgbThatReadsBack) {
  const fs::path Folder = TempFolder("png");
  TBitmap Picture = ExpectedPicture(6, 4, 24);
  Picture.ScanLine(1)[3] = 0;  // the fourth byte is not part of the file
  const std::string Path = (Folder / "out.png").string();
  SavePng(Picture, Path);

  bool Alpha = true;
  const TBitmap Read = ReadPng(Path, &Alpha);
  EXPECT_EQ(Read.Width(), 6);
  EXPECT_EQ(Read.Height(), 4);
  EXPECT_FALSE(Alpha);
  Picture.ScanLine(1)[3] = 255;
  EXPECT_TRUE(Read == Picture);
  fs::remove_all(Folder);
}

TEST(SavePng, FailuresAreFaults) {
  // The picture is valid here, so the fault has to come from the path; in the next line it is the
  // other way round.
  EXPECT_THROW(SavePng(TBitmap(2, 2), "/nonexistent-folder-of-vek/out.png"), TRunTimeFault);
  EXPECT_THROW(SavePng(TBitmap(), "/tmp/empty.png"), TRunTimeFault);
}
