// Fades and shading: the byte values of every frame, the mask's placement and limits, input during a fade.
#include <array>
#include <chrono>
#include <vector>

#include "host/Effects.h"
#include "tests/host/CommandFixture.h"
#include "tests/platform/FakeClock.h"

namespace {

constexpr uint32_t Black = 0xFF000000;
// White under a black mask pixel: 255 becomes 254 in the colours, while the fourth byte, 255 in a loaded
// mask too, shades 255 down to 31.
constexpr uint32_t WhiteUnderBlack = 0x1FFEFEFE;

// The frames 1 to 16 of a fade from the bytes 0 and 200, and frames 15 down to 0 from 100.
constexpr std::array<uint8_t, 16> InFrom0 = {15,  31,  47,  63,  79,  95,  111, 127,
                                             143, 159, 175, 191, 207, 223, 239, 255};
constexpr std::array<uint8_t, 16> InFrom200 = {203, 206, 210, 213, 217, 220, 224, 227,
                                               230, 234, 237, 241, 244, 248, 251, 255};
constexpr std::array<uint8_t, 16> OutTo100 = {245, 235, 225, 216, 206, 196, 187, 177,
                                              167, 158, 148, 138, 129, 119, 109, 100};

// A background byte of 0, 200 or 100 (or 255, which never moves) in frame 0 to 16.
uint8_t Expected(uint8_t Source, int Frame) {
  if (Frame == 0 || Source == 255) return Source;
  if (Frame == 16) return 255;
  switch (Source) {
    case 0:
      return InFrom0[Frame - 1];
    case 200:
      return InFrom200[Frame - 1];
    case 100:
      return OutTo100[15 - Frame];
  }
  ADD_FAILURE() << "no table for " << int(Source);
  return 0;
}

}  // namespace

TEST(ShadeByteTest, DarkensByTheMaskByte) {
  struct TCase {
    uint8_t Mask, Picture, Result;
  };
  const TCase Cases[] = {
      {255, 255, 31}, {8, 255, 247}, {0, 255, 254}, {128, 100, 55}, {64, 200, 155},
      {0, 1, 0},      {255, 0, 0},   {7, 255, 248}, {9, 8, 7},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(ShadeByte(Case.Mask, Case.Picture), Case.Result)
        << int(Case.Mask) << " over " << int(Case.Picture);
    // The row code, which works in blocks, agrees at every offset of a long row.
    std::array<uint8_t, 150> Row, Mask;
    Row.fill(Case.Picture);
    Mask.fill(Case.Mask);
    ShadeRow(Row.data(), Mask.data(), Row.size());
    for (uint8_t B : Row) ASSERT_EQ(B, Case.Result);
  }
}

TEST(FadeRowTest, RowCodeMatchesTheByteFormulaForEveryByteAndFrame) {
  // Long enough for the block loop and a tail; every byte value appears.
  std::array<uint8_t, 256 + 77> Source, Out;
  for (size_t I = 0; I < Source.size(); ++I) Source[I] = static_cast<uint8_t>(I * 7);
  for (int Frame = 0; Frame <= FadeFrames; ++Frame) {
    FadeRow(Out.data(), Source.data(), Out.size(), Frame);
    for (size_t I = 0; I < Out.size(); ++I)
      ASSERT_EQ(Out[I], Source[I] + ((255 - Source[I]) * Frame) / 16)
          << "byte " << int(Source[I]) << ", frame " << Frame;
  }
}

TEST_F(TCommandTest, FadesShowEveryFrameOfEveryByte) {
  // Two pixels whose bytes, fourth included, take the three tabled values in different places.
  TBitmap Back(2, 1);
  const uint8_t Bytes[8] = {0, 200, 100, 0, 100, 0, 200, 255};
  std::memcpy(Back.ScanLine(0), Bytes, 8);
  SetBackground(Back);
  MakePicture(2, 1, Rgb(1, 2, 3));
  Window->KeepFrames = true;
  EXPECT_EQ(Call(cmdIntensityIn), 0);
  EXPECT_EQ(Call(cmdIntensityOut), 0);
  ASSERT_EQ(Window->Frames.size(), 32u);  // one repaint after each frame
  for (int Shown = 0; Shown < 32; ++Shown) {
    const int Frame = Shown < 16 ? Shown + 1 : 31 - Shown;  // 1 ... 16, then 15 ... 0
    const uint8_t* P = Window->Frames[Shown].ScanLine(0);
    for (int B = 0; B < 8; ++B)
      ASSERT_EQ(P[B], Expected(Bytes[B], Frame)) << "frame " << Frame << ", byte " << B;
  }
  EXPECT_EQ(Form->MainImage.Picture(), Back);
}

