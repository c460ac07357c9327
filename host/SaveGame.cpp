// The save file: little-endian fields after a magic text and a format number. Format 2 puts the slot
// screen's header first, sealed by its own checksum, then the rest with every picture deflated, then a
// checksum of it all; format 1 held the same fields, pictures raw, in one part under one checksum.
#include "host/SaveGame.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "host/SaveCompression.h"

namespace {

constexpr std::string_view Magic = "VEKSAVE\x1A";
// Format 1: magic, format, payload length; format 2 and 3 (which adds the page's number and its printed
// texts): magic, format, header length.
constexpr size_t OldPrefixSize = Magic.size() + 4 + 8;
constexpr size_t PrefixSize = Magic.size() + 4 + 4;
constexpr uint32_t MaxHistory = SaveHistoryLimit;
// Deflate turns at most this many bytes into one: a picture claiming more than this times its stream is
// refused before its pixels are allocated.
constexpr uintmax_t DeflateRatio = 1032;
// How a picture's rows are turned before they are deflated: each byte less the byte of the pixel to its
// left, so that runs and gradients become runs of small numbers.
constexpr uint8_t LeftDifferences = 1;

[[noreturn]] void Damaged(const std::string& Why) {
  throw TSaveRefused("the save file is damaged (" + Why + ")");
}

// The save's own fields on the frame's: texts bounded as the player writes them, pictures (deflated from
// format 2 on, their inflated size within a budget), and a header part apart from the body. Version is the
// format of the bytes in either direction.
class TSaveSerializer : public TSerializer {
 public:
  // Writing.
  explicit TSaveSerializer(uint32_t Version) : TSerializer(Header), Format(Version) {}
  // Reading the header part, then (after BeginBody) the body part; format 1 has one part for both.
  TSaveSerializer(uint32_t Version, std::string_view Header, std::string_view Body, uintmax_t PictureLimit)
      : TSerializer(Header, "the save file is damaged", "a field runs past the end"),
        Format(Version),
        Rest(Body),
        Budget(PictureLimit) {}

  uint32_t Version() const { return Format; }

  void Text(std::string& Value, size_t Limit, const char* What) {
    // Never written longer than a reader takes: a save that could not be loaded would lose the page.
    if (!Loading() && Value.size() > Limit)
      throw TSaveRefused(std::string("this page cannot be saved: ") + What +
                         " is longer than a save holds (" + std::to_string(Limit) + " bytes)");
    uint32_t Length = static_cast<uint32_t>(Value.size());
    U32(Length);
    if (Loading() && Length > Limit) Refuse(std::string(What) + " is longer than the player writes");
    Bytes(Value, Length);
  }
  void Bitmap(TBitmap& Value) {
    int32_t Width = Value.Width();
    int32_t Height = Value.Height();
    I32(Width);
    I32(Height);
    if (Loading()) {
      Check(Width >= 0 && Height >= 0 && Width <= TBitmap::MaxSide && Height <= TBitmap::MaxSide &&
                int64_t{Width} * Height <= TBitmap::MaxPixels,
            "a picture has an impossible size");
      if (Width == 0 || Height == 0) {
        Value = TBitmap(Width, Height);
        return;
      }
    } else if (Value.Empty()) {
      return;
    }
    const size_t Size = static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4;
    if (Format == 1) {
      if (!Loading()) {
        Out->append(reinterpret_cast<const char*>(Value.Bits()), Size);
        return;
      }
      Check(Size <= Part.size() - Position, "a picture is larger than the file");
      Spend(Size);
      TBitmap Read(Width, Height);
      std::memcpy(Read.Bits(), Take(Size).data(), Size);
      Value = std::move(Read);
      return;
    }
    if (!Loading()) {
      uint8_t Filter = LeftDifferences;
      U8(Filter);
      std::string Turned(reinterpret_cast<const char*>(Value.Bits()), Size);
      const size_t Stride = static_cast<size_t>(Width) * 4;
      for (size_t Row = 0; Row < Size; Row += Stride)
        for (size_t I = Row + Stride; I-- > Row + 4;)
          Turned[I] =
              static_cast<char>(static_cast<uint8_t>(Turned[I]) - static_cast<uint8_t>(Turned[I - 4]));
      std::string Packed = DeflateBytes(Turned);
      if (Packed.size() > std::numeric_limits<uint32_t>::max())
        throw TSaveRefused("this page cannot be saved: a picture is too large");
      Text(Packed, std::numeric_limits<uint32_t>::max(), "a picture");
      return;
    }
    uint8_t Filter = 0;
    U8(Filter);
    Check(Filter == LeftDifferences, "a picture is packed in an unknown way");
    uint32_t Length = 0;
    U32(Length);
    const std::string_view Packed = Take(Length);
    Check(Size / DeflateRatio <= Packed.size(), "a picture is larger than its packed bytes can hold");
    Spend(Size);
    TBitmap Read(Width, Height);
    Check(InflateBytes(Packed, Read.Bits(), Size), "a picture's packed bytes are broken");
    const size_t Stride = static_cast<size_t>(Width) * 4;
    uint8_t* Bits = Read.Bits();
    for (size_t Row = 0; Row < Size; Row += Stride)
      for (size_t I = Row + 4; I < Row + Stride; ++I) Bits[I] = static_cast<uint8_t>(Bits[I] + Bits[I - 4]);
    Value = std::move(Read);
  }

