// vektool render: the picture at a wait or at the end, every repaint, output paths and exit status.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "base/Bitmap.h"
#include "tests/desktop/PngReader.h"
#include "tests/platform/BmpMaker.h"
#include "tools/vektool/Sheet.h"

namespace {

namespace fs = std::filesystem;

// A 32 x 24 picture, white, with the 4 x 4 test pattern at each of Places.
TBitmap WhiteWithPatterns(std::initializer_list<std::pair<int, int>> Places) {
  TBitmap Picture(32, 24);
  const TBitmap Pattern = bmptest::ExpectedPicture(4, 4, 24);
  for (const auto& [Left, Top] : Places)
    for (int Y = 0; Y < 4; ++Y) std::memcpy(Picture.ScanLine(Top + Y) + Left * 4, Pattern.ScanLine(Y), 4 * 4);
  return Picture;
}

class TRenderToolTest : public testing::Test {
 protected:
  void SetUp() override {
    Root = fs::temp_directory_path() / ("vek-render-" + std::to_string(::getpid()) + "-" +
                                        testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(Root);
    Game = Root / "game";
    Here = Root / "here";
    fs::create_directories(Game);
    fs::create_directories(Here);
    std::ofstream(Game / "Pat.Bmp", std::ios::binary) << bmptest::MakeBmp(4, 4, bmptest::TBmpSpec{});
  }
  void TearDown() override { fs::remove_all(Root); }

  // Writes the game's Main.Vek from its lines, CR LF as scripts have them.
  void Script(std::initializer_list<std::string> Lines) const {
    std::ofstream File(Game / "Main.Vek", std::ios::binary);
    for (const std::string& Line : Lines) File << Line << "\r\n";
  }

  // The usual script: a white 32 x 24 picture, the pattern at (0, 0), a wait, the pattern at (8, 8), a wait.
  void TwoWaits() const {
    Script({"open display(32, 24)", "load back ground(\"Pat\")", "press any key()",
            "draw bitmap(8, 8, \"pat\")", "press any key()"});
  }

  // Runs `vektool render ARGUMENTS` from the folder Here, after the shell commands Before; the exit status
  // (-1 when vektool did not exit, as on an abort), standard error in Errors.
  int Render(const std::string& Arguments, std::string* Errors = nullptr,
             const std::string& Before = "") const {
    const fs::path ErrorFile = Root / "stderr.txt";
    const std::string Command = "cd '" + Here.string() + "' && " + Before + " '" VEK_VEKTOOL "' render " +
                                Arguments + " >/dev/null 2>'" + ErrorFile.string() + "'";
    const int Result = std::system(Command.c_str());
    if (Errors != nullptr) {
      std::ifstream File(ErrorFile);
      Errors->assign(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(Result) ? WEXITSTATUS(Result) : -1;
  }

  fs::path Root, Game, Here;
};

TEST_F(TRenderToolTest, WritesThePictureAsItStandsAtTheWaitOrAtTheEnd) {
  TwoWaits();
  struct TCase {
    const char* Arguments;
    TBitmap Expected;
  };
  const TCase Cases[] = {
      {"--at-wait 1", WhiteWithPatterns({{0, 0}})},
      {"--at-wait 2", WhiteWithPatterns({{0, 0}, {8, 8}})},
      {"", WhiteWithPatterns({{0, 0}, {8, 8}})},  // every wait ended by a click, the run goes to its end
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Arguments);
    fs::remove(Here / "out.png");
    ASSERT_EQ(Render(std::string(Case.Arguments) + " --out out.png ../game"), 0);
    TBitmap Picture;
    Picture = ReadPng(Here / "out.png");
    ASSERT_FALSE(Picture.Empty());
    EXPECT_TRUE(Picture == Case.Expected);
  }
}

// A game whose bitmaps came through a Mac or a zip unpacked without its code page plays as it was made:
// "달님" (B4 DE B4 D4 in CP949) found under each form its name takes on the way.
TEST_F(TRenderToolTest, BitmapsUnderMangledNamesPlayAsMade) {
  struct TCase {
    const char* Form;
    std::string OnDisk;
  };
  const TCase Cases[] = {
      {"UTF-8", "\xEB\x8B\xAC\xEB\x8B\x98.Bmp"},
      {"CP949 bytes", "\xB4\xDE\xB4\xD4.Bmp"},
      {"decomposed (NFD)", "\xE1\x84\x83\xE1\x85\xA1\xE1\x86\xAF\xE1\x84\x82\xE1\x85\xB5\xE1\x86\xB7.bmp"},
      {"CP437", "\xE2\x94\xA4\xE2\x96\x90\xE2\x94\xA4\xE2\x95\x98.BMP"},
      {"Latin-1", "\xC2\xB4\xC3\x9E\xC2\xB4\xC3\x94.Bmp"},
  };
  Script({"open display(32, 24)", "load back ground(\"Pat\")", "draw bitmap(8, 8, \"\xB4\xDE\xB4\xD4\")",
          "press any key()"});
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Form);
    std::ofstream(Game / Case.OnDisk, std::ios::binary) << bmptest::MakeBmp(4, 4, bmptest::TBmpSpec{});
    fs::remove(Here / "out.png");
    std::string Errors;
    ASSERT_EQ(Render("--out out.png ../game", &Errors), 0);
    EXPECT_EQ(Errors.find("not found"), std::string::npos) << Errors;
    TBitmap Picture;
    Picture = ReadPng(Here / "out.png");
    ASSERT_FALSE(Picture.Empty());
    EXPECT_TRUE(Picture == WhiteWithPatterns({{0, 0}, {8, 8}}));
    fs::remove(Game / Case.OnDisk);
  }
}

TEST_F(TRenderToolTest, AWaitTheRunNeverReachesWritesNothing) {
  TwoWaits();
  std::string Errors;
  EXPECT_EQ(Render("--at-wait 3 --out out.png ../game/Main.Vek", &Errors), 1);
  EXPECT_FALSE(fs::exists(Here / "out.png"));
  EXPECT_NE(Errors.find("after 2 wait(s), before wait 3"), std::string::npos) << Errors;
}

TEST_F(TRenderToolTest, FramesHoldEveryRepaintTheLastBeingThePicture) {
  TwoWaits();
  ASSERT_EQ(Render("--frames frames --out out.png ../game"), 0);
  std::vector<fs::path> Frames;
  for (const auto& Entry : fs::directory_iterator(Here / "frames")) Frames.push_back(Entry.path());
  std::sort(Frames.begin(), Frames.end());
  ASSERT_GE(Frames.size(), 2u);  // at least one repaint per wait
  EXPECT_EQ(Frames.front().filename(), "0001.png");
  TBitmap First, Last;
  First = ReadPng(Frames.front());
  ASSERT_FALSE(First.Empty());
  Last = ReadPng(Frames.back());
  ASSERT_FALSE(Last.Empty());
  EXPECT_TRUE(First == WhiteWithPatterns({{0, 0}}));
  EXPECT_TRUE(Last == WhiteWithPatterns({{0, 0}, {8, 8}}));
}

TEST_F(TRenderToolTest, AFaultEndsTheRunAndThePictureIsStillWritten) {
  Script({"open display(32, 24)", "load back ground(\"Pat\")", "draw bitmap(8, 8, \"Missing\")",
          "draw bitmap(16, 16, \"Pat\")"});
  std::string Errors;
  ASSERT_EQ(Render("--out out.png ../game", &Errors), 0);
  EXPECT_NE(Errors.find("Missing.Bmp"), std::string::npos) << Errors;
  // In the form editors jump from, as every diagnostic bound to a line.
  EXPECT_EQ(Errors.rfind("Main.Vek:3: error: ", 0), 0u) << Errors;
  TBitmap Picture;
  Picture = ReadPng(Here / "out.png");
  ASSERT_FALSE(Picture.Empty());
  EXPECT_TRUE(Picture == WhiteWithPatterns({{0, 0}}));
}

TEST_F(TRenderToolTest, NoPictureYetGivesTheImageAreaInTheWindowColour) {
  Script({"variable x", "x = 1"});
  ASSERT_EQ(Render("--out out.png ../game"), 0);
  TBitmap Picture;
  Picture = ReadPng(Here / "out.png");
  ASSERT_FALSE(Picture.Empty());
  ASSERT_EQ(Picture.Width(), 640);
  ASSERT_EQ(Picture.Height(), 480);
  const uint8_t* Pixel = Picture.ScanLine(479) + 639 * 4;
  EXPECT_EQ(Pixel[0], 240);
  EXPECT_EQ(Pixel[1], 240);
  EXPECT_EQ(Pixel[2], 240);
}

// A script that computes for ever stops at the step limit: the picture as it stands, and exit status 3.
TEST_F(TRenderToolTest, TheStepLimitStopsARunThatNeverEnds) {
  Script({"open display(32, 24)", "load back ground(\"Pat\")", "variable x", "loop:", "x = x + 1",
          "goto(loop)"});
  std::string Errors;
  EXPECT_EQ(Render("--max-steps 5000 --out out.png ../game", &Errors), 3);
  EXPECT_NE(Errors.find("vektool render: stopped after 5000 statements: the script had not ended"),
            std::string::npos)
      << Errors;
  TBitmap Picture;
  Picture = ReadPng(Here / "out.png");
  ASSERT_FALSE(Picture.Empty());
  EXPECT_TRUE(Picture == WhiteWithPatterns({{0, 0}}));
  // Stopped before the wait asked for: nothing is written.
  fs::remove(Here / "out.png");
  EXPECT_EQ(Render("--max-steps 5000 --at-wait 1 --out out.png ../game", &Errors), 3);
  EXPECT_FALSE(fs::exists(Here / "out.png"));
  EXPECT_NE(Errors.find("; nothing written"), std::string::npos) << Errors;
  // A script that ends within the limit is not touched by it.
  TwoWaits();
  EXPECT_EQ(Render("--max-steps 100 --out out.png ../game"), 0);
}

TEST_F(TRenderToolTest, UsageErrorsExitTwoAndWriteNothing) {
  TwoWaits();
  const char* const Cases[] = {
      "../game",                            // no --out
      "--out out.png",                      // no PATH
      "--at-wait 0 --out out.png ../game",  // waits count from 1
      "--at-wait x --out out.png ../game",
      "--out",                                // a value is missing
      "--out out.png ../game ../game",        // two paths
      "--colour red --out out.png ../game",   // no such option
      "--out out.png ../no-such-game",        // nothing readable there
      "--max-steps 0 --out out.png ../game",  // the limit is a positive number
      "--max-steps ten --out out.png ../game",
  };
  for (const char* Arguments : Cases) {
    EXPECT_EQ(Render(Arguments), 2) << Arguments;
    EXPECT_FALSE(fs::exists(Here / "out.png")) << Arguments;
  }
}

TEST_F(TRenderToolTest, OutputPathsAreCheckedBeforeAnythingIsCreated) {
  TwoWaits();
  fs::create_symlink("loop", Here / "loop");  // a link to itself
  std::ofstream(Here / "file.txt") << "x";
  const std::string Long(5000, 'n');
  struct TCase {
    std::string Arguments;
    int Status;
    const char* Says;
  };
  const TCase Cases[] = {
      {"--frames new --out out.png ../no-such-game", 2, "not a readable"},  // PATH is checked first
      {"--frames " + Long + " --out out.png ../game", 1, "File name too long"},
      {"--frames " + Long + "/a/b --out out.png ../game", 1, "File name too long"},
      {"--frames loop/f --out out.png ../game", 1, "symbolic links"},
      {"--frames file.txt/f --out out.png ../game", 1, "Not a directory"},
      {"--frames file.txt --out out.png ../game", 1, "Not a directory"},
      {"--frames new --out " + Long + "/out.png ../game", 1, "File name too long"},
      {"--frames new --out loop/out.png ../game", 1, "symbolic links"},
      {"--frames new --out no-such-folder/out.png ../game", 1, "No such file or directory"},
      {"--frames new --out . ../game", 1, "is a folder"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Arguments.substr(0, 80));
    std::string Errors;
    EXPECT_EQ(Render(Case.Arguments, &Errors), Case.Status);
    EXPECT_NE(Errors.find(Case.Says), std::string::npos) << Errors.substr(0, 300);
    EXPECT_FALSE(fs::exists(Here / "new"));
    EXPECT_FALSE(fs::exists(Here / "out.png"));
  }
  // A new folder several levels deep is made once everything checks out.
  EXPECT_EQ(Render("--frames new/deeper --out out.png ../game"), 0);
  EXPECT_TRUE(fs::exists(Here / "new" / "deeper" / "0001.png"));
}

TEST_F(TRenderToolTest, AFrameThatCannotBeWrittenEndsTheRunWithStatusOne) {
  TwoWaits();
  fs::create_directories(Here / "frames" / "0002.png");  // the second frame's name is taken by a folder
  std::string Errors;
  EXPECT_EQ(Render("--frames frames --out out.png ../game", &Errors), 1);
  EXPECT_NE(Errors.find("0002.png"), std::string::npos) << Errors;
  EXPECT_EQ(Errors.find("fault"), std::string::npos) << Errors;  // not the script's fault
  EXPECT_TRUE(fs::exists(Here / "frames" / "0001.png"));
  EXPECT_FALSE(fs::exists(Here / "frames" / "0003.png"));
  EXPECT_FALSE(fs::exists(Here / "out.png"));
}

TEST_F(TRenderToolTest, ARelativeOutFromADeletedWorkingFolderGoesNowhere) {
  TwoWaits();
  fs::create_directories(Here / "gone");
  std::string Errors;
  EXPECT_EQ(Render("--out out.png '" + Game.string() + "'", &Errors, "cd gone && rmdir ../gone &&"), 1);
  EXPECT_NE(Errors.find("--out out.png"), std::string::npos) << Errors;
  EXPECT_FALSE(fs::exists(Game / "out.png"));
  // An absolute --out needs no working folder.
  EXPECT_EQ(Render("--out '" + (Here / "out.png").string() + "' '" + Game.string() + "'", nullptr,
                   "mkdir gone && cd gone && rmdir ../gone &&"),
            0);
  EXPECT_TRUE(fs::exists(Here / "out.png"));
}

}  // namespace

