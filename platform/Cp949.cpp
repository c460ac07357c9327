// Conversion between CP949 and UTF-8 through iconv.
#include "platform/Cp949.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <unordered_map>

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
    // The page's C library reports success for some codes it cannot map while moving the output pointer
    // backwards; only output inside the buffer is trusted.
    if (Done == static_cast<size_t>(-1) || InLeft != 0 || OutPtr <= Buffer ||
        OutPtr > Buffer + sizeof Buffer) {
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

namespace {

// Unicode to CP949 double-byte codes, gathered by decoding every code; for C libraries (the page's) whose
// iconv reads CP949 but cannot write it.
const std::unordered_map<uint32_t, uint16_t>& EncodingTable() {
  static const std::unordered_map<uint32_t, uint16_t> Table = [] {
    std::unordered_map<uint32_t, uint16_t> Built;
    for (unsigned Lead = 0x81; Lead <= 0xFE; ++Lead) {
      for (unsigned Trail = 0x41; Trail <= 0xFE; ++Trail) {
        const char Pair[2] = {static_cast<char>(Lead), static_cast<char>(Trail)};
        const std::string Utf8 = Cp949ToUtf8(std::string_view(Pair, 2));
        if (Utf8 == Replacement) continue;
        uint32_t Code = 0;
        if (Utf8.size() == 2)
          Code = ((Utf8[0] & 0x1Fu) << 6) | (Utf8[1] & 0x3Fu);
        else if (Utf8.size() == 3)
          Code = ((Utf8[0] & 0x0Fu) << 12) | ((Utf8[1] & 0x3Fu) << 6) | (Utf8[2] & 0x3Fu);
        else
          continue;
        Built.emplace(Code, static_cast<uint16_t>(Lead << 8 | Trail));
      }
    }
    return Built;
  }();
  return Table;
}

}  // namespace

bool Utf8ToCp949ByTable(std::string_view Text, std::string& Out) {
  Out.clear();
  // ASCII is itself in both; most names are, and the table takes a while to gather.
  if (std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; })) {
    Out.assign(Text);
    return true;
  }
  const auto& Table = EncodingTable();
  for (size_t Pos = 0; Pos < Text.size();) {
    const unsigned char Lead = static_cast<unsigned char>(Text[Pos]);
    if (Lead < 0x80) {
      Out.push_back(static_cast<char>(Lead));
      ++Pos;
      continue;
    }
    const int Length = Lead >= 0xF0 ? 4 : Lead >= 0xE0 ? 3 : Lead >= 0xC2 ? 2 : 0;
    if (Length == 0 || Pos + Length > Text.size()) return false;
    uint32_t Code = Lead & (0x7F >> Length);
    for (int I = 1; I < Length; ++I) {
      const unsigned char Next = static_cast<unsigned char>(Text[Pos + I]);
      if ((Next & 0xC0) != 0x80) return false;
      Code = (Code << 6) | (Next & 0x3F);
    }
    const auto Found = Table.find(Code);
    if (Found == Table.end()) return false;
    Out.push_back(static_cast<char>(Found->second >> 8));
    Out.push_back(static_cast<char>(Found->second & 0xFF));
    Pos += Length;
  }
  return true;
}

bool Utf8ToCp949(std::string_view Text, std::string& Out) {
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
  if (!Writes) return Utf8ToCp949ByTable(Text, Out);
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

std::string Utf8ToCp949Shown(std::string_view Text) {
  std::string Out;
  if (Utf8ToCp949(Text, Out)) return Out;
  // One character at a time: a lead byte with the continuation bytes after it (three at most).
  Out.clear();
  std::string One;
  for (size_t Pos = 0; Pos < Text.size();) {
    size_t Length = 1;
    if (static_cast<unsigned char>(Text[Pos]) >= 0xC0)
      while (Length < 4 && Pos + Length < Text.size() &&
             (static_cast<unsigned char>(Text[Pos + Length]) & 0xC0) == 0x80)
        ++Length;
    const std::string_view Character = Text.substr(Pos, Length);
    Out += Utf8ToCp949(Character, One) && !One.empty() ? One : "?";
    Pos += Character.size();
  }
  return Out;
}

bool IsCp949Pair(unsigned char Lead, unsigned char Trail) {
  if (Lead < 0x81 || Lead > 0xFE) return false;
  if (Trail >= 0xA1 && Trail <= 0xFE) return true;
  const bool Letter = (Trail >= 0x41 && Trail <= 0x5A) || (Trail >= 0x61 && Trail <= 0x7A);
  if (Lead <= 0xC5) return Letter || (Trail >= 0x81 && Trail <= 0xA0);
  return Lead == 0xC6 && Trail >= 0x41 && Trail <= 0x52;
}

bool IsCp949Text(std::string_view Text) {
  for (size_t Pos = 0; Pos < Text.size(); ++Pos) {
    const auto Lead = static_cast<unsigned char>(Text[Pos]);
    if (Lead < 0x80) continue;
    if (Pos + 1 >= Text.size() || !IsCp949Pair(Lead, static_cast<unsigned char>(Text[Pos + 1]))) return false;
    ++Pos;
  }
  return true;
}
