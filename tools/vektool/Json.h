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

// Writes JSON: the caller opens and closes objects and arrays and names the keys; the writer places the
// separators (", " between members and elements, ": " after a key) and quotes and escapes the texts.
class TJsonWriter {
 public:
  explicit TJsonWriter(TOutput& Out) : Out(Out) {}
  // A writer that goes on inside an array whose brackets another writer writes (see Elements): it writes
  // the elements and the separators between them.
  static TJsonWriter InsideArray(TOutput& Out) {
    TJsonWriter Writer(Out);
    Writer.Depth = 1;
    return Writer;
  }

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // A member's name, "Name": with the blank after the colon; its value follows. Name needs no escaping.
  void Key(std::string_view Name) {
    Separate();
    Out.Put('"');
    Out.Write(Name);
    Out.Write("\": ");
    AfterKey = true;
  }
  // A script text: decoded from CP949 to UTF-8 (an undecodable byte gives U+FFFD), quoted and escaped.
  void String(std::string_view Cp949);
  // A text that is UTF-8 already, quoted and escaped.
  void Utf8String(std::string_view Utf8);
  void Int(int64_t Value);
  void Bool(bool Value) {
    Separate();
    Out.Write(Value ? "true" : "false");
  }
  // The members of Set in ascending order, as a JSON array of integers.
  void Members(const std::bitset<256>& Set);
  // Elements that an InsideArray writer wrote elsewhere become this array's next elements: Copy writes
  // them, separators included, to the output it is given. Any: whether there is at least one.
  template <typename TCopy>
  void Elements(bool Any, TCopy Copy) {
    if (!Any) return;
    Separate();
    Copy(Out);
  }
  // Ends the current line: one JSON object per line.
  void EndLine() { Out.Put('\n'); }

 private:
  // Before a value or a key: the separator from what the same object or array holds already. Values
  // at the top stand on lines of their own.
  void Separate() {
    if (AfterKey) {
      AfterKey = false;
      return;
    }
    if (Depth == 0) return;
    const uint64_t Bit = uint64_t{1} << Depth;
    if (Filled & Bit) Out.Write(", ");
    Filled |= Bit;
  }
  void Open(char Bracket);
  void Close(char Bracket);

  TOutput& Out;
  int Depth = 0;          // objects and arrays open
  uint64_t Filled = 0;    // bit n: the object or array at depth n holds something already
  bool AfterKey = false;  // a key was written and its value comes next
};
