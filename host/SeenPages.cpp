// The read pages' file: a magic text, a version, the skip setting, the script's identity, one bit a line
// of the line table and a checksum; always the same small size, written whole and atomically.
#include "host/SeenPages.h"

#include "base/RegularFile.h"
#include "host/SaveFiles.h"
#include "host/SaveGame.h"

namespace {

constexpr std::string_view Magic = "VEKSEEN\x1A";
constexpr uint32_t Version = 1;
constexpr size_t BitBytes = (MaxLines + 1 + 7) / 8;
constexpr size_t FileSize = Magic.size() + 4 + 1 + 8 + 8 + BitBytes + ChecksumSize;
constexpr size_t FieldsSize = FileSize - Magic.size() - 4 - ChecksumSize;

// The file's fields, both ways.
void Sync(TSerializer& S, TSeenPages::TContents& Contents) {
  S.Flag(Contents.SkipUnseen);
  S.U64(Contents.ScriptHash);
  S.U64(Contents.ScriptSize);
  std::string Bits(BitBytes, '\0');
  for (size_t Line = 0; !S.Loading() && Line < Contents.Lines.size() && Line <= MaxLines; ++Line)
    if (Contents.Lines[Line]) Bits[Line / 8] = static_cast<char>(Bits[Line / 8] | (1 << (Line % 8)));
  S.Bytes(Bits, BitBytes);
  if (!S.Loading()) return;
  Contents.Lines.assign(MaxLines + 1, false);
  for (size_t Line = 1; Line <= MaxLines; ++Line)
    Contents.Lines[Line] = (static_cast<uint8_t>(Bits[Line / 8]) >> (Line % 8) & 1) != 0;
}

}  // namespace

std::string TSeenPages::Format(const TContents& Contents) {
  std::string Bytes = FrameStart(Magic, Version);
  TSerializer Writer(Bytes);
  TContents Written = Contents;
  Sync(Writer, Written);
  Seal(Bytes);
  return Bytes;
}

bool TSeenPages::Parse(std::string_view Bytes, TContents& Contents) {
  if (Bytes.size() != FileSize || !Bytes.starts_with(Magic) ||
      ReadLittle(Bytes.substr(Magic.size()), 4) != Version || !Sealed(Bytes))
    return false;
  TSerializer Reader(Bytes.substr(Magic.size() + 4, FieldsSize), "the pages read are damaged",
                     "they are cut short");
  TContents Read;
  try {
    Sync(Reader, Read);
  } catch (const TSaveRefused&) {
    return false;
  }
  Contents = std::move(Read);
  return true;
}

void TSeenPages::Open(const std::filesystem::path& Folder, uint64_t ScriptHash, uint64_t ScriptSize) {
  const bool SkipUnseen = Contents.SkipUnseen;
  File = Folder.empty() ? std::filesystem::path() : Folder / FileName;
  Contents = {ScriptHash, ScriptSize, SkipUnseen, std::vector<bool>(MaxLines + 1, false)};
  Trouble.clear();
  if (File.empty()) return;
  // The file is always FileSize bytes: a larger one is not read at all.
  std::string Bytes;
  const TFileRead::TState State = ReadBoundedFile(File, Bytes, FileSize, false).State;
  if (State == TFileRead::Missing) return;
  TContents Read;
  if (State != TFileRead::Read || !Parse(Bytes, Read)) {
    Trouble = File.string() + " is damaged; the pages read so far are forgotten";
    return;
  }
  Contents.SkipUnseen = Read.SkipUnseen;
  if (Read.ScriptHash == ScriptHash && Read.ScriptSize == ScriptSize) Contents.Lines = std::move(Read.Lines);
}

bool TSeenPages::Seen(int32_t Line) const {
  return Line > 0 && static_cast<size_t>(Line) < Contents.Lines.size() &&
         Contents.Lines[static_cast<size_t>(Line)];
}

void TSeenPages::Mark(int32_t Line) {
  if (Line <= 0 || Line > MaxLines || Seen(Line)) return;
  Contents.Lines.resize(MaxLines + 1, false);
  Contents.Lines[static_cast<size_t>(Line)] = true;
  Write();
}

void TSeenPages::SetSkipUnseen(bool On) {
  Contents.SkipUnseen = On;
  Write();
}

void TSeenPages::Write() {
  if (File.empty()) return;
  // Pages read elsewhere since (another player on this game, saves brought in) are kept, not written over.
  std::string Bytes;
  TContents OnDisk;
  try {
    if (ReadSaveFile(File, Bytes, FileSize) && Parse(Bytes, OnDisk) &&
        OnDisk.ScriptHash == Contents.ScriptHash && OnDisk.ScriptSize == Contents.ScriptSize)
      for (size_t Line = 0; Line < Contents.Lines.size() && Line < OnDisk.Lines.size(); ++Line)
        if (OnDisk.Lines[Line]) Contents.Lines[Line] = true;
  } catch (const TSaveRefused&) {
    // Unreadable: written anew below, as a damaged file is.
  }
  std::string Why;
  if (!WriteFileAtomically(File, Format(Contents), Why))
    Trouble = Why;
  else if (Written)
    Written();
}
