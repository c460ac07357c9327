// Fuzz target: the reader of saves files brought in from another machine or the page (an import). Any bytes
// are refused with a TSaveRefused or give entries that write back to the same file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/SaveBundle.h"
#include "host/SaveGame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  try {
    const std::vector<TBundleEntry> Entries = ParseSaveBundle(Bytes);
    // What was read is what the writer would write: a second reading of its file gives the same entries.
    if (ParseSaveBundle(FormatSaveBundle(Entries)) != Entries) std::abort();
  } catch (const TSaveRefused&) {
  }
  return 0;
}
