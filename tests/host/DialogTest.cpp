// The dialog box: wrap positions, the name and the lines on the picture, the waits, and the restore.
#include <algorithm>
#include <array>
#include <climits>
#include <random>
#include <vector>

#include "graphics/Canvas.h"
#include "host/Dialog.h"
#include "tests/host/CommandFixture.h"
#include "text/Cp949.h"

namespace {

using TLines = std::vector<std::string>;

constexpr TColor NameColor{255, 230, 50};
constexpr TColor LineColor{255, 230, 255};
constexpr uint32_t Black = 0xFF000000;

std::string Kr(std::string_view Utf8) {
  std::string Out;
  EXPECT_TRUE(Utf8ToCp949(Utf8, Out)) << Utf8;
  return Out;
}

// Every byte 10 pixels wide, so a double-byte character is 20.
int TenPerByte(std::string_view Text) { return static_cast<int>(Text.size()) * 10; }

uint32_t PixelOf(TColor C) { return Rgb(C.R, C.G, C.B); }

// The pixels of Picture that differ from Before, as (x, y) pairs.
std::vector<std::pair<int, int>> Changed(const TBitmap& Before, const TBitmap& Picture) {
  std::vector<std::pair<int, int>> Out;
  for (int Y = 0; Y < Picture.Height(); ++Y)
    for (int X = 0; X < Picture.Width(); ++X)
      if (std::memcmp(Before.ScanLine(Y) + X * 4, Picture.ScanLine(Y) + X * 4, 4) != 0)
        Out.emplace_back(X, Y);
  return Out;
}

bool Inside(const TRect& R, int X, int Y) { return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom; }

int CountPixels(const TBitmap& Picture, const TRect& Area, uint32_t Value) {
  int Count = 0;
  for (int Y = std::max(Area.Top, 0); Y < std::min(Area.Bottom, Picture.Height()); ++Y)
    for (int X = std::max(Area.Left, 0); X < std::min(Area.Right, Picture.Width()); ++X)
      if (std::memcmp(Picture.ScanLine(Y) + X * 4, &Value, 4) == 0) ++Count;
  return Count;
}

// The break rule applied literally: measure the line so far with each next character, one at a time.
TLines WrapByScan(std::string_view Text, int64_t Width, const TTextMeasure& Measure) {
  TLines Lines;
  size_t Next = 0;
  while (Next < Text.size()) {
    const size_t End = std::min(Next + (static_cast<unsigned char>(Text[Next]) >= 128 ? 2 : 1), Text.size());
    if (Measure(Text.substr(0, End)) > Width) {
      const size_t Cut = Next > 0 ? Next : End;
      Lines.emplace_back(Text.substr(0, Cut));
      Text = Text.substr(Cut, DialogRestLimit);
      Next = 0;
    } else {
      Next = End;
    }
  }
  if (!Text.empty()) Lines.emplace_back(Text);
  return Lines;
}

}  // namespace

TEST(DialogWrapTest, BreaksBeforeTheFirstCharacterThatDoesNotFit) {
  const std::string Ga = Kr("가"), Na = Kr("나"), Da = Kr("다");
  struct TCase {
    std::string Text;
    int64_t Width;
    TLines Lines;
  };
  const TCase Cases[] = {
      {"", 30, {}},
      {"abc", 30, {"abc"}},  // exactly as wide as the area stays whole
      {"abcd", 30, {"abc", "d"}},
      {"abcdefg", 30, {"abc", "def", "g"}},  // breaks inside a word
      {"abc def", 30, {"abc", " de", "f"}},  // a blank is an ordinary character, also at a line's start
      {"a" + Ga + "b", 20, {"a", Ga, "b"}},  // a double-byte character moves whole to the next line
      {"a" + Ga + "b", 30, {"a" + Ga, "b"}},
      {Ga + Na + Da, 40, {Ga + Na, Da}},
      {"ab\xB0", 100, {"ab\xB0"}},  // a lead byte at the very end is one character
      {"ab\xB0", 20, {"ab", "\xB0"}},
      // Characters wider than the area, and every character of an area of width 0 or less, stand alone.
      {Ga + Ga, 15, {Ga, Ga}},
      {"a" + Ga + "b", 15, {"a", Ga, "b"}},
      {"ab" + Ga, 0, {"a", "b", Ga}},
      {"ab" + Ga, -5, {"a", "b", Ga}},
      {"ab", INT64_MIN, {"a", "b"}},
  };
  for (const TCase& Case : Cases) {
    EXPECT_EQ(WrapDialogText(Case.Text, Case.Width, TenPerByte), Case.Lines)
        << "text \"" << Case.Text << "\", width " << Case.Width;
  }
}

