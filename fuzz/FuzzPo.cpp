// Fuzz target: any bytes as a translation catalogue. A catalogue read is written back to the same entries,
// merging it with itself keeps every translation, and merging it into a template whose texts all changed
// (which searches for the nearest old texts) gives a catalogue that reads again, within its bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "base/Po.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
  TPoCatalogue Read;
  try {
    Read = ReadPo(Bytes);
  } catch (const TPoError&) {
    return 0;
  }
  const TPoCatalogue Again = ReadPo(WritePo(Read));
  if (Again.Entries != Read.Entries) std::abort();

  const TPoCatalogue Same = MergePo(Read, Read);
  const TPoStats Before = CountTranslated(Read, Read);
  const TPoStats After = CountTranslated(Same, Read);
  if (Before.Translated != After.Translated || Before.Fuzzy != After.Fuzzy) std::abort();
  (void)ReadPo(WritePo(Same));

  TPoCatalogue Changed = Read;
  for (TPoEntry& Entry : Changed.Entries)
    if (!Entry.IsHeader()) Entry.Id += "!";
  const TPoCatalogue Merged = MergePo(Read, Changed);
  (void)ReadPo(WritePo(Merged));
  const TTranslationTable Table(Read);
  (void)Table.Find("page", "");
  return 0;
}
