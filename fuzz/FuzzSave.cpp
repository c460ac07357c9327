// Fuzz target: any bytes as a save file, and as the inside of one sealed with a right length and checksum,
// so that the fuzzer reaches every field; a save that is accepted writes back to the very same bytes (the
// writer takes every field the reader took), and its scripts are checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/SaveGame.h"

namespace {

void Read(std::string_view Bytes) {
  try {
    const TSaveGame Save = ParseSaveGame(Bytes);
    if (FormatSaveGame(Save) != Bytes) std::abort();
    CheckSaveScripts(Save, "Main.Vek");
  } catch (const TSaveRefused&) {
  }
}

void Put(std::string& Bytes, uint64_t Value, int Size) {
  for (int I = 0; I < Size; ++I) Bytes.push_back(static_cast<char>(Value >> (8 * I)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  Read(Bytes);
  std::string Sealed = "VEKSAVE\x1A";
  Put(Sealed, SaveFormatVersion, 4);
  Put(Sealed, Size, 8);
  Sealed.append(Bytes);
  Put(Sealed, HashBytes(Sealed), 8);
  Read(Sealed);
  return 0;
}