TEST(DialogWrapTest, KeepsAtMostSixtyThousandBytesAfterABreak) {
  const std::string Text(70000, 'a');
  const TLines Lines = WrapDialogText(Text, 100, TenPerByte);
  size_t Total = 0;
  for (const std::string& Line : Lines) Total += Line.size();
  EXPECT_EQ(Lines.front().size(), 10u);
  EXPECT_EQ(Total, 10u + DialogRestLimit);
  EXPECT_EQ(Lines.size(), 6001u);
}

TEST(DialogWrapTest, LinesFitTheAreaInTheRealFont) {
  TBitmap Picture(10, 10);
  TCanvas Canvas(Picture);
  Canvas.Font.Size = 12;
  Canvas.Font.Bold = true;
  const TTextMeasure Measure = [&Canvas](std::string_view Line) { return Canvas.TextWidth(Line); };
  const std::string Text =
      Kr(" 바닷가 마을에 봄이 오면, 등대지기 할아버지는 낡은 종을 닦고 (WIDE) 아이들에게 별자리 이야기를 "
         "들려주었다. 123 + 456 = 579!");
  // The size of the character that begins at byte I.
  const auto CharSize = [&Text](size_t I) { return static_cast<unsigned char>(Text[I]) >= 128 ? 2u : 1u; };
  for (const int Width : {90, 200, 333}) {
    const TLines Lines = WrapDialogText(Text, Width, Measure);
    ASSERT_GT(Lines.size(), 1u) << Width;
    std::string Joined;
    for (size_t K = 0; K < Lines.size(); ++K) {
      const std::string& Line = Lines[K];
      ASSERT_FALSE(Line.empty());
      EXPECT_LE(Canvas.TextWidth(Line), Width) << "line " << K << " at width " << Width;
      // No line ends inside a character, and the next character would not have fitted.
      size_t I = Joined.size();
      while (I < Joined.size() + Line.size()) I += CharSize(I);
      EXPECT_EQ(I, Joined.size() + Line.size()) << "line " << K << " splits a character";
      Joined += Line;
      if (K + 1 < Lines.size()) {
        EXPECT_GT(Canvas.TextWidth(Line + Text.substr(Joined.size(), CharSize(Joined.size()))), Width);
      }
    }
    EXPECT_EQ(Joined, Text);
  }
  // An area narrower than any character: one character a line.
  const TLines Narrow = WrapDialogText(Kr("가a나"), 1, Measure);
  EXPECT_EQ(Narrow, (TLines{Kr("가"), "a", Kr("나")}));
}