TEST_F(TCommandTest, FadesCoverThePictureFromAnyBackground) {
  // What was drawn before is replaced; pixels the background does not cover fade from opaque black.
  struct TCase {
    int BackWidth, BackHeight;
  };
  const TCase Cases[] = {{6, 4}, {3, 2}, {9, 7}, {0, 0}, {6, 1}, {1, 4}};
  for (const TCase& Case : Cases) {
    const TBitmap Back = Gradient(Case.BackWidth, Case.BackHeight);
    if (Back.Empty())
      Player->Host().ScriptEngine->Background.reset();
    else
      SetBackground(Back);
    const TBitmap& Picture = MakePicture(6, 4, Rgb(9, 9, 9));
    Window->Frames.clear();
    Window->KeepFrames = true;
    Call(cmdIntensityIn);
    EXPECT_EQ(Picture, Filled(6, 4, White));
    Call(cmdIntensityOut);
    ASSERT_EQ(Window->Frames.size(), 32u);
    const TBitmap& Middle = Window->Frames[7];  // frame 8 of "intensity in"
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 6; ++X) {
        const bool Covered = X < Case.BackWidth && Y < Case.BackHeight;
        const uint32_t End = Covered ? PixelAt(Back, X, Y) : Black;
        EXPECT_EQ(PixelAt(Picture, X, Y), End)
            << Case.BackWidth << "x" << Case.BackHeight << " at " << X << "," << Y;
        if (!Covered) {
          EXPECT_EQ(PixelAt(Middle, X, Y), Rgb(127, 127, 127));
        }
      }
  }
}

TEST_F(TCommandTest, FadeBeforeAnyPictureCreatesItWhite) {
  Form->MainImage.SetWidth(5);
  Form->MainImage.SetHeight(3);
  SetBackground(Gradient(5, 3));
  Call(cmdIntensityIn);
  ASSERT_TRUE(Form->MainImage.HasPicture());
  EXPECT_EQ(Form->MainImage.Picture(), Filled(5, 3, White));
  EXPECT_EQ(Window->RepaintCount, 16);
}

TEST_F(TCommandTest, InputDuringAFadeIsRecordedAndTheFadeGoesOn) {
  MakePicture(4, 4, Black);
  Window->PostKey(65);
  Window->PostMouse(TMouseButton::Right);
  Window->KeepFrames = true;
  Call(cmdIntensityOut);
  EXPECT_EQ(Form->LastInput, 2);
  EXPECT_EQ(Window->Frames.size(), 16u);
}

TEST_F(TCommandTest, ClosingDuringAFadeEndsTheProcessBetweenFrames) {
  for (const bool Escape : {true, false}) {
    for (const int32_t Command : {int32_t{cmdIntensityIn}, int32_t{cmdIntensityOut}}) {
      MakePicture(4, 4, Black);
      Player->Host().ScriptEngine->Halted = false;
      Window->Frames.clear();
      Window->KeepFrames = true;
      // The close arrives after the fifth frame has been shown; the sixth is computed but never shown.
      Window->OnRepaint = [this, Escape](const TBitmap&) {
        if (Window->Frames.size() == 5) Escape ? Window->PostKey(27) : Window->PostClose();
      };
      EXPECT_EQ(ExitCodeOf([this, Command] { Call(Command); }), 0);
      EXPECT_TRUE(Player->Host().ScriptEngine->Halted);
      EXPECT_EQ(Window->Frames.size(), 5u);
      EXPECT_EQ(Form->LastInput, 0);
      Window->OnRepaint = nullptr;
    }
  }
}

