// The page's CP949 converter: the browser's own decoder (its "euc-kr" is the whole of CP949, code for code
// as the desktop's C library reads it), so the page carries no character tables of its own.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "platform/Cp949System.h"

namespace {

constexpr unsigned FirstLead = 0x81, LastLead = 0xFE, FirstTrail = 0x41, LastTrail = 0xFE;
constexpr unsigned Trails = LastTrail - FirstTrail + 1;
constexpr unsigned Codes = (LastLead - FirstLead + 1) * Trails;

}  // namespace

// clang-format off
// Fills Table (Codes entries, lead by lead, trail by trail) with each double-byte code's character, 0 where
// the code is none: every code followed by a line feed, through the decoder in one go.
EM_JS(void, VekCp949Table, (uint16_t* Table, int FirstLead_, int FirstTrail_, int Trails_, int Codes_), {
  const Bytes = new Uint8Array(Codes_ * 3);
  for (let I = 0; I < Codes_; I++) {
    Bytes[I * 3] = FirstLead_ + Math.floor(I / Trails_);
    Bytes[I * 3 + 1] = FirstTrail_ + I % Trails_;
    Bytes[I * 3 + 2] = 10;
  }
  // A code that is none reads as U+FFFD (and its trail byte, when that is ASCII).
  const Lines = new TextDecoder("euc-kr").decode(Bytes).split(String.fromCharCode(10));
  for (let I = 0; I < Codes_; I++) {
    const Line = Lines[I] || "";
    HEAPU16[(Table >> 1) + I] = Line.length === 1 && Line.charCodeAt(0) !== 0xFFFD ? Line.charCodeAt(0) : 0;
  }
});
// clang-format on

std::string DecodeCp949Pair(unsigned char Lead, unsigned char Trail) {
  static const std::vector<uint16_t> Table = [] {
    std::vector<uint16_t> Read(Codes);
    VekCp949Table(Read.data(), FirstLead, FirstTrail, Trails, Codes);
    return Read;
  }();
  if (Lead < FirstLead || Lead > LastLead || Trail < FirstTrail || Trail > LastTrail) return {};
  const uint16_t Code = Table[(Lead - FirstLead) * Trails + (Trail - FirstTrail)];
  if (Code == 0) return {};
  if (Code < 0x800) return {static_cast<char>(0xC0 | Code >> 6), static_cast<char>(0x80 | (Code & 0x3F))};
  return {static_cast<char>(0xE0 | Code >> 12), static_cast<char>(0x80 | (Code >> 6 & 0x3F)),
          static_cast<char>(0x80 | (Code & 0x3F))};
}

// The browser has no CP949 encoder.
std::optional<bool> EncodeCp949(std::string_view, std::string&) { return std::nullopt; }
