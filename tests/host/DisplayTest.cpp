// The display commands: creating the picture, sizing the image area, backgrounds, bitmaps and text.
#include "tests/host/HostFixture.h"

namespace {

// Counts pixels of a rectangle that differ from a value, and those that differ from it by much.
int CountOther(const TBitmap& Picture, const TRect& Area, uint32_t Value) {
  int Count = 0;
  // Right and Bottom are excluded, and nothing clips Area here, so callers must pass a rectangle
  // that lies inside Picture.
  for (int Y = Area.Top; Y < Area.Bottom; ++Y)
    for (int X = Area.Left; X < Area.Right; ++X) {
      uint32_t P;
      // A pixel is four bytes, hence X * 4 on the byte row; copying them out avoids reading the
      // row through a pointer of another type.
      std::memcpy(&P, Picture.ScanLine(Y) + X * 4, 4);
      if (P != Value) ++Count;
    }
  return Count;
}

}  // namespace

// Each command runs alone as a one-line script, and HasPicture then tells whether that command
// needed a picture.
TEST_F(THostTest, PictureIsCreatedByTheFirstDrawingCommandOnly) {
  struct TCase {
    const char* Line;
    bool Creates;
  };
  const TCase Cases[] = {
      {"debug value(1)", false},        {"close display()", false},   {"test function(3)", false},
      {"init display()", true},         {"print(0, 0, \"x\")", true}, {"refresh back ground()", true},
      {"open display(640, 480)", true},
  };
  for (const TCase& Case : Cases) {
    // The old player ends while its window still exists, and the next one starts only after the
    // new window is in place. Without a fresh start, the picture made by "init display()" would
    // also satisfy the cases after it.
    EndPlayer();
    Window = std::make_unique<TMemoryWindow>();
    NewPlayer();
    Script({Case.Line});
    Run();
    EXPECT_EQ(Form->MainImage.HasPicture(), Case.Creates) << Case.Line;
    if (Case.Creates) {
      EXPECT_EQ(Form->MainImage.Picture().Width(), 640) << Case.Line;
      EXPECT_EQ(Form->MainImage.Picture().Height(), 480) << Case.Line;
    }
  }
}

TEST_F(THostTest, RefreshBeforeAnyBackgroundLeavesThePictureWhite) {
  Script({"refresh back ground()"});
  Run();
  // A new TBitmap starts out white, so comparing with one checks every pixel at once.
  EXPECT_EQ(Form->MainImage.Picture(), TBitmap(640, 480));
  EXPECT_TRUE(Window->Errors.empty());
}

TEST_F(THostTest, OpenDisplaySizesTheAreaButNeverThePicture) {
  // The order matters: "init display()" has already made the picture at 640 x 480, so the later
  // command changes only the image area, the window and the dialog clip.
  Script({"init display()", "open display(800, 600)"});
  Run();
  EXPECT_EQ(Form->MainImage.Width(), 800);
  EXPECT_EQ(Form->MainImage.Height(), 600);
  EXPECT_EQ(Window->ClientWidth, 800);
  EXPECT_EQ(Window->ClientHeight, 600);
  EXPECT_EQ(Form->MainImage.Picture().Width(), 640);
  EXPECT_EQ(Form->MainImage.Picture().Height(), 480);
  EXPECT_EQ(Player->Host().DialogClip.Left, 0);
  EXPECT_EQ(Player->Host().DialogClip.Top, 0);
  EXPECT_EQ(Player->Host().DialogClip.Right, 800);
  EXPECT_EQ(Player->Host().DialogClip.Bottom, 600);
}

TEST_F(THostTest, OpenDisplayFirstCreatesThePictureAtTheNewSize) {
  // The reverse of the test above: no picture exists yet, so the first command makes it at 320 x
  // 200. The second finds one and changes only the window and the clip.
  Script({"open display(320, 200)", "open display(400, 300)"});
  Run();
  EXPECT_EQ(Form->MainImage.Picture(), TBitmap(320, 200));
  EXPECT_EQ(Window->ClientWidth, 400);
  EXPECT_EQ(Player->Host().DialogClip.Right, 400);
  EXPECT_EQ(Player->Host().DialogClip.Bottom, 300);
}

TEST_F(THostTest, OpenDisplayWithOddSizesNeverCrashes) {
  // Negative sizes make an empty image area (the clip keeps the values as given); absurd ones fault.
  Script({"open display(-5, 10)", "print(0, 0, \"x\")"});
  Run();
  EXPECT_TRUE(Window->Errors.empty());
  EXPECT_EQ(Form->MainImage.Picture().Width(), 0);
  EXPECT_EQ(Player->Host().DialogClip.Right, -5);

  EndPlayer();
  Window = std::make_unique<TMemoryWindow>();
  NewPlayer();
  // At four bytes a pixel this would take 40,000,000,000 bytes. The fault has to arrive as one
  // entry in Errors, with no picture left behind.
  Script({"open display(100000, 100000)"});
  Run();
  ASSERT_EQ(Window->Errors.size(), 1u);
  EXPECT_NE(Window->Errors[0].find("out of range"), std::string::npos) << Window->Errors[0];
  EXPECT_FALSE(Form->MainImage.HasPicture());
}