TEST_F(TCommandTest, ShadeBitmapPlacesTheMaskAndSkipsWhatFallsOutsideThePicture) {
  // A 2 x 2 mask of four different pixels over a 5 x 4 picture of 200s: placements inside, across each
  // edge, and wholly outside.
  TBitmap Mask(2, 2);
  const uint8_t MaskBytes[2][8] = {{0, 8, 64, 255, 128, 255, 7, 255}, {255, 9, 100, 255, 30, 60, 90, 255}};
  for (int Y = 0; Y < 2; ++Y) std::memcpy(Mask.ScanLine(Y), MaskBytes[Y], 8);
  WriteBmp("Mask.Bmp", Mask);
  struct TCase {
    int X, Y;
  };
  const TCase Cases[] = {{0, 0},  {3, 2}, {-1, 1}, {4, 0},         {2, 3},
                         {-2, 0}, {5, 1}, {1, 4},  {INT32_MIN, 0}, {INT32_MAX, 2}};
  for (const TCase& Case : Cases) {
    TBitmap& Picture = MakePicture(5, 4, 0xC8C8C8C8);
    EXPECT_EQ(Call(cmdShadeBitmap, {Case.X, Case.Y, "Mask"}), 0);
    for (int Y = 0; Y < 4; ++Y)
      for (int X = 0; X < 5; ++X) {
        const int64_t C = int64_t{X} - Case.X, R = int64_t{Y} - Case.Y;
        const bool Under = C >= 0 && C < 2 && R >= 0 && R < 2;
        for (int B = 0; B < 4; ++B) {
          const uint8_t Want = Under ? ShadeByte(MaskBytes[R][C * 4 + B], 200) : 200;
          ASSERT_EQ(Picture.ScanLine(Y)[X * 4 + B], Want)
              << "mask at " << Case.X << "," << Case.Y << ", pixel " << X << "," << Y << ", byte " << B;
        }
      }
  }
}

TEST_F(TCommandTest, ShadeBitmapStopsAtTheImageAreaAndThePictureBottom) {
  WriteBmp("Tall.Bmp", Filled(3, 6, Black));
  struct TCase {
    int PictureHeight, AreaHeight, Y, FirstRow, EndRow;  // rows [FirstRow, EndRow) shaded
  };
  const TCase Cases[] = {
      {6, 6, 0, 0, 6},
      {6, 4, 1, 1, 4},  // the image area ends first: its last row is the last shaded
      {3, 6, 1, 1, 3},  // the picture ends first
      {6, 2, 3, 0, 0},  // the mask starts below the image area
  };
  for (const TCase& Case : Cases) {
    TBitmap& Picture = MakePicture(3, Case.PictureHeight, White);
    Form->MainImage.SetHeight(Case.AreaHeight);  // the picture keeps its size
    Call(cmdShadeBitmap, {0, Case.Y, "Tall"});
    for (int Y = 0; Y < Case.PictureHeight; ++Y) {
      const bool Shaded = Y >= Case.FirstRow && Y < Case.EndRow;
      EXPECT_EQ(PixelAt(Picture, 1, Y), Shaded ? WhiteUnderBlack : White)
          << "row " << Y << ", mask at " << Case.Y;
    }
  }
}

TEST_F(TCommandTest, ShadeBitmapFaultsChangeNothing) {
  WriteBmp("Dot.Bmp", Filled(1, 1, Black));
  WriteFile("Broken.Bmp", "BM not really");
  // A mask that cannot be read: the fault comes before the picture is even made.
  EXPECT_THROW(Call(cmdShadeBitmap, {0, 0, "Missing"}), TRunTimeFault);
  EXPECT_THROW(Call(cmdShadeBitmap, {0, 0, "Broken"}), TRunTimeFault);
  EXPECT_FALSE(Form->MainImage.HasPicture());
  // A mask above the top row, even one reaching down into the picture.
  const TBitmap& Picture = MakePicture(4, 4, White);
  WriteBmp("Bar.Bmp", Filled(4, 3, Black));
  for (const int Y : {-1, -2, INT32_MIN}) {
    try {
      Call(cmdShadeBitmap, {0, Y, "Bar"});
      ADD_FAILURE() << "no fault at y = " << Y;
    } catch (const TRunTimeFault& Fault) {
      EXPECT_STREQ(Fault.what(), "Scan line index out of range");
    }
  }
  EXPECT_EQ(Picture, Filled(4, 4, White));
}

