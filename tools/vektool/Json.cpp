// Buffered output and JSON values: escaping, CP949 decoding and numbers.
#include "tools/vektool/Json.h"

#include <charconv>
#include <stdexcept>
#include <string>

#include "text/Cp949.h"

TOutput::TOutput(std::FILE* File, size_t Capacity)
    : File(File), Buffer(std::make_unique<char[]>(Capacity)), Capacity(Capacity) {}

TOutput::~TOutput() { Flush(); }

void TOutput::Flush() {
  if (Used > 0) std::fwrite(Buffer.get(), 1, Used, File);
  Used = 0;
  std::fflush(File);
}

void TOutput::WriteLarge(std::string_view Bytes) {
  Flush();
  if (Bytes.size() >= Capacity) {
    std::fwrite(Bytes.data(), 1, Bytes.size(), File);
    return;
  }
  std::memcpy(Buffer.get(), Bytes.data(), Bytes.size());
  Used = Bytes.size();
}

namespace {

bool NeedsEscape(uint8_t Byte) { return Byte < 0x20 || Byte == '"' || Byte == '\\'; }

// Writes the escaped form of one byte that NeedsEscape; returns the end of what it wrote.
char* Escape(char* To, uint8_t Byte) {
  static constexpr char Hex[] = "0123456789abcdef";
  *To++ = '\\';
  switch (Byte) {
    case '"':
      *To++ = '"';
      break;
    case '\\':
      *To++ = '\\';
      break;
    case '\n':
      *To++ = 'n';
      break;
    case '\r':
      *To++ = 'r';
      break;
    case '\t':
      *To++ = 't';
      break;
    case '\b':
      *To++ = 'b';
      break;
    case '\f':
      *To++ = 'f';
      break;
    default:
      *To++ = 'u';
      *To++ = '0';
      *To++ = '0';
      *To++ = Hex[Byte >> 4];
      *To++ = Hex[Byte & 15];
  }
  return To;
}

constexpr size_t LongestEscape = 6;

}  // namespace

void TJsonWriter::Open(char Bracket) {
  Separate();
  // Our documents nest three deep; the bound keeps the bit set of filled levels within its word.
  if (Depth == 63) throw std::length_error("JSON nested too deeply");
  ++Depth;
  Filled &= ~(uint64_t{1} << Depth);
  Out.Put(Bracket);
}

void TJsonWriter::Close(char Bracket) {
  if (Depth > 0) --Depth;
  Out.Put(Bracket);
}

void TJsonWriter::Utf8String(std::string_view Utf8) {
  Separate();
  // Written in place when the worst case fits the buffer, which is every text of a script line.
  if (Out.Reserve(Utf8.size() * LongestEscape + 2)) {
    char* To = Out.Cursor();
    *To++ = '"';
    for (const char Ch : Utf8) {
      const auto Byte = static_cast<uint8_t>(Ch);
      if (NeedsEscape(Byte)) {
        To = Escape(To, Byte);
      } else {
        *To++ = Ch;
      }
    }
    *To++ = '"';
    Out.Commit(To);
    return;
  }
  Out.Put('"');
  for (const char Ch : Utf8) {
    const auto Byte = static_cast<uint8_t>(Ch);
    if (NeedsEscape(Byte)) {
      char Escaped[LongestEscape];
      Out.Write(std::string_view(Escaped, static_cast<size_t>(Escape(Escaped, Byte) - Escaped)));
    } else {
      Out.Put(Ch);
    }
  }
  Out.Put('"');
}

void TJsonWriter::String(std::string_view Cp949) {
  // CP949 keeps ASCII as it is, so only a text with a byte of 128 or more needs decoding.
  for (const char Ch : Cp949) {
    if (static_cast<uint8_t>(Ch) >= 0x80) {
      Utf8String(Cp949ToUtf8(Cp949));
      return;
    }
  }
  Utf8String(Cp949);
}

void TJsonWriter::Int(int64_t Value) {
  Separate();
  char Digits[24];
  const auto Result = std::to_chars(Digits, Digits + sizeof Digits, Value);
  Out.Write(std::string_view(Digits, static_cast<size_t>(Result.ptr - Digits)));
}

void TJsonWriter::Members(const std::bitset<256>& Set) {
  BeginArray();
#if defined(__GLIBCXX__)
  // The library's own bit scan: a set is written for every traced call, and most hold one or two members.
  for (size_t I = Set._Find_first(); I < Set.size(); I = Set._Find_next(I)) {
#else
  for (size_t I = 0; I < Set.size(); ++I) {
    if (!Set.test(I)) continue;
#endif
    Int(static_cast<int64_t>(I));
  }
  EndArray();
}
