// Fuzz target: any bytes as the reader's settings file. Whatever the file holds, its text as written back
// reads again to the same settings, a value set is the one read, and setting it twice changes nothing more.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "host/reader/Settings.h"

namespace {

constexpr std::string_view Keys[] = {"voice", "speech-rate", "large-text", "high-contrast", "", "#", "a b"};

void Same(const TSettings& A, const TSettings& B) {
  for (const std::string_view Key : Keys) {
    if (A.Get(Key) != B.Get(Key)) std::abort();
    if (A.Flag(Key, true) != B.Flag(Key, true) || A.Flag(Key, false) != B.Flag(Key, false)) std::abort();
    if (A.Number(Key, 7, -100, 100) != B.Number(Key, 7, -100, 100)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  TSettings Read = TSettings::FromText(Bytes);
  Same(Read, TSettings::FromText(Read.Text()));
  // The first line's end, if it has one, is a value to set: a key set takes it, whatever the rest holds.
  const std::string_view Value = Bytes.substr(0, std::min(Bytes.find('\n'), Bytes.size()));
  const std::string Trimmed = [&] {
    const size_t First = Value.find_first_not_of(" \t\r");
    const size_t Last = Value.find_last_not_of(" \t\r");
    return First == std::string_view::npos ? std::string()
                                           : std::string(Value.substr(First, Last - First + 1));
  }();
  (void)Read.Set("speech-rate", Value);
  if (Read.Get("speech-rate") != Trimmed) std::abort();
  const std::string Once = Read.Text();
  (void)Read.Set("speech-rate", Value);
  if (Read.Text() != Once) std::abort();
  Same(Read, TSettings::FromText(Once));
  return 0;
}