TEST(DialogWrapTest, SearchedBreaksAreThoseOfTheScan) {
  std::mt19937 Random(9);
  // Byte widths from 0 (long stretches of equal width) to 15; a second measure adds the widest glyph's
  // overhang, as a font's box does, which grows in steps unrelated to the advance.
  std::array<int, 256> ByteWidth{};
  for (int& W : ByteWidth) W = static_cast<int>(Random() % 16);
  const TTextMeasure Advance = [&](std::string_view T) {
    int Sum = 0;
    for (const char C : T) Sum += ByteWidth[static_cast<unsigned char>(C)];
    return Sum;
  };
  const TTextMeasure Boxed = [&](std::string_view T) {
    int Overhang = 0;
    for (const char C : T) Overhang = std::max(Overhang, ByteWidth[static_cast<unsigned char>(C)] / 3);
    return Advance(T) + Overhang;
  };
  const TTextMeasure Ten = TenPerByte;
  const std::string Pool = Kr("가나다") + " abcXYZ.,\xB0\xFF";
  for (int Round = 0; Round < 300; ++Round) {
    std::string Text;
    const size_t Length = Round % 50 == 0 ? 800 : Random() % 200;
    while (Text.size() < Length) Text += Pool[Random() % Pool.size()];
    for (const int64_t Width :
         {int64_t{INT64_MIN}, int64_t{-3}, int64_t{0}, int64_t{1}, static_cast<int64_t>(Random() % 40),
          static_cast<int64_t>(Random() % 400), static_cast<int64_t>(Random() % 5000), int64_t{INT64_MAX}}) {
      for (const TTextMeasure* Measure : {&Ten, &Advance, &Boxed})
        ASSERT_EQ(WrapDialogText(Text, Width, *Measure), WrapByScan(Text, Width, *Measure))
            << "round " << Round << ", width " << Width;
    }
  }
  // Beyond the bytes kept after a break, and in the real font.
  const std::string Long = std::string(61000, 'a') + Kr("가");
  EXPECT_EQ(WrapDialogText(Long, 555, TenPerByte), WrapByScan(Long, 555, TenPerByte));
  TBitmap Picture(10, 10);
  TCanvas Canvas(Picture);
  Canvas.Font.Size = 12;
  Canvas.Font.Bold = true;
  const TTextMeasure Font = [&Canvas](std::string_view Line) { return Canvas.TextWidth(Line); };
  const std::string Korean =
      Kr(" 바닷가 마을에 봄이 오면, 등대지기 할아버지는 (WIDE) ijl 별자리 이야기를 들려주었다.");
  for (const int64_t Width : {0, 7, 33, 90, 150, 401, 1000})
    EXPECT_EQ(WrapDialogText(Korean, Width, Font), WrapByScan(Korean, Width, Font)) << Width;
}

TEST(DialogWrapTest, MeasuresAboutAsManyBytesAsTheTextHas) {
  // The scan measures every prefix of a line: a 60,000-byte line measured about 1.8 billion bytes.
  const std::string Text(60000, 'a');
  for (const int64_t Width : {int64_t{INT32_MAX}, int64_t{300000}, int64_t{5000}, int64_t{100}}) {
    size_t Measured = 0;
    const TLines Lines = WrapDialogText(Text, Width, [&Measured](std::string_view T) {
      Measured += T.size();
      return TenPerByte(T);
    });
    EXPECT_FALSE(Lines.empty());
    EXPECT_LT(Measured, 40 * Text.size()) << "width " << Width;
  }
}

TEST_F(TCommandTest, DialogStateCommands) {
  Call(cmdSetDialogClip, {50, -7, 10, INT32_MAX});  // taken as given, without any test
  EXPECT_EQ(Player->Host().DialogClip.Left, 50);
  EXPECT_EQ(Player->Host().DialogClip.Top, -7);
  EXPECT_EQ(Player->Host().DialogClip.Right, 10);
  EXPECT_EQ(Player->Host().DialogClip.Bottom, INT32_MAX);

  Call(cmdAddName, {"Ann"});
  Call(cmdAddName, {"Bo"});
  EXPECT_EQ(Player->Host().DialogName, "Bo");
  Call(cmdAddDialog, {"A"});
  Call(cmdAddDialog, {"B"});
  EXPECT_EQ(Player->Host().DialogText, " A B");
  EXPECT_EQ(Call(cmdAddDialog, {""}), 0);
  EXPECT_EQ(Player->Host().DialogText, " A B ");
  EXPECT_FALSE(Form->MainImage.HasPicture());  // none of these draws
}

