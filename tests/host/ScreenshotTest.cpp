// F12's screenshots: names that never overwrite, and the picture's own pixels at the moment of the key.

#include <cstdlib>
#include <ctime>
#include <string_view>

#include "host/Screenshot.h"
#include "tests/desktop/PngReader.h"
#include "tests/host/HostFixture.h"

namespace {

namespace fs = std::filesystem;

// Whether Name has the screenshot form vek-YYYYMMDD-HHMMSS[-N].png.
bool IsScreenshotName(std::string_view Name) {
  const auto Digits = [&Name](size_t Count) {
    for (size_t I = 0; I < Count; ++I)
      if (I >= Name.size() || Name[I] < '0' || Name[I] > '9') return false;
    Name.remove_prefix(Count);
    return true;
  };
  const auto Text = [&Name](std::string_view Expected) {
    if (!Name.starts_with(Expected)) return false;
    Name.remove_prefix(Expected.size());
    return true;
  };
  if (!Text("vek-") || !Digits(8) || !Text("-") || !Digits(6)) return false;
  if (Text("-") && !Digits(1)) return false;
  while (!Name.empty() && Name.front() >= '0' && Name.front() <= '9') Name.remove_prefix(1);
  return Name == ".png";
}

// The files named like screenshots in Folder.
std::vector<fs::path> Screenshots(const fs::path& Folder) {
  std::vector<fs::path> Found;
  for (const fs::directory_entry& Entry : fs::directory_iterator(Folder))
    if (IsScreenshotName(Entry.path().filename().string())) Found.push_back(Entry.path());
  return Found;
}

}  // namespace

TEST_F(THostTest, ScreenshotNamesCountUpAndNeverOverwrite) {
  std::tm Noon{};
  Noon.tm_year = 2026 - 1900;
  Noon.tm_mon = 2;
  Noon.tm_mday = 7;
  Noon.tm_hour = 12;
  Noon.tm_min = 34;
  Noon.tm_sec = 56;
  Noon.tm_isdst = -1;
  const std::time_t Time = std::mktime(&Noon);  // local time, as the names are
  const TBitmap Picture = Solid(3, 2, 10, 20, 30);
  WriteFile("vek-20260307-123456.png", "someone else's");

  EXPECT_EQ(SaveScreenshot(Picture, Folder, Time), Folder / "vek-20260307-123456-2.png");
  EXPECT_EQ(SaveScreenshot(Picture, Folder, Time), Folder / "vek-20260307-123456-3.png");
  EXPECT_EQ(SaveScreenshot(Picture, Folder, Time + 1), Folder / "vek-20260307-123457.png");
  std::ifstream Kept("vek-20260307-123456.png");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Kept), {}), "someone else's");
  EXPECT_EQ(ReadPng(Folder / "vek-20260307-123456-3.png"), Picture);
}

TEST_F(THostTest, ScreenshotFailuresAreFaultsAndLeaveNothing) {
  EXPECT_THROW(SaveScreenshot(Solid(2, 2, 0, 0, 0), Folder / "missing", std::time(nullptr)), TRunTimeFault);
  EXPECT_THROW(SaveScreenshot(TBitmap(), Folder, std::time(nullptr)), TRunTimeFault);
  EXPECT_TRUE(Screenshots(Folder).empty());  // the name claimed for the empty picture is given back
}

