// Conversion between CP949 and UTF-8: the rules; the system's converter (Cp949System.h) does the codes.
#include "text/Cp949.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "base/Utf8.h"
#include "text/Cp949System.h"

namespace {

constexpr std::string_view Replacement = "\xEF\xBF\xBD";

}  // namespace

std::string Cp949ToUtf8(std::string_view Text) {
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
    const std::string Character = Pos + 1 < Text.size()
                                      ? DecodeCp949Pair(Byte, static_cast<unsigned char>(Text[Pos + 1]))
                                      : std::string();
    if (Character.empty()) {
      // Not a valid double-byte character: replace the lead byte alone and read on.
      Out.append(Replacement);
      ++Pos;
      continue;
    }
    Out.append(Character);
    Pos += 2;
  }
  return Out;
}

namespace {

// Unicode to CP949 double-byte codes, gathered by decoding every code; for systems (the page) that read
// CP949 but cannot write it.
const std::unordered_map<uint32_t, uint16_t>& EncodingTable() {
  static const std::unordered_map<uint32_t, uint16_t> Table = [] {
    std::unordered_map<uint32_t, uint16_t> Built;
    for (unsigned Lead = 0x81; Lead <= 0xFE; ++Lead) {
      for (unsigned Trail = 0x41; Trail <= 0xFE; ++Trail) {
        const std::string Utf8 =
            DecodeCp949Pair(static_cast<unsigned char>(Lead), static_cast<unsigned char>(Trail));
        if (Utf8.empty() || Utf8 == Replacement) continue;
        char32_t Code = 0;
        if (DecodeUtf8(Utf8, Code) != Utf8.size()) continue;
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
    char32_t Code = 0;
    const size_t Length = DecodeUtf8(Text.substr(Pos), Code);
    if (Length == 0) return false;
    const auto Found = Table.find(Code);
    if (Found == Table.end()) return false;
    Out.push_back(static_cast<char>(Found->second >> 8));
    Out.push_back(static_cast<char>(Found->second & 0xFF));
    Pos += Length;
  }
  return true;
}

bool Utf8ToCp949(std::string_view Text, std::string& Out) {
  if (const std::optional<bool> Done = EncodeCp949(Text, Out)) return *Done;
  return Utf8ToCp949ByTable(Text, Out);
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
