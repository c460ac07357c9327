// The page's CP949 converter: the browser's own decoder (its "euc-kr" is the whole of CP949, code for code
// as the desktop's C library reads it), so the page carries no character tables of its own.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "base/Utf8.h"
#include "text/Cp949System.h"

namespace {

constexpr unsigned FirstLead = 0x81, LastLead = 0xFE, FirstTrail = 0x41, LastTrail = 0xFE;
constexpr unsigned Trails = LastTrail - FirstTrail + 1;
constexpr unsigned Codes = (LastLead - FirstLead + 1) * Trails;

}  // namespace

// clang-format off
// Fills Row (Trails entries) with the character of each double-byte code that begins with Lead, 0 where the
// code is none: each code followed by a line feed, through the decoder in one go. A code that is none reads
// as U+FFFD (and its trail byte, when that is ASCII), so only a lone character before a line feed counts.
EM_JS(void, VekCp949Row, (uint16_t* Row, int Lead, int FirstTrail_, int Trails_), {
  const Bytes = new Uint8Array(Trails_ * 3);
  for (let I = 0; I < Trails_; I++) {
    Bytes[I * 3] = Lead;
    Bytes[I * 3 + 1] = FirstTrail_ + I;
    Bytes[I * 3 + 2] = 10;
  }
  const Text = new TextDecoder("euc-kr").decode(Bytes);
  let At = 0;
  for (let I = 0; I < Trails_; I++) {
    const Code = Text.charCodeAt(At);
    HEAPU16[(Row >> 1) + I] = Text.charCodeAt(At + 1) === 10 && Code !== 0xFFFD ? Code : 0;
    At = Text.indexOf(String.fromCharCode(10), At) + 1;
  }
});
// clang-format on

std::string DecodeCp949Pair(unsigned char Lead, unsigned char Trail) {
  // Read a lead byte's row at a time, when a text first needs it: a page's text needs few rows.
  static std::vector<uint16_t> Table(Codes);
  static std::vector<bool> Read(LastLead - FirstLead + 1);
  if (Lead < FirstLead || Lead > LastLead || Trail < FirstTrail || Trail > LastTrail) return {};
  const unsigned Row = Lead - FirstLead;
  if (!Read[Row]) {
    VekCp949Row(Table.data() + Row * Trails, Lead, FirstTrail, Trails);
    Read[Row] = true;
  }
  const uint16_t Code = Table[Row * Trails + (Trail - FirstTrail)];
  if (Code == 0) return {};
  std::string Character;
  AppendUtf8(Code, Character);
  return Character;
}

// The browser has no CP949 encoder.
std::optional<bool> EncodeCp949(std::string_view, std::string&) { return std::nullopt; }