TEST_F(THostTest, F12SavesThePictureAsItStandsAtThatMoment) {
  WriteBmp("Back.Bmp", Solid(640, 480, 200, 100, 50));
  WriteBmp("Dot.Bmp", Solid(7, 5, 1, 2, 3));
  Script({"init display()", "open display(640, 480)", "load back ground(Back)", "draw bitmap(33, 44, Dot)",
          "print(10, 10, \"Hello\")", "press any key()", "draw bitmap(0, 0, Dot)", "press any key()"});
  Window->OnWait = [](TMemoryWindow& W) {
    // F12 inside the first wait, which goes on sleeping until the click.
    if (W.WaitCount == 1)
      W.PostKey(123);
    else
      W.PostMouse(TMouseButton::Left);
  };
  const std::time_t Before = std::time(nullptr);
  Run();
  const std::time_t After = std::time(nullptr);
  EXPECT_EQ(Window->WaitCount, 3);  // twice in the first wait, once in the second
  EXPECT_TRUE(Window->Errors.empty());
  const std::vector<fs::path> Saved = Screenshots(Folder);
  ASSERT_EQ(Saved.size(), 1u);
  // Named after the local time of the key.
  bool Named = false;
  for (std::time_t Time = Before; Time <= After; ++Time) {
    std::tm Local{};
    localtime_r(&Time, &Local);
    char Name[40];
    std::strftime(Name, sizeof Name, "vek-%Y%m%d-%H%M%S.png", &Local);
    Named = Named || Saved[0].filename() == Name;
  }
  EXPECT_TRUE(Named) << Saved[0];

  // The same pixels as the picture the tool renders at the first wait; not the later picture.
  const TBitmap Shot = ReadPng(Saved[0]);
  const fs::path Rendered = Folder / "render" / "first-wait.png";
  fs::create_directories(Rendered.parent_path());
  const std::string Command = std::string("'") + VEK_VEKTOOL + "' render --at-wait 1 --out '" +
                              Rendered.string() + "' '" + Folder.string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(Command.c_str()), 0);
  EXPECT_EQ(Shot, ReadPng(Rendered));
  EXPECT_EQ(Shot.Width(), 640);
  EXPECT_NE(Shot, Form->MainImage.Picture());
  EXPECT_EQ(PixelAt(Shot, 33, 44), Rgb(3, 2, 1));
}

TEST_F(THostTest, F12BeforeAnyPictureSavesTheWindowColour) {
  Form->Timer.SetEnabled(false);
  Window->PostKey(123);
  Window->ProcessMessages();
  const std::vector<fs::path> Saved = Screenshots(Folder);
  ASSERT_EQ(Saved.size(), 1u);
  const TBitmap Shot = ReadPng(Saved[0]);
  EXPECT_EQ(Shot.Width(), 640);
  EXPECT_EQ(Shot.Height(), 480);
  EXPECT_EQ(PixelAt(Shot, 0, 0), Rgb(240, 240, 240));
  EXPECT_EQ(PixelAt(Shot, 639, 479), Rgb(240, 240, 240));
  EXPECT_FALSE(Form->MainImage.HasPicture());  // the key creates no picture
}

TEST_F(THostTest, F12FailureIsShownAndTheRunGoesOn) {
  // "open display" before any drawing leaves an empty picture, which no file can hold.
  Script({"open display(0, 0)", "press any key()", "variable x", "x = 5"});
  Window->OnWait = [](TMemoryWindow& W) {
    if (W.WaitCount == 1) W.PostKey(123);
    W.PostMouse(TMouseButton::Left);
  };
  EXPECT_EQ(Run(), -1);
  ASSERT_EQ(Window->Errors.size(), 1u);
  EXPECT_NE(Window->Errors[0].find("the picture is empty"), std::string::npos) << Window->Errors[0];
  EXPECT_TRUE(Screenshots(Folder).empty());
  EXPECT_TRUE(Player->Host().ScriptEngine->Halted);  // the script ran to its end
  EXPECT_FALSE(Window->Closed);
}

// A game unpacked from a zip saves its screenshots beside the zip, not in its folder, which goes at the end.
TEST_F(THostTest, F12SavesInTheScreenshotFolderWhenOneIsGiven) {
  Script({"press any key()"});
  fs::create_directories(Folder / "beside");
  Form->ScreenshotFolder = Folder / "beside";
  Window->OnWait = [](TMemoryWindow& W) { W.PostKey(W.WaitCount == 1 ? 123 : 'A'); };
  Run();
  EXPECT_EQ(Screenshots(Folder / "beside").size(), 1u);
  EXPECT_TRUE(Screenshots(Folder).empty());
}