TEST_F(THostTest, BackgroundCoversItsOwnSizeAndIsClipped) {
  // Solid takes its colour bytes in the order they are stored, blue first, while Rgb takes red
  // first: 0, 0, 200 here is Rgb(200, 0, 0) below.
  WriteBmp("Small.Bmp", Solid(100, 50, 0, 0, 200));
  WriteBmp("Large.Bmp", Solid(700, 500, 0, 150, 0));
  Script({"load back ground(Small)"});
  Run();
  const TBitmap& Picture = Form->MainImage.Picture();
  EXPECT_EQ(PixelAt(Picture, 0, 0), Rgb(200, 0, 0));
  // The last pixel covered by the 100 x 50 background; column 100 and row 50 are the first ones
  // outside it and stay white.
  EXPECT_EQ(PixelAt(Picture, 99, 49), Rgb(200, 0, 0));
  EXPECT_EQ(PixelAt(Picture, 100, 0), White);
  EXPECT_EQ(PixelAt(Picture, 0, 50), White);
  EXPECT_EQ(Player->Host().ScriptEngine->Background->Width(), 100);
  EXPECT_EQ(Player->Host().ScriptEngine->Background->Height(), 50);

  EndPlayer();
  Window = std::make_unique<TMemoryWindow>();
  NewPlayer();
  Script({"load back ground(Large)"});
  Run();
  EXPECT_EQ(Form->MainImage.Picture(), Solid(640, 480, 0, 150, 0));
  // Only the drawing is cut to 640 x 480; the stored background keeps the full width of its file.
  EXPECT_EQ(Player->Host().ScriptEngine->Background->Width(), 700);
}

TEST_F(THostTest, FailedLoadKeepsTheOldBackgroundAndPicture) {
  WriteBmp("Good.Bmp", Solid(8, 8, 10, 20, 30));
  WriteFile("Bad.Bmp", "BM not really");
  // The good background goes first, so that the failing load has something to destroy: both the
  // stored bitmap and its 8 x 8 pixels on the picture must survive.
  Script({"load back ground(Good)", "load back ground(Bad)"});
  Run();
  ASSERT_EQ(Window->Errors.size(), 1u);
  EXPECT_NE(Window->Errors[0].find("Bad.Bmp"), std::string::npos);
  EXPECT_EQ(*Player->Host().ScriptEngine->Background, Solid(8, 8, 10, 20, 30));
  EXPECT_EQ(PixelAt(Form->MainImage.Picture(), 7, 7), Rgb(30, 20, 10));
  EXPECT_EQ(PixelAt(Form->MainImage.Picture(), 8, 8), White);
}

TEST_F(THostTest, DrawBitmapPlacesAndClips) {
  WriteBmp("Dot.Bmp", Solid(4, 4, 0, 0, 255));
  Script({"draw bitmap(-2, -2, Dot)", "draw bitmap(638, 478, Dot)", "draw bitmap(10, 20, Dot)",
          "draw bitmap(5000, -5000, Dot)"});
  Run();
  const TBitmap& Picture = Form->MainImage.Picture();
  EXPECT_TRUE(Window->Errors.empty());
  // At (-2, -2) and at (638, 478) only a 2 x 2 corner of the 4 x 4 dot falls on the picture, the
  // dot at (10, 20) shows all 16 pixels, and the one at (5000, -5000) shows none.
  EXPECT_EQ(CountOther(Picture, {0, 0, 640, 480}, White), 4 + 4 + 16);
  EXPECT_EQ(PixelAt(Picture, 1, 1), Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(Picture, 639, 479), Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(Picture, 10, 20), Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(Picture, 13, 23), Rgb(255, 0, 0));
  EXPECT_EQ(PixelAt(Picture, 14, 23), White);
}

TEST_F(THostTest, RefreshRedrawsTheBackground) {
  // As large as the picture, so a redraw covers every pixel and any trace of the dot or the text
  // would break the comparison.
  WriteBmp("Back.Bmp", Solid(640, 480, 50, 50, 50));
  WriteBmp("Dot.Bmp", Solid(4, 4, 0, 0, 255));
  Script({"load back ground(Back)", "draw bitmap(10, 10, Dot)", "print(100, 100, \"text\")",
          "refresh back ground()"});
  Run();
  EXPECT_EQ(Form->MainImage.Picture(), Solid(640, 480, 50, 50, 50));
}