// The contact sheet: every page small, in reading order, with its caption; its size bounded.
class TSheetTest : public TRenderToolTest {};

TEST(SheetLayoutTest, SixToARowAndNeverMoreThanThreeHundredPages) {
  struct TCase {
    int64_t Pages;
    int Shown, Width, Height;
  };
  const TCase Cases[] = {
      {0, 0, 176, 192},  {1, 1, 176, 192},    {2, 2, 344, 192},       {6, 6, 1016, 192},
      {7, 7, 1016, 352}, {15, 15, 1016, 512}, {300, 300, 1016, 8032}, {100000, 300, 1016, 8032},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Pages);
    const TSheetLayout Layout = LayOutSheet(Case.Pages);
    EXPECT_EQ(Layout.Shown, Case.Shown);
    EXPECT_EQ(Layout.Width, Case.Width);
    EXPECT_EQ(Layout.Height, Case.Height);
  }
}

TEST_F(TSheetTest, EachPageStandsInItsPlaceAsItWasWhenItsWaitBegan) {
  Script({"open display(32, 24)", "load back ground(\"Pat\")", "press any key()",
          "draw bitmap(8, 8, \"pat\")", "add dialog(\"words\")", "display dialog()"});
  std::string Errors;
  ASSERT_EQ(Render("--sheet sheet.png ../game", &Errors), 0) << Errors;
  EXPECT_NE(Errors.find("2 pages on a sheet of 344 x 192 pixels"), std::string::npos) << Errors;
  TBitmap Sheet;
  Sheet = ReadPng(Here / "sheet.png");
  ASSERT_FALSE(Sheet.Empty());
  ASSERT_EQ(Sheet.Width(), 344);
  ASSERT_EQ(Sheet.Height(), 192);
  // The 32 x 24 pictures fill their 160 x 120 boxes, five sheet pixels to one of theirs; the dialog's
  // text is drawn in white on the picture, so the second page's pattern corner shows as it is.
  const TBitmap Pages[] = {WhiteWithPatterns({{0, 0}}), WhiteWithPatterns({{0, 0}, {8, 8}})};
  for (int Page = 0; Page < 2; ++Page) {
    SCOPED_TRACE(Page + 1);
    const int Left = 8 + Page * 168;
    const int Top = 32;
    int Differing = 0;
    for (int Y = 0; Y < 24; ++Y)
      for (int X = 0; X < 32; ++X)
        Differing += std::memcmp(Sheet.ScanLine(Top + 5 * Y + 2) + (Left + 5 * X + 2) * 4,
                                 Pages[Page].ScanLine(Y) + X * 4, 3) != 0;
    EXPECT_LE(Differing, Page == 0 ? 0 : 40);  // the second page's dialog text covers some of its pixels
    // The caption: the number always, the first words only where the page has some.
    int Dark = 0;
    for (int Y = Top + 122; Y < Top + 150; ++Y)
      for (int X = Left + 20; X < Left + 160; ++X) Dark += Sheet.ScanLine(Y)[X * 4] < 128;
    if (Page == 0)
      EXPECT_EQ(Dark, 0);
    else
      EXPECT_GT(Dark, 10);
  }
}

