// Speed of the fade and shading arithmetic at the usual picture size, and of the dialog wrap with the real
// font.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "base/Bitmap.h"
#include "graphics/Canvas.h"
#include "host/Dialog.h"
#include "host/Effects.h"
#include "text/Cp949.h"

namespace {

constexpr int PictureWidth = 640;
constexpr int PictureHeight = 480;

// A picture with every byte different from its neighbours, so no step can be skipped.
TBitmap Pattern(int Seed) {
  TBitmap Bitmap(PictureWidth, PictureHeight);
  for (int Row = 0; Row < Bitmap.Height(); ++Row) {
    uint8_t* Bytes = Bitmap.ScanLine(Row);
    for (int I = 0; I < Bitmap.Stride(); ++I) Bytes[I] = static_cast<uint8_t>(Row * 7 + I * 13 + Seed);
  }
  return Bitmap;
}

// One frame of a fade over the whole picture: what each of the 16 frames computes before it is drawn.
void FadeFrameFullPicture(benchmark::State& State) {
  const TBitmap Background = Pattern(1);
  TBitmap Work(PictureWidth, PictureHeight);
  int Frame = 0;
  for (auto _ : State) {
    FadeFrame(Work, Background, Frame % (FadeFrames + 1));
    benchmark::DoNotOptimize(Work.Bits());
    benchmark::ClobberMemory();
    ++Frame;
  }
  State.SetBytesProcessed(State.iterations() * int64_t{Work.Stride()} * Work.Height());
}
BENCHMARK(FadeFrameFullPicture)->Unit(benchmark::kMicrosecond);

// The same frame byte by byte with the plain formula, as the yardstick for the row code above.
void FadeFrameByteByByte(benchmark::State& State) {
  const TBitmap Background = Pattern(1);
  TBitmap Work(PictureWidth, PictureHeight);
  const size_t Bytes = static_cast<size_t>(Work.Stride()) * Work.Height();
  int Frame = 0;
  for (auto _ : State) {
    const int I = Frame % (FadeFrames + 1);
    const uint8_t* From = Background.Bits();
    uint8_t* To = Work.Bits();
    for (size_t B = 0; B < Bytes; ++B) {
      To[B] = FadeByte(From[B], I);
      benchmark::DoNotOptimize(To[B]);
    }
    ++Frame;
  }
  State.SetBytesProcessed(State.iterations() * static_cast<int64_t>(Bytes));
}
BENCHMARK(FadeFrameByteByByte)->Unit(benchmark::kMicrosecond);

// Shading the whole picture through a mask of its size.
void ShadeFullPicture(benchmark::State& State) {
  const TBitmap Mask = Pattern(5);
  const TBitmap Original = Pattern(9);
  TBitmap Picture = Original;
  for (auto _ : State) {
    State.PauseTiming();
    Picture = Original;  // shading converges on black; start every pass from the same bytes
    State.ResumeTiming();
    ShadeBitmapAt(Picture, Mask, 0, 0, PictureHeight);
    benchmark::DoNotOptimize(Picture.Bits());
    benchmark::ClobberMemory();
  }
  State.SetBytesProcessed(State.iterations() * int64_t{Picture.Stride()} * Picture.Height());
}
BENCHMARK(ShadeFullPicture)->Unit(benchmark::kMicrosecond);

// Korean dialog text of Size bytes (CP949): one sentence over and over, blanks to fill up.
std::string KoreanText(size_t Size) {
  const std::string Sentence =
      " \xEB\xB0\xA4\xED\x95\x98\xEB\x8A\x98\xEC\x97\x90 \xEB\xB3\x84\xEC\x9D\xB4 "
      "\xEC\x8F\x9F\xEC\x95\x84\xEC\xA7\x80\xEB\x8D\x98 \xEB\x82\xA0, \xEC\x9A\xB0\xEB\xA6\xAC\xEB\x8A\x94 "
      "\xEC\x96\xB8\xEB\x8D\x95 \xEC\x9C\x84\xEC\x97\x90\xEC\x84\x9C \xEC\x98\xA4\xEB\x9E\x98 "
      "\xEA\xB8\xB0\xEB\x8B\xA4\xEB\xA0\xB8\xEB\x8B\xA4.";  // UTF-8: " 밤하늘에 별이 쏟아지던 날, 우리는 언덕
                                                            // 위에서 오래 기다렸다."
  std::string Piece;
  Utf8ToCp949(Sentence, Piece);
  std::string Text;
  while (Text.size() + Piece.size() <= Size) Text += Piece;
  while (Text.size() < Size) Text += ' ';
  return Text;
}

// Wraps Size bytes of Korean dialog to an area Width pixels wide, measured with the dialog's font.
void WrapDialog(benchmark::State& State, size_t Size, int64_t Width) {
  const std::string Text = KoreanText(Size);
  TBitmap Picture(PictureWidth, PictureHeight);
  TCanvas Canvas(Picture);
  Canvas.Font.Size = 12;
  Canvas.Font.Bold = true;
  const TTextMeasure Measure = [&Canvas](std::string_view Line) { return Canvas.TextWidth(Line); };
  size_t Lines = 0;
  for (auto _ : State) {
    const auto Wrapped = WrapDialogText(Text, Width, Measure);
    Lines = Wrapped.size();
    benchmark::DoNotOptimize(Lines);
  }
  State.counters["lines"] = static_cast<double>(Lines);
}

// 2,000 bytes to the 640-pixel picture: a long dialog as scripts have them.
void WrapKoreanDialog(benchmark::State& State) { WrapDialog(State, 2000, PictureWidth); }
BENCHMARK(WrapKoreanDialog)->Unit(benchmark::kMillisecond);

// 60,000 bytes (what a line break keeps) to areas from a few characters wide to wider than any text,
// where the whole text is one line: the time must grow with the text, not with its square.
void WrapLongDialog(benchmark::State& State) { WrapDialog(State, DialogRestLimit, State.range(0)); }
BENCHMARK(WrapLongDialog)
    ->Arg(0)
    ->Arg(100)
    ->Arg(640)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(INT32_MAX)
    ->Unit(benchmark::kMillisecond);

}  // namespace