TEST_F(TCommandTest, DisplayDialogDrawsNameAndLinesWhereTheyBelongThenWaits) {
  const TBitmap& Picture = MakePicture(320, 140, Black);
  const TBitmap Before = Picture;
  Call(cmdInitDisplay);
  Call(cmdSetDialogClip, {40, 10, 240, 140});
  Call(cmdAddName, {"Ann"});
  Call(cmdAddDialog, {"Hello there, my old friend."});
  Call(cmdAddDialog, {"The boat leaves at dawn, so pack light."});
  TCanvas& Canvas = Form->MainImage.Canvas();
  const TLines Lines =
      WrapDialogText(Player->Host().DialogText, 200, [&Canvas](std::string_view L) { return Canvas.TextWidth(L); });
  ASSERT_GE(Lines.size(), 2u);
  const int Height = Canvas.TextHeight();

  Window->KeepFrames = true;
  Window->PostKey(13);
  Call(cmdDisplayDialog);

  // Each changed pixel lies in the name's box at (Left - 20, Top) or in the box of line k at (Left, Top +
  // 20k).
  const TRect NameBox{20, 10, 20 + Canvas.TextWidth("Ann"), 10 + Height};
  std::vector<TRect> LineBoxes;
  for (size_t K = 1; K <= Lines.size(); ++K) {
    const int Y = 10 + 20 * static_cast<int>(K);
    LineBoxes.push_back({40, Y, 40 + Canvas.TextWidth(Lines[K - 1]), Y + Height});
  }
  for (const auto& [X, Y] : Changed(Before, Picture)) {
    bool Placed = Inside(NameBox, X, Y);
    for (const TRect& Box : LineBoxes) Placed = Placed || Inside(Box, X, Y);
    ASSERT_TRUE(Placed) << "pixel changed at " << X << ", " << Y;
  }
  // The name in its colour, each line in the line colour (solid glyph cores show the exact colour).
  EXPECT_GT(CountPixels(Picture, NameBox, PixelOf(NameColor)), 10);
  EXPECT_EQ(CountPixels(Picture, NameBox, PixelOf(LineColor)), 0);
  for (const TRect& Box : LineBoxes) {
    EXPECT_GT(CountPixels(Picture, Box, PixelOf(LineColor)), 10);
    EXPECT_EQ(CountPixels(Picture, Box, PixelOf(NameColor)), 0);
  }
  // It was on screen while the command waited, and the state is emptied afterwards.
  ASSERT_FALSE(Window->Frames.empty());
  EXPECT_EQ(Window->Frames.back(), Picture);
  EXPECT_TRUE(Player->Host().DialogName.empty());
  EXPECT_TRUE(Player->Host().DialogText.empty());
  EXPECT_EQ(Form->LastInput, 0);
  EXPECT_EQ(Canvas.Font.Color, LineColor);
}

TEST_F(TCommandTest, DisplayDialogWithoutNameOrTextOnlyWaits) {
  const TBitmap& Picture = MakePicture(60, 40, Black);
  const TBitmap Before = Picture;
  Call(cmdSetDialogClip, {20, 0, 60, 40});
  Window->PostMouse(TMouseButton::Left);
  Call(cmdDisplayDialog);
  EXPECT_EQ(Picture, Before);
  // The colour is the line colour, though it never was the name colour.
  EXPECT_EQ(Form->MainImage.Canvas().Font.Color, LineColor);
}

TEST_F(TCommandTest, DialogAreaOfNoWidthShowsOneCharacterALine) {
  // Before any "set dialog clip" the area is all 0: the name goes to x = -20, each character gets a line.
  const TBitmap& Picture = MakePicture(80, 100, Black);
  Call(cmdInitDisplay);
  Call(cmdAddDialog, {Kr("가A")});  // " 가A": a blank, then two characters
  Window->PostKey(32);
  Call(cmdDisplayDialog);
  const int Height = Form->MainImage.Canvas().TextHeight();
  for (int K = 1; K <= 4; ++K) {
    const TRect Band{0, 20 * K, 80, 20 * K + std::min(Height, 20)};
    const int Lit = 80 * Band.Bottom - 80 * Band.Top - CountPixels(Picture, Band, Black);
    if (K == 1 || K == 4)
      EXPECT_EQ(Lit, 0) << "line " << K;  // the blank, then nothing after the third line
    else
      EXPECT_GT(Lit, 10) << "line " << K;
  }
}

