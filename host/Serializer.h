// The frame of every file the player writes (saves, the pages read, saves files): a magic text and a
// format number in front, little-endian fields written and read by one Sync, a checksum at the end.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "base/LittleEndian.h"

// A save (or a file beside the saves) that cannot be used; the text says why, for the reader of the story.
class TSaveRefused : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A 64-bit FNV-1a hash: names a script's bytes and checks a file's. Hashing a text in pieces, each piece
// taking the hash so far as From, gives the hash of the whole.
inline constexpr uint64_t HashStart = 0xcbf29ce484222325ULL;
inline uint64_t HashBytes(std::string_view Bytes, uint64_t From = HashStart) {
  uint64_t Hash = From;
  for (const char Byte : Bytes) {
    Hash ^= static_cast<uint8_t>(Byte);
    Hash *= 0x100000001b3ULL;
  }
  return Hash;
}

// The front of a file: its magic text and its format number.
inline std::string FrameStart(std::string_view Magic, uint32_t Version) {
  std::string Bytes(Magic);
  PutLittle(Bytes, Version, 4);
  return Bytes;
}
// A checksum seals what comes before it: Seal appends the hash of all Bytes holds, and Sealed says
// whether Bytes ends with the hash of the rest (false when it is shorter than a checksum).
inline constexpr size_t ChecksumSize = 8;
inline void Seal(std::string& Bytes) { PutLittle(Bytes, HashBytes(Bytes), ChecksumSize); }
inline bool Sealed(std::string_view Bytes) {
  if (Bytes.size() < ChecksumSize) return false;
  const std::string_view Covered = Bytes.substr(0, Bytes.size() - ChecksumSize);
  return HashBytes(Covered) == ReadLittle(Bytes.substr(Covered.size()), ChecksumSize);
}

// Writes or reads a file's fields in one order: each call takes a field by reference and, writing, appends
// it, or, reading, fills it after checking what is left, so that no field can make a reader read or
// allocate more than the file holds. A reader refuses (TSaveRefused, "Refusal (why)") what is out of range.
class TSerializer {
 public:
  // Writing, appended to Out.
  explicit TSerializer(std::string& Out) : Out(&Out) {}
  // Reading Bytes; CutShort says why when a field runs past their end.
  TSerializer(std::string_view Bytes, std::string Refusal, std::string CutShort)
      : Part(Bytes), Refusal(std::move(Refusal)), CutShort(std::move(CutShort)) {}

  bool Loading() const { return Out == nullptr; }

  void U8(uint8_t& Value) { Little(Value); }
  void U32(uint32_t& Value) { Little(Value); }
  void U64(uint64_t& Value) { Little(Value); }
  void I32(int32_t& Value) {
    uint32_t Bits = static_cast<uint32_t>(Value);
    Little(Bits);
    Value = static_cast<int32_t>(Bits);
  }
  void I64(int64_t& Value) {
    uint64_t Bits = static_cast<uint64_t>(Value);
    Little(Bits);
    Value = static_cast<int64_t>(Bits);
  }
  // One byte, 0 or 1.
  void Flag(bool& Value) {
    uint8_t Byte = Value ? 1 : 0;
    U8(Byte);
    Check(Byte <= 1, "a yes/no field holds another value");
    Value = Byte == 1;
  }
  // Exactly Size bytes, whose length the caller has written before them or knows.
  void Bytes(std::string& Value, uint64_t Size) {
    if (Loading())
      Value = std::string(Take(Size));
    else
      Out->append(Value, 0, static_cast<size_t>(Size));
  }

  // Reading: a field's value out of its range refuses the file.
  void Check(bool Good, std::string_view Why) const {
    if (Loading() && !Good) Refuse(Why);
  }
  [[noreturn]] void Refuse(std::string_view Why) const {
    throw TSaveRefused(Refusal + " (" + std::string(Why) + ")");
  }
  bool AtEnd() const { return Position == Part.size(); }

 protected:
  // The next Size bytes read.
  std::string_view Take(uint64_t Size) {
    if (Size > Part.size() - Position) Refuse(CutShort);
    const std::string_view Field = Part.substr(Position, static_cast<size_t>(Size));
    Position += static_cast<size_t>(Size);
    return Field;
  }

  std::string* Out = nullptr;  // writing
  std::string_view Part;       // reading, from Position on
  size_t Position = 0;

 private:
  template <typename T>
  void Little(T& Value) {
    if (Loading())
      Value = static_cast<T>(ReadLittle(Take(sizeof(T)), sizeof(T)));
    else
      PutLittle(*Out, Value, sizeof(T));
  }

  std::string Refusal;
  std::string CutShort;
};