  // Between the header and the rest: format 2 keeps them apart, each read to its very end.
  void BeginBody() {
    if (Format == 1) return;
    if (Loading()) {
      Check(AtEnd(), "bytes follow the header's last field");
      Part = Rest;
      Position = 0;
    } else {
      Out = &Body;
    }
  }

  std::string Header;  // written: the header part (format 1: all the fields)
  std::string Body;    // written: the rest (format 2)

 private:
  void Spend(uintmax_t Size) {
    Check(Size <= Budget, "its pictures are larger than a save of this game can be");
    Budget -= Size;
  }

  uint32_t Format;
  std::string_view Rest;
  uintmax_t Budget = UINTMAX_MAX;
};

// What the slot screen reads: the same fields in every format, at the front.
void SyncHeader(TSaveSerializer& S, TSaveHeader& Save) {
  S.U64(Save.ScriptHash);
  S.U64(Save.ScriptSize);
  S.I64(Save.SavedAt);
  uint8_t Wait = static_cast<uint8_t>(Save.Wait);
  S.U8(Wait);
  S.Check(Wait == static_cast<uint8_t>(TWaitKind::Key) || Wait == static_cast<uint8_t>(TWaitKind::Dialog),
          "unknown kind of wait");
  Save.Wait = static_cast<TWaitKind>(Wait);
  S.Text(Save.Summary, SaveSummaryLimit, "the summary");
  S.Bitmap(Save.Thumbnail);
  S.Check(Save.Thumbnail.Width() <= SaveThumbnailWidth && Save.Thumbnail.Height() <= SaveThumbnailHeight,
          "the thumbnail is larger than the player makes it");
}

// The whole save, both ways.
void Sync(TSaveSerializer& S, TSaveGame& Save) {
  SyncHeader(S, Save);
  S.BeginBody();

  TEngineSnapshot& Engine = Save.Engine;
  S.Flag(Engine.Halted);
  S.Text(Engine.ScriptFileName, SaveFileNameLimit, "the script's name");
  S.Text(Engine.HaltText, SaveShortTextLimit, "the halt text");
  S.I32(Engine.CurrentLine);
  S.I32(Engine.StackTop);
  S.Check(Engine.StackTop >= 0 && Engine.StackTop <= MaxStack, "the call stack is out of range");
  for (int I = 1; I <= MaxStack; ++I) {
    S.I32(Engine.Stack[I].Line);
    S.Text(Engine.Stack[I].FileName, SaveFileNameLimit, "a script's name");
  }
  for (int I = 1; I <= MaxVariables; ++I) {
    S.I32(Engine.Variables[I].Value);
    S.Text(Engine.Variables[I].Name, SaveShortTextLimit, "a variable's name");
  }

  S.I32(Save.ImageWidth);
  S.I32(Save.ImageHeight);
  S.Check(Save.ImageWidth >= 0 && Save.ImageHeight >= 0 && Save.ImageWidth <= TBitmap::MaxSide &&
              Save.ImageHeight <= TBitmap::MaxSide,
          "the image area has an impossible size");
  S.Flag(Save.HasPicture);
  S.Bitmap(Save.Picture);
  S.Bitmap(Save.Background);
  S.I32(Save.DialogClip.Left);
  S.I32(Save.DialogClip.Top);
  S.I32(Save.DialogClip.Right);
  S.I32(Save.DialogClip.Bottom);
  S.Text(Save.DialogName, SaveShortTextLimit, "the speaker's name");
  S.Text(Save.DialogText, SaveDialogLimit, "the dialog text");
  S.U8(Save.Font.Color.R);
  S.U8(Save.Font.Color.G);
  S.U8(Save.Font.Color.B);
  S.I32(Save.Font.Size);
  S.Flag(Save.Font.Bold);
  bool Clear = Save.BrushStyle == TBrushStyle::Clear;
  S.Flag(Clear);
  Save.BrushStyle = Clear ? TBrushStyle::Clear : TBrushStyle::Solid;

  uint32_t Pages = static_cast<uint32_t>(Save.History.size());
  S.U32(Pages);
  S.Check(Pages <= MaxHistory, "the history is too long");
  if (S.Loading()) Save.History.resize(Pages);
  for (THistoryPage& Page : Save.History) {
    S.Text(Page.Name, SaveShortTextLimit, "a name in the history");
    S.Text(Page.Text, SaveDialogLimit, "a page of the history");
    if (S.Version() >= 3) S.Text(Page.Printed, SaveDialogLimit, "a page's printed text in the history");
  }
  if (S.Version() >= 3) {
    S.I64(Save.Page);
    S.Check(Save.Page >= 0, "the page's number is out of range");
    S.Text(Save.Printed, SaveDialogLimit, "the page's printed text");
  }
  S.Check(S.AtEnd(), "bytes follow its last field");
}

// The parts of a file: its format, the header's bytes and the body's (format 1: all in Header).
struct TFrame {
  uint32_t Version = 0;
  std::string_view Header;
  std::string_view Body;
};

std::string Need(size_t Have, uint64_t Needed) {
  return "the save file is cut short (" + std::to_string(Have) + " bytes where the save needs " +
         std::to_string(Needed) + ")";
}

// Magic and format; a TSaveRefused for anything else.
uint32_t ReadVersion(std::string_view Bytes) {
  if (Bytes.empty() || !Bytes.starts_with(Magic.substr(0, std::min(Bytes.size(), Magic.size()))))
    throw TSaveRefused("this is not a vek save file");
  if (Bytes.size() < Magic.size() + 4) throw TSaveRefused("the save file is cut short");
  const auto Version = static_cast<uint32_t>(ReadLittle(Bytes.substr(Magic.size()), 4));
  if (Version < OldestSaveFormat || Version > SaveFormatVersion)
    throw TSaveRefused("the save file has format " + std::to_string(Version) + "; this vek reads format " +
                       std::to_string(SaveFormatVersion) + " and older");
  return Version;
}

// Checks the frame's lengths and checksums. With Whole false, Bytes may be the file's first bytes only,
// and only what covers the header is checked.
TFrame ReadFrame(std::string_view Bytes, bool Whole) {
  TFrame Frame;
  Frame.Version = ReadVersion(Bytes);
  if (Frame.Version == 1) {
    if (Bytes.size() < OldPrefixSize) throw TSaveRefused("the save file is cut short");
    const uint64_t PayloadSize = ReadLittle(Bytes.substr(Magic.size() + 4), 8);
    if (!Whole) {
      // The header's fields lead the payload; its checksum covers the whole file, read only at a load.
      Frame.Header =
          Bytes.substr(OldPrefixSize, std::min<uint64_t>(PayloadSize, Bytes.size() - OldPrefixSize));
      return Frame;
    }
    const uint64_t Expected =
        PayloadSize > std::numeric_limits<uint64_t>::max() - OldPrefixSize - ChecksumSize
            ? std::numeric_limits<uint64_t>::max()
            : OldPrefixSize + PayloadSize + ChecksumSize;
    if (Bytes.size() < Expected) throw TSaveRefused(Need(Bytes.size(), Expected));
    if (Bytes.size() > Expected) Damaged("bytes follow its end");
    if (!Sealed(Bytes)) Damaged("its checksum does not match its contents");
    Frame.Header = Bytes.substr(OldPrefixSize, PayloadSize);
    return Frame;
  }
  if (Bytes.size() < PrefixSize) throw TSaveRefused("the save file is cut short");
  const uint64_t HeaderSize = ReadLittle(Bytes.substr(Magic.size() + 4), 4);
  if (HeaderSize > SaveHeaderLimit - PrefixSize - ChecksumSize)
    Damaged("the header is longer than the player writes");
  const size_t HeaderEnd = PrefixSize + HeaderSize;
  if (Bytes.size() < HeaderEnd + ChecksumSize)
    throw TSaveRefused(Need(Bytes.size(), HeaderEnd + ChecksumSize));
  if (!Sealed(Bytes.substr(0, HeaderEnd + ChecksumSize)))
    Damaged("the header's checksum does not match its contents");
  Frame.Header = Bytes.substr(PrefixSize, HeaderSize);
  if (!Whole) return Frame;
  const size_t BodyAt = HeaderEnd + ChecksumSize + 8;
  if (Bytes.size() < BodyAt) throw TSaveRefused(Need(Bytes.size(), BodyAt + ChecksumSize));
  const uint64_t BodySize = ReadLittle(Bytes.substr(BodyAt - 8), 8);
  const uint64_t Expected = BodySize > std::numeric_limits<uint64_t>::max() - BodyAt - ChecksumSize
                                ? std::numeric_limits<uint64_t>::max()
                                : BodyAt + BodySize + ChecksumSize;
  if (Bytes.size() < Expected) throw TSaveRefused(Need(Bytes.size(), Expected));
  if (Bytes.size() > Expected) Damaged("bytes follow its end");
  if (!Sealed(Bytes)) Damaged("its checksum does not match its contents");
  Frame.Body = Bytes.substr(BodyAt, BodySize);
  return Frame;
}

}  // namespace

