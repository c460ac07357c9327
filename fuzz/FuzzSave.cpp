// Fuzz target: any bytes as a save file, and as the inside of one sealed with right lengths and checksums
// in each format, so that the fuzzer reaches every field; a save that is accepted writes to bytes that read
// back to the very same save (the writer takes every field the reader took), its header reads alone as it
// read within the whole, and its scripts are checked.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/SaveGame.h"

namespace {

// A picture limit as the player gives for a game of full HD: no input inflates to more.
constexpr uintmax_t PictureLimit = 4 * 2 * 4 * 1920 * 1080;

void Read(std::string_view Bytes) {
  try {
    const TSaveHeader Header = ParseSaveHeader(Bytes);
    (void)Header;
  } catch (const TSaveRefused&) {
  }
  try {
    const TSaveGame Save = ParseSaveGame(Bytes, PictureLimit);
    const TSaveHeader Header = ParseSaveHeader(Bytes);
    if (Header.Summary != Save.Summary || !(Header.Thumbnail == Save.Thumbnail)) std::abort();
    const std::string Written = FormatSaveGame(Save);
    if (FormatSaveGame(ParseSaveGame(Written)) != Written) std::abort();
    CheckSaveScripts(Save, "Main.Vek");
  } catch (const TSaveRefused&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  Read(Bytes);
  // Format 1: one payload.
  std::string Sealed = "VEKSAVE\x1A";
  PutLittle(Sealed, 1, 4);
  PutLittle(Sealed, Size, 8);
  Sealed.append(Bytes);
  PutLittle(Sealed, HashBytes(Sealed), 8);
  Read(Sealed);
  // Format 2: the first two bytes say how many of the rest are the header.
  if (Size >= 2) {
    const size_t HeaderSize = std::min<size_t>(Size - 2, Data[0] | (size_t{Data[1]} << 8));
    const std::string_view Header = Bytes.substr(2, HeaderSize);
    const std::string_view Body = Bytes.substr(2 + HeaderSize);
    Sealed = "VEKSAVE\x1A";
    PutLittle(Sealed, 2, 4);
    PutLittle(Sealed, Header.size(), 4);
    Sealed.append(Header);
    PutLittle(Sealed, HashBytes(Sealed), 8);
    PutLittle(Sealed, Body.size(), 8);
    Sealed.append(Body);
    PutLittle(Sealed, HashBytes(Sealed), 8);
    Read(Sealed);
  }
  return 0;
}
