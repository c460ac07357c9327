// The save file: little-endian fields after a magic text and a version, closed by a checksum of it all.
#include "host/SaveGame.h"

#include <cstring>
#include <limits>

namespace {

constexpr std::string_view Magic = "VEKSAVE\x1A";
// Magic, version, payload length; the checksum follows the payload.
constexpr size_t HeaderSize = Magic.size() + 4 + 8;
constexpr size_t ChecksumSize = 8;
constexpr uint32_t MaxHistory = SaveHistoryLimit;

class TWriter {
 public:
  std::string Bytes;

  void U8(uint8_t Value) { Bytes.push_back(static_cast<char>(Value)); }
  void U32(uint32_t Value) {
    for (int Shift = 0; Shift < 32; Shift += 8) U8(static_cast<uint8_t>(Value >> Shift));
  }
  void U64(uint64_t Value) {
    for (int Shift = 0; Shift < 64; Shift += 8) U8(static_cast<uint8_t>(Value >> Shift));
  }
  void I32(int32_t Value) { U32(static_cast<uint32_t>(Value)); }
  void Text(std::string_view Value, size_t Limit, const char* What) {
    // Never written longer than a reader takes: a save that could not be loaded would lose the page.
    if (Value.size() > Limit)
      throw TSaveRefused(std::string("this page cannot be saved: ") + What +
                         " is longer than a save holds (" + std::to_string(Limit) + " bytes)");
    U32(static_cast<uint32_t>(Value.size()));
    Bytes.append(Value);
  }
  void Bitmap(const TBitmap& Value) {
    I32(Value.Width());
    I32(Value.Height());
    if (!Value.Empty())
      Bytes.append(reinterpret_cast<const char*>(Value.Bits()),
                   static_cast<size_t>(Value.Stride()) * Value.Height());
  }
};

// Reads the payload; every read checks what is left first, so no field can make it read or allocate more
// than the file holds.
class TReader {
 public:
  explicit TReader(std::string_view Bytes) : Bytes(Bytes) {}

  uint8_t U8() { return static_cast<uint8_t>(Take(1)[0]); }
  uint32_t U32() {
    const std::string_view Field = Take(4);
    uint32_t Value = 0;
    for (int I = 3; I >= 0; --I) Value = (Value << 8) | static_cast<uint8_t>(Field[I]);
    return Value;
  }
  uint64_t U64() {
    const uint64_t Low = U32();
    return Low | (uint64_t{U32()} << 32);
  }
  int32_t I32() { return static_cast<int32_t>(U32()); }
  bool Flag() {
    const uint8_t Value = U8();
    if (Value > 1) Damaged("a yes/no field holds another value");
    return Value == 1;
  }
  std::string Text(size_t Limit, const char* What) {
    const uint32_t Length = U32();
    if (Length > Limit) Damaged(std::string(What) + " is longer than the player writes");
    return std::string(Take(Length));
  }
  TBitmap Bitmap() {
    const int32_t Width = I32();
    const int32_t Height = I32();
    if (Width < 0 || Height < 0 || Width > TBitmap::MaxSide || Height > TBitmap::MaxSide ||
        int64_t{Width} * Height > TBitmap::MaxPixels)
      Damaged("a picture has an impossible size");
    if (Width == 0 || Height == 0) return TBitmap(Width, Height);
    const size_t Size = static_cast<size_t>(Width) * static_cast<size_t>(Height) * 4;
    if (Size > Bytes.size() - Position) Damaged("a picture is larger than the file");
    TBitmap Value(Width, Height);
    std::memcpy(Value.Bits(), Take(Size).data(), Size);
    return Value;
  }
  bool AtEnd() const { return Position == Bytes.size(); }

  [[noreturn]] static void Damaged(const std::string& Why) {
    throw TSaveRefused("the save file is damaged (" + Why + ")");
  }

 private:
  std::string_view Take(size_t Size) {
    if (Size > Bytes.size() - Position) Damaged("a field runs past the end");
    const std::string_view Field = Bytes.substr(Position, Size);
    Position += Size;
    return Field;
  }
  std::string_view Bytes;
  size_t Position = 0;
};

uint64_t ReadU64(std::string_view Bytes) {
  uint64_t Value = 0;
  for (int I = 7; I >= 0; --I) Value = (Value << 8) | static_cast<uint8_t>(Bytes[I]);
  return Value;
}

}  // namespace