TEST_F(TCommandTest, DialogWithExtremeAreasNeverCrashes) {
  MakePicture(64, 48, Black);
  const TRect Clips[] = {
      {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX}, {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN},
      {INT32_MIN + 5, 0, INT32_MIN + 50, 48},       {-1000000, 5, -999000, 50},
      {30, INT32_MAX - 10, 60, INT32_MAX},
  };
  SetBackground(Gradient(64, 48));
  for (const TRect& Clip : Clips) {
    Call(cmdSetDialogClip, {Clip.Left, Clip.Top, Clip.Right, Clip.Bottom});
    Call(cmdAddName, {"Name"});
    Call(cmdAddDialog, {Kr("한 줄보다 긴 대사가 여러 줄에 걸쳐 이어진다")});
    Window->PostKey(32);
    Call(cmdDisplayDialog);
    Call(cmdClearDialog);
  }
  EXPECT_TRUE(Player->Host().DialogText.empty());
}

TEST_F(TCommandTest, PressAnyKeyAndDisplayDialogEndOnKeysAndLeftOrRightButtons) {
  MakePicture(16, 16, Black);
  struct TCase {
    TMemoryWindow::TEvent::TKind Kind;
    uint16_t Key;
    TMouseButton Button;
    bool Ends;  // without sleeping for a further event
  };
  using TKind = TMemoryWindow::TEvent::TKind;
  const TCase Cases[] = {
      {TKind::Key, 65, TMouseButton::Left, true},     {TKind::Key, 13, TMouseButton::Left, true},
      {TKind::Mouse, 0, TMouseButton::Left, true},    {TKind::Mouse, 0, TMouseButton::Right, true},
      {TKind::Mouse, 0, TMouseButton::Middle, false},
  };
  for (const int32_t Command : {int32_t{cmdPressAnyKey}, int32_t{cmdDisplayDialog}}) {
    for (const TCase& Case : Cases) {
      Window->WaitCount = 0;
      if (Case.Kind == TKind::Key)
        Window->PostKey(Case.Key);
      else
        Window->PostMouse(Case.Button);
      // The wait sleeps for the next event rather than spinning; this one ends it.
      Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Left); };
      Form->LastInput = 99;
      Call(Command);
      EXPECT_EQ(Window->WaitCount, Case.Ends ? 0 : 1) << "command " << Command << ", key " << Case.Key;
      EXPECT_EQ(Form->LastInput, 0);
    }
  }
}

TEST_F(TCommandTest, InputTakenDuringAFadeDoesNotEndTheNextWait) {
  MakePicture(8, 8, Black);
  Window->PostKey(65);
  Call(cmdIntensityIn);
  EXPECT_EQ(Form->LastInput, 65);
  Window->OnWait = [](TMemoryWindow& W) { W.PostMouse(TMouseButton::Right); };
  Call(cmdPressAnyKey);
  EXPECT_EQ(Window->WaitCount, 1);
}

TEST_F(TCommandTest, ClosingDuringADialogEndsTheProcessAndKeepsItsState) {
  MakePicture(40, 40, Black);
  for (const bool Escape : {true, false}) {
    Call(cmdAddName, {"Ann"});
    Call(cmdAddDialog, {"Hi"});
    Player->Host().ScriptEngine->Halted = false;
    Window->OnWait = [Escape](TMemoryWindow& W) { Escape ? W.PostKey(27) : W.PostClose(); };
    EXPECT_EQ(ExitCodeOf([this] { Call(cmdDisplayDialog); }), 0);
    EXPECT_TRUE(Player->Host().ScriptEngine->Halted);
    EXPECT_EQ(Form->LastInput, 0);         // Escape is never stored
    EXPECT_EQ(Player->Host().DialogName, "Ann");  // left for the unit's finalisation to clear
    EXPECT_EQ(Player->Host().DialogText, " Hi");
    Player->Host().DialogName.clear();
    Player->Host().DialogText.clear();
  }
}