std::string FormatSaveGame(const TSaveGame& Save, uint32_t Version) {
  if (Version < OldestSaveFormat || Version > SaveFormatVersion)
    throw TSaveRefused("there is no save format " + std::to_string(Version));
  TSaveGame Kept = Save;
  // The history's newest pages, as many as a save holds.
  if (Kept.History.size() > MaxHistory)
    Kept.History.erase(Kept.History.begin(), Kept.History.end() - static_cast<ptrdiff_t>(MaxHistory));
  TSaveSerializer Writer(Version);
  Sync(Writer, Kept);

  std::string File = FrameStart(Magic, Version);
  if (Version == 1) {
    PutLittle(File, Writer.Header.size(), 8);
    File += Writer.Header;
  } else {
    if (Writer.Header.size() > SaveHeaderLimit - PrefixSize - ChecksumSize)
      throw TSaveRefused("this page cannot be saved: its thumbnail is too large");
    PutLittle(File, Writer.Header.size(), 4);
    File += Writer.Header;
    Seal(File);
    PutLittle(File, Writer.Body.size(), 8);
    File += Writer.Body;
  }
  Seal(File);
  return File;
}

TSaveGame ParseSaveGame(std::string_view Bytes, uintmax_t PictureLimit) {
  const TFrame Frame = ReadFrame(Bytes, true);
  TSaveSerializer Reader(Frame.Version, Frame.Header, Frame.Body, PictureLimit);
  TSaveGame Save;
  Sync(Reader, Save);
  return Save;
}

