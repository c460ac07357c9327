// The BMP reader of the player and the page, in plain C++: every depth, bit fields, RLE, both row orders.
// It reads files as the player always has, so that no game's pictures change: the same channel widening,
// the same treatment of overrunning RLE runs and of palettes cut short by the end of the file.
#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/LittleEndian.h"
#include "graphics/BitmapFile.h"

namespace {

constexpr uint32_t Rle8 = 1;
constexpr uint32_t Rle4 = 2;
constexpr uint32_t BitFields = 3;

const char* const OutOfPalette = "A BMP image contains a pixel with a color out of the palette";

uint32_t Read16(const uint8_t* P) { return static_cast<uint32_t>(ReadLittle(P, 2)); }
uint32_t Read32(const uint8_t* P) { return static_cast<uint32_t>(ReadLittle(P, 4)); }

struct TColorEntry {
  uint8_t B = 255, G = 255, R = 255;
};

// One channel of a packed pixel: its mask's bits, widened to 8. Masks wider than 8 bits keep their top 8.
class TChannel {
 public:
  explicit TChannel(uint32_t Mask) {
    if (Mask == 0) return;
    while (!(Mask & 1)) {
      Mask >>= 1;
      ++Shift;
    }
    while (Mask & 1) {
      Mask >>= 1;
      ++Bits;
    }
    if (Bits > 8) {
      Shift += Bits - 8;
      Bits = 8;
    }
    for (uint32_t Value = 0; Value < (1u << Bits); ++Value) Table[Value] = Widen(Value);
  }
  uint8_t Of(uint32_t Pixel) const { return Bits == 0 ? 0 : Table[(Pixel >> Shift) & ((1u << Bits) - 1)]; }

 private:
  // The value scaled to 0-255 as the player always has: rounded down, except that 6-bit channels (the
  // green of 5-6-5) step by 4 with one extra at 24 and 48, reaching 254, not 255.
  uint8_t Widen(uint32_t Value) const {
    if (Bits == 6) return static_cast<uint8_t>(4 * Value + Value / 24);
    return static_cast<uint8_t>(Value * 255 / ((1u << Bits) - 1));
  }
  int Shift = 0;
  int Bits = 0;
  std::array<uint8_t, 256> Table{};
};

struct THeader {
  int Width = 0;
  int Height = 0;  // rows, positive
  bool TopDown = false;
  uint32_t Bits = 0;
  uint32_t Compression = 0;
  uint32_t Colors = 0;  // palette entries, for 8 bits or fewer
  size_t PaletteStart = 0;
  size_t PaletteEntry = 4;
  size_t PixelStart = 0;
  uint32_t Masks[3] = {0, 0, 0};  // red, green, blue
};

THeader ReadHeader(const uint8_t* Data, size_t Size) {
  THeader Header;
  const uint32_t HeaderSize = Read32(Data + 14);
  int64_t Height = 0;
  uint32_t ColorsUsed = 0;
  if (HeaderSize == 12) {
    Header.Width = static_cast<int>(Read16(Data + 18));
    Height = static_cast<int16_t>(Read16(Data + 20));
    Header.Bits = Read16(Data + 24);
    Header.PaletteEntry = 3;
  } else {
    Header.Width = static_cast<int32_t>(Read32(Data + 18));
    Height = static_cast<int32_t>(Read32(Data + 22));
    Header.Bits = Read16(Data + 28);
    Header.Compression = HeaderSize >= 20 ? Read32(Data + 30) : 0;
    ColorsUsed = HeaderSize >= 36 ? Read32(Data + 46) : 0;
  }
  Header.TopDown = Height < 0;
  Header.Height = static_cast<int>(Height < 0 ? -Height : Height);
  // Bit fields stand right after the first 40 bytes of the header, inside it or just behind it.
  size_t HeaderEnd = 14 + size_t{HeaderSize};
  if (Header.Compression == BitFields && HeaderSize != 64) {
    if (Size >= 14 + 52) {
      for (int I = 0; I < 3; ++I) Header.Masks[I] = Read32(Data + 54 + 4 * I);
    }
    HeaderEnd = std::max<size_t>(HeaderEnd, 14 + 52);
  } else if (Header.Bits == 16) {
    Header.Masks[0] = 0x7C00;
    Header.Masks[1] = 0x03E0;
    Header.Masks[2] = 0x001F;
  } else {
    Header.Masks[0] = 0x00FF0000;
    Header.Masks[1] = 0x0000FF00;
    Header.Masks[2] = 0x000000FF;
  }
  if (Header.Bits <= 8) Header.Colors = ColorsUsed != 0 ? ColorsUsed : (1u << Header.Bits);
  Header.PaletteStart = HeaderEnd;
  const uint32_t PixelOffset = Read32(Data + 10);
  Header.PixelStart =
      PixelOffset != 0 ? PixelOffset : HeaderEnd + size_t{Header.Colors} * Header.PaletteEntry;
  return Header;
}

// Indices of an RLE stream into a grid of Height rows whose rows are padded to 4 bytes: runs that overrun
// a row go on into the next one in memory, and anything outside the grid is dropped. False when the data
// ends before the end-of-bitmap mark.
bool ReadRle(const uint8_t* Data, size_t Size, size_t Pos, bool Eight, int Height, std::vector<uint8_t>& Grid,
             int64_t Pitch) {
  const int64_t Total = Pitch * Height;
  int64_t Row = Pitch * (Height - 1);  // the bottom row comes first
  int64_t Offset = 0;
  auto Put = [&](uint8_t Index) {
    const int64_t At = Row + Offset++;
    if (At >= 0 && At < Total) Grid[static_cast<size_t>(At)] = Index;
  };
  auto Next = [&](uint8_t& Byte) {
    if (Pos >= Size) return false;
    Byte = Data[Pos++];
    return true;
  };
  for (;;) {
    uint8_t Count = 0;
    if (!Next(Count)) return false;
    if (Count != 0) {
      uint8_t Pixel = 0;
      if (!Next(Pixel)) return false;
      for (int I = 0; I < Count; ++I) Put(Eight ? Pixel : (I % 2 == 0 ? Pixel >> 4 : Pixel & 0x0F));
      continue;
    }
    uint8_t Escape = 0;
    if (!Next(Escape)) return false;
    if (Escape == 0) {  // end of line
      Offset = 0;
      Row -= Pitch;
    } else if (Escape == 1) {  // end of bitmap
      return true;
    } else if (Escape == 2) {  // move right and up
      uint8_t Right = 0;
      uint8_t Up = 0;
      if (!Next(Right)) return false;
      Offset += Right;
      if (!Next(Up)) return false;
      Row -= Pitch * Up;
    } else {  // literal run, padded to whole 16-bit words
      const bool Pad = Eight ? (Escape & 1) != 0 : (((Escape + 1) >> 1) & 1) != 0;
      uint8_t Pixel = 0;
      for (int I = 0; I < Escape; ++I) {
        if (Eight) {
          if (!Next(Pixel)) return false;
          Put(Pixel);
        } else {
          if (I % 2 == 0 && !Next(Pixel)) return false;
          Put(I % 2 == 0 ? Pixel >> 4 : Pixel & 0x0F);
        }
      }
      uint8_t Skipped = 0;
      if (Pad && !Next(Skipped)) return false;
    }
  }
}

}  // namespace

