// The C library's CP949 converter (iconv), for the player and the tools.
#include <iconv.h>

#include <cerrno>

#include "text/Cp949System.h"

namespace {

// One iconv descriptor per direction, opened on first use and kept for the process.
class TConverter {
 public:
  TConverter(const char* To, const char* From) : Handle(iconv_open(To, From)) {}
  ~TConverter() {
    if (Valid()) iconv_close(Handle);
  }
  TConverter(const TConverter&) = delete;
  TConverter& operator=(const TConverter&) = delete;
  bool Valid() const { return Handle != reinterpret_cast<iconv_t>(-1); }
  iconv_t Handle;
};

}  // namespace

std::string DecodeCp949Pair(unsigned char Lead, unsigned char Trail) {
  static TConverter Converter("UTF-8", "CP949");
  if (!Converter.Valid()) return {};
  char In[2] = {static_cast<char>(Lead), static_cast<char>(Trail)};
  char Buffer[8];
  char* InPtr = In;
  size_t InLeft = 2;
  char* OutPtr = Buffer;
  size_t OutLeft = sizeof Buffer;
  iconv(Converter.Handle, nullptr, nullptr, nullptr, nullptr);
  const size_t Done = iconv(Converter.Handle, &InPtr, &InLeft, &OutPtr, &OutLeft);
  // Some C libraries report success for codes they cannot map while moving the output pointer backwards;
  // only output inside the buffer is trusted.
  if (Done == static_cast<size_t>(-1) || InLeft != 0 || OutPtr <= Buffer || OutPtr > Buffer + sizeof Buffer)
    return {};
  return std::string(Buffer, OutPtr);
}

std::optional<bool> EncodeCp949(std::string_view Text, std::string& Out) {
  static TConverter Converter("CP949", "UTF-8");
  // Some iconv implementations open the conversion but cannot write a single Korean character.
  static const bool Writes = [] {
    if (!Converter.Valid()) return false;
    char In[] = "\xEA\xB0\x80";  // U+AC00, CP949 B0 A1
    char Buffer[4];
    char* InPtr = In;
    size_t InLeft = 3;
    char* OutPtr = Buffer;
    size_t OutLeft = sizeof Buffer;
    return iconv(Converter.Handle, &InPtr, &InLeft, &OutPtr, &OutLeft) != static_cast<size_t>(-1) &&
           OutPtr - Buffer == 2 && Buffer[0] == '\xB0' && Buffer[1] == '\xA1';
  }();
  if (!Writes) return std::nullopt;
  Out.clear();
  iconv(Converter.Handle, nullptr, nullptr, nullptr, nullptr);
  std::string In(Text);
  char* InPtr = In.data();
  size_t InLeft = In.size();
  while (InLeft > 0) {
    char Buffer[256];
    char* OutPtr = Buffer;
    size_t OutLeft = sizeof Buffer;
    const size_t Done = iconv(Converter.Handle, &InPtr, &InLeft, &OutPtr, &OutLeft);
    Out.append(Buffer, OutPtr);
    if (Done == static_cast<size_t>(-1) && errno != E2BIG) return false;
  }
  return true;
}