TEST_F(THostTest, FileNamesIgnoreCaseAndUseBackslashes) {
  std::filesystem::create_directories("Art/Rooms");
  WriteBmp("Room.bmp", Solid(2, 2, 0, 0, 100));
  WriteBmp("Art/Rooms/Chair.BMP", Solid(2, 2, 0, 100, 0));
  // The names differ from the files in case and leave out the extension, which is itself spelled
  // .bmp in one file and .BMP in the other. The doubled backslashes are single ones in the script.
  Script({"load back ground(room)", "draw bitmap(2, 0, art\\rooms\\chair)"});
  Run();
  // The message is evaluated only when the check fails, so Errors[0] is not read while the list is
  // empty.
  EXPECT_TRUE(Window->Errors.empty()) << Window->Errors[0];
  EXPECT_EQ(PixelAt(Form->MainImage.Picture(), 1, 1), Rgb(100, 0, 0));
  EXPECT_EQ(PixelAt(Form->MainImage.Picture(), 3, 1), Rgb(0, 100, 0));
}

TEST_F(THostTest, PrintBeforeInitDisplayIsBlackOnWhiteBoxes) {
  WriteBmp("Dark.Bmp", Solid(640, 480, 40, 40, 40));
  // No "init display()" comes first, so the canvas still has its initial font and brush, and the
  // brush fills the text's box.
  Script({"load back ground(Dark)", "print(10, 10, \"Hello\")"});
  Run();
  const TBitmap& Picture = Form->MainImage.Picture();
  EXPECT_EQ(PixelAt(Picture, 10, 10), White);  // the box's corner
  EXPECT_EQ(PixelAt(Picture, 9, 10), Rgb(40, 40, 40));
  EXPECT_EQ(PixelAt(Picture, 10, 9), Rgb(40, 40, 40));
  // Ink darker than the white box, and no ink outside the box's rows.
  int Ink = 0;
  for (int X = 10; X < 80; ++X)
    for (int Y = 10; Y < 20; ++Y)
      if ((PixelAt(Picture, X, Y) & 0xFF) < 100) ++Ink;
  EXPECT_GT(Ink, 5);
  EXPECT_EQ(CountOther(Picture, {0, 40, 640, 480}, Rgb(40, 40, 40)), 0);
}

TEST_F(THostTest, InitDisplayGivesTwelvePointBoldWhiteOnClear) {
  WriteBmp("Dark.Bmp", Solid(640, 480, 40, 40, 40));
  Script({"load back ground(Dark)", "init display()", "print(10, 10, \"\xC7\xD1\xB1\xDB Hello\")"});
  Run();
  const TCanvas& Canvas = Form->MainImage.Canvas();
  EXPECT_EQ(Canvas.Font.Color, (TColor{255, 255, 255}));
  EXPECT_EQ(Canvas.Font.Size, 12);
  EXPECT_TRUE(Canvas.Font.Bold);
  EXPECT_EQ(Canvas.BrushStyle, TBrushStyle::Clear);
  const TBitmap& Picture = Form->MainImage.Picture();
  // The same corner that is white in the test above: with a clear brush the dark background shows
  // through around the glyphs.
  EXPECT_EQ(PixelAt(Picture, 10, 10), Rgb(40, 40, 40));  // no box
  // This counter hides the colour constant White until the end of the test.
  int White = 0;
  for (int X = 10; X < 150; ++X)
    for (int Y = 10; Y < 30; ++Y)
      if ((PixelAt(Picture, X, Y) & 0xFF) > 200) ++White;
  EXPECT_GT(White, 20);
}

TEST_F(THostTest, DrawingMarksThePictureForRepainting) {
  // With the timer off, its ticks cannot take part in the repaint counts below.
  Form->Timer.SetEnabled(false);
  // Handles whatever is already pending, so that Before is a settled starting point.
  Window->ProcessMessages();
  const int Before = Window->RepaintCount;
  // Drawing through the canvas marks the picture by itself; the next ProcessMessages turns that
  // into exactly one repaint.
  Form->MainImage.Canvas().TextOut(0, 0, "x");
  Window->ProcessMessages();
  EXPECT_EQ(Window->RepaintCount, Before + 1);
  // Changes made straight to the rows are not seen until asked for.
  Form->MainImage.Picture().ScanLine(0)[0] = 1;
  Window->ProcessMessages();
  EXPECT_EQ(Window->RepaintCount, Before + 1);
  // Makes the direct write above visible: the count moves from Before + 1 to Before + 2 only after
  // this call.
  Form->MainImage.Invalidate();
  Window->ProcessMessages();
  EXPECT_EQ(Window->RepaintCount, Before + 2);
}
