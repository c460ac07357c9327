// Fades and shading: byte arithmetic over the rows of 32-bit bitmaps, one frame drawn and shown at a time.
#include "host/Effects.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "base/Faults.h"
#include "graphics/BitmapFile.h"
#include "host/Commands.h"
#include "host/Host.h"
#include "host/MainUnit.h"
#include "text/FileNames.h"

namespace {

// Rows are worked in fixed-size blocks with private buffers, so that each block's loop has a known length
// and nothing it writes can overlap what it reads: the fade keeps its speed without special build flags.
constexpr size_t Block = 64;

// Shows frames From, From + Step, ... To of the fade on the picture, handling the window's events after
// each, so that input is recorded and a close request ends the process between two frames.
void Fade(THost& Host, int From, int To, int Step) {
  TImage& Area = Host.Image();
  const TBitmap& Picture = Area.Picture();
  TBitmap Work(Picture.Width(), Picture.Height());
  for (int Frame = From;; Frame += Step) {
    // Before the start page, or skipping, a fade shows its last frame at once; the picture ends as the
    // whole fade leaves it.
    if (Host.FadeJumps()) Frame = To;
    FadeFrame(Work, Host.BackgroundOrEmpty(), Frame);
    Area.Canvas().Draw(0, 0, Work);
    Host.ProcessMessages();
    if (Frame == To) break;
  }
}

}  // namespace

void ShadeRow(uint8_t* Picture, const uint8_t* Mask, size_t Bytes) {
  size_t I = 0;
  for (; I + Block <= Bytes; I += Block) {
    uint8_t P[Block];
    uint8_t M[Block];
    std::memcpy(P, Picture + I, Block);
    std::memcpy(M, Mask + I, Block);
    // Every intermediate fits 16 bits: 7 x 255 and 255 x 255 do.
    for (size_t J = 0; J < Block; ++J)
      P[J] = static_cast<uint8_t>(static_cast<uint16_t>((255 - ((7 * M[J]) >> 3)) * P[J]) >> 8);
    std::memcpy(Picture + I, P, Block);
  }
  for (; I < Bytes; ++I) Picture[I] = ShadeByte(Mask[I], Picture[I]);
}

void FadeRow(uint8_t* Out, const uint8_t* Source, size_t Bytes, int Frame) {
  Frame = std::clamp(Frame, 0, FadeFrames);
  // s + ((255 - s) x i) div 16 = (s x (16 - i) + 255 x i) div 16, since 16 x s divides evenly; the right
  // side never exceeds 255 x 16 and needs no division.
  const uint16_t Keep = static_cast<uint16_t>(FadeFrames - Frame);
  const uint16_t Add = static_cast<uint16_t>(255 * Frame);
  size_t I = 0;
  for (; I + Block <= Bytes; I += Block) {
    uint8_t S[Block];
    std::memcpy(S, Source + I, Block);
    for (size_t J = 0; J < Block; ++J)
      S[J] = static_cast<uint8_t>(static_cast<uint16_t>(S[J] * Keep + Add) >> 4);
    std::memcpy(Out + I, S, Block);
  }
  for (; I < Bytes; ++I) Out[I] = FadeByte(Source[I], Frame);
}

void FadeFrame(TBitmap& Out, const TBitmap& Background, int Frame) {
  Frame = std::clamp(Frame, 0, FadeFrames);
  const int Width = Out.Width();
  const int Height = Out.Height();
  const int CoveredWidth = std::min(Width, Background.Width());
  const int CoveredHeight = std::min(Height, Background.Height());
  const uint8_t Black = FadeByte(0, Frame);
  const TPixel Uncovered{Black, Black, Black, FadeByte(255, Frame)};
  for (int Row = 0; Row < Height; ++Row) {
    const std::span<TPixel> To = Out.Row(Row);
    const auto Covered = static_cast<size_t>(Row < CoveredHeight ? CoveredWidth : 0);
    if (Covered > 0) FadeRow(Out.ScanLine(Row), Background.ScanLine(Row), Covered * sizeof(TPixel), Frame);
    std::fill(To.begin() + static_cast<std::ptrdiff_t>(Covered), To.end(), Uncovered);
  }
}

void ShadeBitmapAt(TBitmap& Picture, const TBitmap& Mask, int32_t X, int32_t Y, int AreaHeight) {
  // The picture columns that the mask covers; rows are taken one by one below.
  const TRect Columns =
      TRect::Pinned(X, 0, int64_t{X} + Mask.Width(), 1).Intersected({0, 0, Picture.Width(), 1});
  for (int Row = 0; Row < Mask.Height(); ++Row) {
    const int64_t Target = int64_t{Y} + Row;
    if (Target >= AreaHeight || Target >= Picture.Height()) break;
    // Target lies between Y and the picture's height, so it fits an int; a row above the picture is the
    // bitmap's own fault, met at the first row before anything has changed.
    const std::span<TPixel> To = Picture.Row(static_cast<int>(Target));
    if (Columns.IsEmpty()) continue;
    const auto Count = static_cast<size_t>(Columns.Width());
    const std::span<TPixel> Shaded = To.subspan(static_cast<size_t>(Columns.Left), Count);
    const std::span<const TPixel> Through =
        Mask.Row(Row).subspan(static_cast<size_t>(Columns.Left - X), Count);
    ShadeRow(reinterpret_cast<uint8_t*>(Shaded.data()), reinterpret_cast<const uint8_t*>(Through.data()),
             Shaded.size_bytes());
  }
}

void ShadeBitmap(THost& Host, const TExcuteCommandParam& Param) {
  // Loaded before anything else, so an unreadable mask leaves the picture as it was.
  const TBitmap Mask = LoadBitmapFile(BitmapFileName(Param.Texts[3]));
  TImage& Area = Host.Image();
  ShadeBitmapAt(Area.Picture(), Mask, Param.Values[1], Param.Values[2], Area.Height());
  // The rows were changed behind the drawing surface's back; show them at the next repaint.
  Area.Invalidate();
}

void IntensityIn(THost& Host) { Fade(Host, 1, FadeFrames, 1); }

void IntensityOut(THost& Host) { Fade(Host, FadeFrames - 1, 0, -1); }