TBitmap LoadBitmapData(const void* Bytes, size_t Size, const std::string& Name) {
  if (Size > MaxBitmapFileSize) BitmapFault(Name, "the file is too large");
  const uint8_t* Data = static_cast<const uint8_t*>(Bytes);
  CheckBmpHeaders(Data, Size, Name);
  const THeader Header = ReadHeader(Data, Size);

  // The palette is read in order up to the end of the file (a short palette may run into the pixel data,
  // which it then reads as colours); what lies past the end stays white.
  std::vector<TColorEntry> Palette(Header.Colors);
  for (uint32_t I = 0; I < Header.Colors; ++I) {
    const size_t At = Header.PaletteStart + size_t{I} * Header.PaletteEntry;
    if (At >= Size) break;
    uint8_t* Channels[3] = {&Palette[I].B, &Palette[I].G, &Palette[I].R};
    for (size_t Channel = 0; Channel < 3 && At + Channel < Size; ++Channel)
      *Channels[Channel] = Data[At + Channel];
  }
  auto Paint = [&](uint8_t* To, uint32_t Index) {
    if (Index >= Header.Colors) BitmapFault(Name, OutOfPalette);
    const TColorEntry& Color = Palette[Index];
    To[0] = Color.B;
    To[1] = Color.G;
    To[2] = Color.R;
    To[3] = 255;
  };

  TBitmap Result;
  Result.SetSize(Header.Width, Header.Height);
  const int Width = Header.Width;
  const int Height = Header.Height;

  if (Header.Compression == Rle8 || Header.Compression == Rle4) {
    const int64_t Pitch = (int64_t{Width} + 3) & ~int64_t{3};
    std::vector<uint8_t> Grid(static_cast<size_t>(Pitch * Height), 0);
    if (!ReadRle(Data, Size, Header.PixelStart, Header.Compression == Rle8, Height, Grid, Pitch))
      BitmapFault(Name, "the pixel data is truncated or damaged");
    for (int Row = 0; Row < Height; ++Row) {
      uint8_t* To = Result.ScanLine(Row);
      const uint8_t* From = Grid.data() + Row * Pitch;
      for (int X = 0; X < Width; ++X) Paint(To + X * 4, From[X]);
    }
    return Result;
  }

  const size_t RowBytes = ((static_cast<size_t>(Width) * Header.Bits + 31) / 32) * 4;
  // The header checks measure the rows from the header's pixel offset or the palette's end; bit fields in
  // an odd header size can start them later, so the rows are measured again from this start.
  if (Header.PixelStart > Size || (Size - Header.PixelStart) / RowBytes < static_cast<size_t>(Height))
    BitmapFault(Name, "the pixel data is truncated");
  const TChannel Red(Header.Masks[0]);
  const TChannel Green(Header.Masks[1]);
  const TChannel Blue(Header.Masks[2]);
  for (int FileRow = 0; FileRow < Height; ++FileRow) {
    const uint8_t* From = Data + Header.PixelStart + FileRow * RowBytes;
    uint8_t* To = Result.ScanLine(Header.TopDown ? FileRow : Height - 1 - FileRow);
    for (int X = 0; X < Width; ++X, To += 4) {
      switch (Header.Bits) {
        case 1:
        case 4:
        case 8: {
          const size_t Bit = static_cast<size_t>(X) * Header.Bits;
          const uint32_t Byte = From[Bit / 8];
          Paint(To, (Byte >> (8 - Header.Bits - Bit % 8)) & ((1u << Header.Bits) - 1));
          break;
        }
        case 16:
        case 32: {
          const uint32_t Pixel = Header.Bits == 16 ? Read16(From + X * 2) : Read32(From + X * 4);
          To[0] = Blue.Of(Pixel);
          To[1] = Green.Of(Pixel);
          To[2] = Red.Of(Pixel);
          To[3] = 255;
          break;
        }
        default:  // 24
          To[0] = From[X * 3];
          To[1] = From[X * 3 + 1];
          To[2] = From[X * 3 + 2];
          To[3] = 255;
          break;
      }
    }
  }
  return Result;
}
