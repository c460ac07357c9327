// Conversion between CP949 and UTF-8 through iconv.
#include "platform/Cp949.h"

#include <iconv.h>

#include <cerrno>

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

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

}  // namespace

std::string Cp949ToUtf8(std::string_view Text) {
  static TConverter Converter("UTF-8", "CP949");
  std::string Out;
  Out.reserve(Text.size() * 3 / 2 + 4);
  size_t Pos = 0;
  while (Pos < Text.size()) {
    // Plain ASCII needs no converter and is by far the common case.
    const unsigned char Byte = static_cast<unsigned char>(Text[Pos]);
    if (Byte < 0x80) {
      Out.push_back(static_cast<char>(Byte));
      ++Pos;
      continue;
    }
    if (!Converter.Valid() || Pos + 1 >= Text.size()) {
      Out.append(Replacement);
      ++Pos;
      continue;
    }
    char In[2] = {Text[Pos], Text[Pos + 1]};
    char Buffer[8];
    char* InPtr = In;
    size_t InLeft = 2;
    char* OutPtr = Buffer;
    size_t OutLeft = sizeof Buffer;
    iconv(Converter.Handle, nullptr, nullptr, nullptr, nullptr);
    const size_t Done = iconv(Converter.Handle, &InPtr, &InLeft, &OutPtr, &OutLeft);
    if (Done == static_cast<size_t>(-1) || InLeft != 0) {
      // Not a valid double-byte character: replace the lead byte alone and read on.
      Out.append(Replacement);
      ++Pos;
      continue;
    }
    Out.append(Buffer, OutPtr);
    Pos += 2;
  }
  return Out;
}

bool Utf8ToCp949(std::string_view Text, std::string& Out) {
  static TConverter Converter("CP949", "UTF-8");
  Out.clear();
  if (!Converter.Valid()) return false;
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