TEST_F(TCommandTest, ShadeBitmapAsksForARepaintButHandlesNoEvents) {
  WriteBmp("Dot.Bmp", Filled(1, 1, Black));
  Form->MainImage.SetWidth(3);
  Form->MainImage.SetHeight(2);
  Window->PostKey(65);
  Call(cmdShadeBitmap, {2, 1, "Dot"});  // before any picture: made white at the image area's size
  EXPECT_EQ(Form->LastInput, 0);
  const TBitmap& Picture = Form->MainImage.Picture();
  ASSERT_EQ(Picture.Width(), 3);
  ASSERT_EQ(Picture.Height(), 2);
  EXPECT_EQ(PixelAt(Picture, 2, 1), WhiteUnderBlack);
  EXPECT_EQ(PixelAt(Picture, 1, 1), White);
  Window->KeepFrames = true;
  Window->ProcessMessages();
  ASSERT_EQ(Window->Frames.size(), 1u);
  EXPECT_EQ(Window->Frames.back(), Picture);
  EXPECT_EQ(Form->LastInput, 65);
}

TEST_F(THostTest, ScriptFadesAndShades) {
  WriteBmp("Sky.Bmp", Solid(8, 6, 200, 100, 0));
  WriteBmp("Shade.Bmp", Solid(2, 2, 255, 255, 255));
  Script({"open display(8, 6)", "init display()", "load back ground(\"Sky\")", "print(0, 0, \"gone\")",
          "intensity in()", "intensity out()", "shade bitmap(6, 4, \"Shade\")"});
  Window->KeepFrames = true;
  Run();
  EXPECT_TRUE(Window->Errors.empty()) << Window->Errors.front();
  ASSERT_EQ(Window->Frames.size(), 33u);  // 16 + 16 frames, then the run's end shows the shading
  EXPECT_EQ(Window->Frames[15], Solid(8, 6, 255, 255, 255));
  const TBitmap& Picture = Form->MainImage.Picture();
  EXPECT_EQ(PixelAt(Picture, 0, 0), Rgb(0, 100, 200));
  EXPECT_EQ(PixelAt(Picture, 7, 5), 0x1F000C19u);  // a white mask keeps an eighth of every byte
  EXPECT_EQ(PixelAt(Picture, 5, 5), Rgb(0, 100, 200));
}

TEST_F(THostTest, FadeFramesArePacedToTheRefreshAndTheFirstFollowsTheClickAtOnce) {
  WriteBmp("Sky.Bmp", Solid(8, 6, 200, 100, 0));
  Script({"open display(8, 6)", "load back ground(\"Sky\")", "press any key()", "intensity in()",
          "intensity out()", "press any key()"});
  TFakeClock Clock;
  Window->PaceWith(Clock, 0);  // a display that does not tell its rate: 60 Hz
  std::vector<TClock::TTime> Repaints;
  Window->OnRepaint = [&](const TBitmap&) { Repaints.push_back(Clock.Now()); };
  // The user reads the page for five seconds, then clicks; the time of each click is noted.
  std::vector<TClock::TTime> Clicks;
  Window->OnWait = [&](TMemoryWindow& Memory) {
    Clock.Time += std::chrono::seconds(5);
    Clicks.push_back(Clock.Now());
    Memory.PostMouse(TMouseButton::Left);
  };
  Run();
  EXPECT_TRUE(Window->Errors.empty()) << Window->Errors.front();
  // The page, 32 fade frames, nothing more until the last wait.
  ASSERT_EQ(Repaints.size(), 33u);
  ASSERT_EQ(Clicks.size(), 2u);
  const std::chrono::nanoseconds Period(16'666'666);
  EXPECT_EQ(Repaints[1], Clicks[0]) << "the first frame shows as soon as the click ends the wait";
  for (size_t I = 2; I < Repaints.size(); ++I)
    EXPECT_EQ(Repaints[I] - Repaints[I - 1], Period) << "frame " << I;
  // Each fade's 16 frames hold the screen for 16 periods: from its first frame to the next fade's first.
  EXPECT_EQ(Repaints[17] - Repaints[1], 16 * Period);
}