uint64_t HashBytes(std::string_view Bytes, uint64_t From) {
  uint64_t Hash = From;
  for (const char Byte : Bytes) {
    Hash ^= static_cast<uint8_t>(Byte);
    Hash *= 0x100000001b3ULL;
  }
  return Hash;
}

std::string FormatSaveGame(const TSaveGame& Save) {
  TWriter Payload;
  Payload.U64(Save.ScriptHash);
  Payload.U64(Save.ScriptSize);
  Payload.U64(static_cast<uint64_t>(Save.SavedAt));
  Payload.U8(static_cast<uint8_t>(Save.Wait));
  Payload.Text(Save.Summary, SaveSummaryLimit, "the summary");
  Payload.Bitmap(Save.Thumbnail);

  const TEngineSnapshot& Engine = Save.Engine;
  Payload.U8(Engine.Halted ? 1 : 0);
  Payload.Text(Engine.ScriptFileName, SaveFileNameLimit, "the script's name");
  Payload.Text(Engine.HaltText, SaveShortTextLimit, "the halt text");
  Payload.I32(Engine.CurrentLine);
  Payload.I32(Engine.StackTop);
  for (int I = 1; I <= MaxStack; ++I) {
    Payload.I32(Engine.Stack[I].Line);
    Payload.Text(Engine.Stack[I].FileName, SaveFileNameLimit, "a script's name");
  }
  for (int I = 1; I <= MaxVariables; ++I) {
    Payload.I32(Engine.Variables[I].Value);
    Payload.Text(Engine.Variables[I].Name, SaveShortTextLimit, "a variable's name");
  }

  Payload.I32(Save.ImageWidth);
  Payload.I32(Save.ImageHeight);
  Payload.U8(Save.HasPicture ? 1 : 0);
  Payload.Bitmap(Save.Picture);
  Payload.Bitmap(Save.Background);
  Payload.I32(Save.DialogClip.Left);
  Payload.I32(Save.DialogClip.Top);
  Payload.I32(Save.DialogClip.Right);
  Payload.I32(Save.DialogClip.Bottom);
  Payload.Text(Save.DialogName, SaveShortTextLimit, "the speaker's name");
  Payload.Text(Save.DialogText, SaveDialogLimit, "the dialog text");
  Payload.U8(Save.Font.Color.R);
  Payload.U8(Save.Font.Color.G);
  Payload.U8(Save.Font.Color.B);
  Payload.I32(Save.Font.Size);
  Payload.U8(Save.Font.Bold ? 1 : 0);
  Payload.U8(Save.BrushStyle == TBrushStyle::Clear ? 1 : 0);

  const size_t Pages = std::min<size_t>(Save.History.size(), MaxHistory);
  Payload.U32(static_cast<uint32_t>(Pages));
  for (size_t I = Save.History.size() - Pages; I < Save.History.size(); ++I) {
    Payload.Text(Save.History[I].Name, SaveShortTextLimit, "a name in the history");
    Payload.Text(Save.History[I].Text, SaveDialogLimit, "a page of the history");
  }

  TWriter File;
  File.Bytes.append(Magic);
  File.U32(SaveFormatVersion);
  File.U64(Payload.Bytes.size());
  File.Bytes.append(Payload.Bytes);
  File.U64(HashBytes(File.Bytes));
  return std::move(File.Bytes);
}