TEST_F(TCommandTest, ClearDialogRestoresItsAreaFromTheBackgroundOnly) {
  // A 40 x 12 white picture; Background a gradient of the size given; restore area (Left - 20, Top)
  // to (Right, Bottom), right and bottom edges excluded, cut to what Background and the picture hold.
  struct TCase {
    TRect Clip;
    int BackWidth, BackHeight;
    TRect Restored;
  };
  const TCase Cases[] = {
      {{25, 2, 33, 7}, 40, 12, {5, 2, 33, 7}},     // the name's margin left of Left too
      {{25, 2, 33, 7}, 12, 4, {5, 2, 12, 4}},      // a small background covers only its own part
      {{25, 2, 33, 7}, 0, 0, {0, 0, 0, 0}},        // an empty one restores nothing
      {{10, -3, 90, 99}, 60, 20, {0, 0, 40, 12}},  // beyond the picture on every side
      {{30, 8, 20, 4}, 40, 12, {0, 0, 0, 0}},      // an area turned inside out is empty
      {{0, 0, 0, 0}, 40, 12, {0, 0, 0, 0}},        // Right at 0: nothing left of x = 0 to restore
      {{INT32_MIN, 5, INT32_MAX, 6}, 40, 12, {0, 5, 40, 6}},
  };
  for (const TCase& Case : Cases) {
    TBitmap& Picture = MakePicture(40, 12, White);
    const TBitmap Back = Gradient(Case.BackWidth, Case.BackHeight);
    if (Back.Empty())
      Player->Host().ScriptEngine->Background.reset();
    else
      SetBackground(Back);
    Player->Host().DialogClip = Case.Clip;
    Call(cmdClearDialog);
    for (int Y = 0; Y < 12; ++Y)
      for (int X = 0; X < 40; ++X) {
        const uint32_t Expected = Inside(Case.Restored, X, Y) ? PixelAt(Back, X, Y) : White;
        ASSERT_EQ(PixelAt(Picture, X, Y), Expected)
            << "clip " << Case.Clip.Left << "," << Case.Clip.Top << "," << Case.Clip.Right << ","
            << Case.Clip.Bottom << " at " << X << ", " << Y;
      }
  }
}

TEST_F(TCommandTest, ClearDialogUndoesTheDialogButNotLinesBelowTheArea) {
  const TBitmap Back = Filled(200, 120, Rgb(20, 40, 120));
  SetBackground(Back);
  TBitmap& Picture = MakePicture(200, 120, White);
  Picture = Back;
  Call(cmdInitDisplay);
  Call(cmdSetDialogClip, {30, 60, 190, 100});
  Call(cmdAddDialog, {"one two three four five six seven eight nine ten eleven twelve"});
  Window->PostKey(32);
  Call(cmdDisplayDialog);  // an empty name: only lines, at y = 80, 100, ... (the area ends at 100)
  ASSERT_FALSE(Changed(Back, Picture).empty());
  Call(cmdClearDialog);
  for (const auto& [X, Y] : Changed(Back, Picture)) ASSERT_GE(Y, 100) << "pixel left at " << X << ", " << Y;
  EXPECT_FALSE(Changed(Back, Picture).empty());  // the lines from y = 100 on stay
}

TEST_F(THostTest, ScriptShowsKoreanDialogPagesAndRestoresTheArea) {
  WriteBmp("Room.Bmp", Solid(160, 100, 90, 60, 30));
  Script({"open display(160, 100)", "init display()", "load back ground(\"Room\")",
          "set dialog clip(30, 50, 150, 100)", Kr("add name(\"하늘\")"), Kr("add dialog(\"안녕, 오늘은\")"),
          Kr("add dialog(\"바람이 좋네.\")"), "display dialog()", "clear dialog()", "press any key()"});
  std::vector<TBitmap> Shown;
  Window->OnWait = [this, &Shown](TMemoryWindow& W) {
    Shown.push_back(Form->MainImage.Picture());
    W.PostKey(32);
  };
  Run();
  EXPECT_TRUE(Window->Errors.empty()) << Window->Errors.front();
  ASSERT_EQ(Shown.size(), 2u);  // the dialog's wait, then "press any key"
  const TBitmap Back = Solid(160, 100, 90, 60, 30);
  // The first wait shows the name above the area and text in it, the second the plain background again.
  EXPECT_GT(CountPixels(Shown[0], {10, 50, 150, 70}, PixelOf(NameColor)), 10);
  EXPECT_GT(CountPixels(Shown[0], {30, 70, 150, 100}, PixelOf(LineColor)), 10);
  EXPECT_EQ(Shown[1], Back);
  EXPECT_TRUE(Player->Host().DialogName.empty());
  EXPECT_TRUE(Player->Host().DialogText.empty());
}
