// Buffered standard output and the JSON writing that vektool's machine-readable output is made of.
#pragma once

#include <bitset>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

// Collects output in one large buffer and hands it to the file in big blocks.
class TOutput {
 public:
  explicit TOutput(std::FILE* File, size_t Capacity = size_t{1} << 20);
  ~TOutput();  // flushes
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  void Write(std::string_view Bytes) {
    if (Bytes.size() > Capacity - Used) {
      WriteLarge(Bytes);
      return;
    }
    std::memcpy(Buffer.get() + Used, Bytes.data(), Bytes.size());
    Used += Bytes.size();
  }
  void Put(char Ch) {
    if (Used == Capacity) Flush();
    Buffer[Used++] = Ch;
  }
  void Flush();

  // Room for at least Count bytes, written in place and then handed back with Commit; false when Count
  // exceeds the whole buffer (the caller then writes piecewise).
  bool Reserve(size_t Count) {
    if (Count > Capacity - Used) {
      if (Count > Capacity) return false;
      Flush();
    }
    return true;
  }
  char* Cursor() { return Buffer.get() + Used; }
  void Commit(char* End) { Used = static_cast<size_t>(End - Buffer.get()); }

 private:
  void WriteLarge(std::string_view Bytes);

  std::FILE* File;
  std::unique_ptr<char[]> Buffer;
  size_t Capacity;
  size_t Used = 0;
};

// Writes JSON values; the caller writes the structure (braces, brackets) and the separators ", " and ": ".
class TJsonWriter {
 public:
  explicit TJsonWriter(TOutput& Out) : Out(Out) {}

  void Raw(std::string_view Text) { Out.Write(Text); }
  // A script text: decoded from CP949 to UTF-8 (an undecodable byte gives U+FFFD), quoted and escaped.
  void String(std::string_view Cp949);
  // A text that is UTF-8 already, quoted and escaped.
  void Utf8String(std::string_view Utf8);
  // "Name": with the blank after the colon.
  void Key(std::string_view Name) {
    Out.Put('"');
    Out.Write(Name);
    Out.Write("\": ");
  }
  void Int(int64_t Value);
  void Bool(bool Value) { Out.Write(Value ? "true" : "false"); }
  // The members of Set in ascending order, as a JSON array of integers.
  void Members(const std::bitset<256>& Set);
  // Ends the current line: one JSON object per line.
  void EndLine() { Out.Put('\n'); }

 private:
  TOutput& Out;
};