TSaveGame ParseSaveGame(std::string_view Bytes) {
  if (!Bytes.starts_with(Magic.substr(0, std::min(Bytes.size(), Magic.size()))) || Bytes.empty())
    throw TSaveRefused("this is not a vek save file");
  if (Bytes.size() < HeaderSize) throw TSaveRefused("the save file is cut short");
  TReader Header(Bytes.substr(Magic.size(), 12));
  const uint32_t Version = Header.U32();
  const uint64_t PayloadSize = Header.U64();
  if (Version != SaveFormatVersion)
    throw TSaveRefused("the save file has format " + std::to_string(Version) + "; this vek reads format " +
                       std::to_string(SaveFormatVersion));
  const uint64_t Expected = PayloadSize > std::numeric_limits<uint64_t>::max() - HeaderSize - ChecksumSize
                                ? std::numeric_limits<uint64_t>::max()
                                : HeaderSize + PayloadSize + ChecksumSize;
  if (Bytes.size() < Expected)
    throw TSaveRefused("the save file is cut short (" + std::to_string(Bytes.size()) +
                       " bytes where the save needs " + std::to_string(Expected) + ")");
  if (Bytes.size() > Expected) TReader::Damaged("bytes follow its end");
  const std::string_view Covered = Bytes.substr(0, Bytes.size() - ChecksumSize);
  if (HashBytes(Covered) != ReadU64(Bytes.substr(Covered.size())))
    TReader::Damaged("its checksum does not match its contents");

  TReader In(Bytes.substr(HeaderSize, PayloadSize));
  TSaveGame Save;
  Save.ScriptHash = In.U64();
  Save.ScriptSize = In.U64();
  Save.SavedAt = static_cast<int64_t>(In.U64());
  const uint8_t Wait = In.U8();
  if (Wait != static_cast<uint8_t>(TWaitKind::Key) && Wait != static_cast<uint8_t>(TWaitKind::Dialog))
    TReader::Damaged("unknown kind of wait");
  Save.Wait = static_cast<TWaitKind>(Wait);
  Save.Summary = In.Text(SaveSummaryLimit, "the summary");
  Save.Thumbnail = In.Bitmap();
  if (Save.Thumbnail.Width() > SaveThumbnailWidth || Save.Thumbnail.Height() > SaveThumbnailHeight)
    TReader::Damaged("the thumbnail is larger than the player makes it");

  TEngineSnapshot& Engine = Save.Engine;
  Engine.Halted = In.Flag();
  Engine.ScriptFileName = In.Text(SaveFileNameLimit, "the script's name");
  Engine.HaltText = In.Text(SaveShortTextLimit, "the halt text");
  Engine.CurrentLine = In.I32();
  Engine.StackTop = In.I32();
  if (Engine.StackTop < 0 || Engine.StackTop > MaxStack) TReader::Damaged("the call stack is out of range");
  for (int I = 1; I <= MaxStack; ++I) {
    Engine.Stack[I].Line = In.I32();
    Engine.Stack[I].FileName = In.Text(SaveFileNameLimit, "a script's name");
  }
  for (int I = 1; I <= MaxVariables; ++I) {
    Engine.Variables[I].Value = In.I32();
    Engine.Variables[I].Name = In.Text(SaveShortTextLimit, "a variable's name");
  }

  Save.ImageWidth = In.I32();
  Save.ImageHeight = In.I32();
  if (Save.ImageWidth < 0 || Save.ImageHeight < 0 || Save.ImageWidth > TBitmap::MaxSide ||
      Save.ImageHeight > TBitmap::MaxSide)
    TReader::Damaged("the image area has an impossible size");
  Save.HasPicture = In.Flag();
  Save.Picture = In.Bitmap();
  Save.Background = In.Bitmap();
  Save.DialogClip.Left = In.I32();
  Save.DialogClip.Top = In.I32();
  Save.DialogClip.Right = In.I32();
  Save.DialogClip.Bottom = In.I32();
  Save.DialogName = In.Text(SaveShortTextLimit, "the speaker's name");
  Save.DialogText = In.Text(SaveDialogLimit, "the dialog text");
  Save.Font.Color.R = In.U8();
  Save.Font.Color.G = In.U8();
  Save.Font.Color.B = In.U8();
  Save.Font.Size = In.I32();
  Save.Font.Bold = In.Flag();
  Save.BrushStyle = In.Flag() ? TBrushStyle::Clear : TBrushStyle::Solid;

  const uint32_t Pages = In.U32();
  if (Pages > MaxHistory) TReader::Damaged("the history is too long");
  Save.History.reserve(Pages);
  for (uint32_t I = 0; I < Pages; ++I) {
    THistoryPage Page;
    Page.Name = In.Text(SaveShortTextLimit, "a name in the history");
    Page.Text = In.Text(SaveDialogLimit, "a page of the history");
    Save.History.push_back(std::move(Page));
  }
  if (!In.AtEnd()) TReader::Damaged("bytes follow its last field");
  return Save;
}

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