TEST_F(TSheetTest, TheDemoFitsOnOneSheet) {
  const fs::path Demo = fs::path(VEK_FIXTURES) / ".." / ".." / "demo";
  if (!fs::exists(Demo / "Sky.Bmp"))
    GTEST_SKIP() << "the demo's bitmaps are drawn by the build (demo_bitmaps)";
  std::string Errors;
  ASSERT_EQ(Render("--sheet demo.png '" + Demo.string() + "'", &Errors), 0) << Errors;
  EXPECT_NE(Errors.find("15 pages on a sheet of 1016 x 512 pixels"), std::string::npos) << Errors;
  TBitmap Sheet;
  Sheet = ReadPng(Here / "demo.png");
  ASSERT_FALSE(Sheet.Empty());
  EXPECT_EQ(Sheet.Width(), 1016);
  EXPECT_EQ(Sheet.Height(), 512);
}

TEST_F(TSheetTest, AGameThatNeverEndsGivesABoundedSheet) {
  Script({"again:", "print(0, 0, \"page\")", "press any key()", "goto(again)"});
  std::string Errors;
  ASSERT_EQ(Render("--sheet endless.png ../game", &Errors), 0) << Errors;
  EXPECT_NE(Errors.find("10000+ pages on a sheet of 1016 x 8032 pixels, the first 300 shown"),
            std::string::npos)
      << Errors;
  TBitmap Sheet;
  Sheet = ReadPng(Here / "endless.png");
  ASSERT_FALSE(Sheet.Empty());
  EXPECT_EQ(Sheet.Height(), 8032);
}

TEST_F(TSheetTest, AScriptThatComputesForEverIsStoppedAndItsPagesStillDrawn) {
  Script({"press any key()", "again:", "goto(again)"});
  std::string Errors;
  EXPECT_EQ(Render("--max-steps 5000 --sheet busy.png ../game", &Errors), 3) << Errors;
  EXPECT_NE(Errors.find("stopped after 5000"), std::string::npos) << Errors;
  EXPECT_NE(Errors.find("1 page on a sheet of 176 x 192 pixels"), std::string::npos) << Errors;
  EXPECT_TRUE(fs::exists(Here / "busy.png"));
}

TEST_F(TSheetTest, ASheetGoesAloneAndNeedsAFileItCanWrite) {
  TwoWaits();
  EXPECT_EQ(Render("--sheet s.png --out o.png ../game"), 2);
  EXPECT_EQ(Render("--sheet s.png --at-wait 1 ../game"), 2);
  EXPECT_EQ(Render("--sheet ../here ../game"), 1);  // a folder
  EXPECT_EQ(Render("--sheet s.png ../nothing"), 2);
  EXPECT_FALSE(fs::exists(Here / "s.png"));
  EXPECT_FALSE(fs::exists(Here / "o.png"));
}