TSaveHeader ParseSaveHeader(std::string_view Prefix) {
  const TFrame Frame = ReadFrame(Prefix.substr(0, std::min(Prefix.size(), SaveHeaderLimit)), false);
  TSaveSerializer Reader(Frame.Version, Frame.Header, {}, UINTMAX_MAX);
  TSaveHeader Header;
  SyncHeader(Reader, Header);
  if (Frame.Version > 1) Reader.BeginBody();  // the header part ends with its last field
  return Header;
}

void ReadSaveScript(std::string_view Prefix, uint64_t& ScriptHash, uint64_t& ScriptSize) {
  const TFrame Frame = ReadFrame(Prefix.substr(0, std::min(Prefix.size(), SaveHeaderLimit)), false);
  TSaveSerializer Reader(Frame.Version, Frame.Header, {}, 0);
  Reader.U64(ScriptHash);
  Reader.U64(ScriptSize);
}

void CheckSaveFrame(std::string_view Bytes) { ReadFrame(Bytes, true); }

void CheckSaveScripts(const TSaveGame& Save, std::string_view ScriptName) {
  const auto Check = [ScriptName](const std::string& Named) {
    if (Named != ScriptName)
      throw TSaveRefused("it names the script \"" + Named.substr(0, 80) +
                         "\", and a save may only name the game's own script, " + std::string(ScriptName));
  };
  Check(Save.Engine.ScriptFileName);
  // Entries the run never used are empty; every other one was pushed while the game's script ran.
  for (int I = 1; I <= MaxStack; ++I)
    if (!Save.Engine.Stack[I].FileName.empty() || I <= Save.Engine.StackTop)
      Check(Save.Engine.Stack[I].FileName);
}
