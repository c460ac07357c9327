// Definitions and macro declarations: names recorded while loading, replaced as whole words afterwards.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/Loader.h"
#include "engine/Messages.h"
#include "engine/VEKUnit.h"

namespace {

// Word bytes: everything but the space and ASCII punctuation (the underscore included, so it separates).
constexpr std::array<bool, 256> WordByteTable = [] {
  std::array<bool, 256> Table{};
  Table.fill(true);
  for (int B = 32; B <= 47; ++B) Table[B] = false;
  for (int B = 58; B <= 64; ++B) Table[B] = false;
  for (int B = 91; B <= 96; ++B) Table[B] = false;
  for (int B = 123; B <= 126; ++B) Table[B] = false;
  return Table;
}();

std::string_view StripSpaces(std::string_view Text) {
  while (!Text.empty() && Text.front() == ' ') Text.remove_prefix(1);
  while (!Text.empty() && Text.back() == ' ') Text.remove_suffix(1);
  return Text;
}

// Splits "name text" as a definition line has it after its keyword: the name ends at the first space,
// and the spaces around both parts belong to neither.
void SplitNameAndText(std::string_view Rest, std::string& Name, std::string& Text) {
  Rest = StripSpaces(Rest);
  const size_t Space = Rest.find(' ');
  Name.assign(StripSpaces(Rest.substr(0, Space)));
  Text.assign(Space == std::string_view::npos ? std::string_view() : StripSpaces(Rest.substr(Space + 1)));
}

int32_t ReplaceWholeWords(TShortString& Text, std::string_view Name, std::string_view Value);

}  // namespace

// Line is the definition line as read, beginning "#define ". Only meaningful while LoadScript runs.
void TVEK::AddDefine(std::string_view Line) {
  if (Loader == nullptr) return;
  if (Loader->DefineCount >= MaxDefines) {
    ReportError(MsgTooManyDefines, "");
    return;
  }
  TDefine& Define = Loader->Defines[++Loader->DefineCount];
  SplitNameAndText(Line.size() > 8 ? Line.substr(8) : std::string_view(), Define.Name, Define.Value);
  // The uses follow the definition table entry for entry, which also drops those of an earlier load.
  Facts.DefineUses.resize(static_cast<size_t>(Loader->DefineCount));
  Facts.DefineUses.back() = {Facts.ReadingLine, Define.Name, 0};
}

// Line is the macro line as read, beginning "#macro ". Only the name is kept; the rest has no use.
void TVEK::AddMacro(std::string_view Line) {
  if (Loader == nullptr) return;
  if (Loader->MacroCount >= MaxMacros) {
    ReportError(MsgTooManyMacros, "");
    return;
  }
  TMacro& Macro = Loader->Macros[++Loader->MacroCount];
  std::string Unused;
  SplitNameAndText(Line.size() > 7 ? Line.substr(7) : std::string_view(), Macro.Name, Unused);
  Macro.Items = std::make_unique<std::vector<std::string>>();
}

// Definitions apply in the order of the file, each over every stored line. Lines are independent, so
// running all definitions over one line before the next gives the same texts with the line in cache.
void TVEK::ApplyDefines() {
  if (Loader == nullptr) return;
  Facts.DefineUses.resize(static_cast<size_t>(Loader->DefineCount));
  for (int32_t I = 1; I <= LineCount; ++I) {
    for (int32_t D = 1; D <= Loader->DefineCount; ++D) {
      const TDefine& Define = Loader->Defines[D];
      Facts.DefineUses[static_cast<size_t>(D - 1)].Replacements +=
          ReplaceWholeWords(Lines[I].Text, Define.Name, Define.Value);
    }
  }
  for (int32_t M = 1; M <= Loader->MacroCount; ++M) Loader->Macros[M].Items.reset();
}

// Whole-word replacement as ApplyDefines makes it (ReplaceWholeWords below).
void TVEK::ReplaceWord(TShortString& Text, std::string_view Name, std::string_view Value) {
  ReplaceWholeWords(Text, Name, Value);
}

namespace {

// Replaces every occurrence of Name that has no word byte on either side; the neighbours are always
// bytes of the original text, never of a replacement. The result is cut to 255 bytes at a character
// boundary. Returns the number of occurrences replaced.
int32_t ReplaceWholeWords(TShortString& Text, std::string_view Name, std::string_view Value) {
  if (Name.empty()) return 0;
  const std::string_view Source = Text.View();
  size_t Found = Source.find(Name);
  if (Found == std::string_view::npos) return 0;

  // One byte more than a short string holds is enough for the cut to see where the last character ends.
  constexpr size_t Room = MaxShortString + 1;
  char Result[Room];
  size_t Size = 0;
  const auto Append = [&](std::string_view Part) {
    const size_t Count = std::min(Part.size(), Room - Size);
    std::memcpy(Result + Size, Part.data(), Count);
    Size += Count;
  };

  int32_t Replaced = 0;
  size_t Scan = 0;
  while (Found != std::string_view::npos) {
    Append(Source.substr(Scan, Found - Scan));
    const int Before = static_cast<int>(Found);                   // 1-based position of the byte before
    const int After = static_cast<int>(Found + Name.size()) + 1;  // 1-based position of the byte after
    if (!TVEK::IsWordChar(Source, Before) && !TVEK::IsWordChar(Source, After)) {
      Append(Value);
      ++Replaced;
    } else {
      Append(Name);
    }
    Scan = Found + Name.size();
    Found = Source.find(Name, Scan);
  }
  if (Replaced == 0) return 0;
  Append(Source.substr(Scan));
  Text.Assign(std::string_view(Result, Size));
  return Replaced;
}

}  // namespace

bool TVEK::IsWordChar(std::string_view Text, int Position) {
  if (Position < 1 || static_cast<size_t>(Position) > Text.size()) return false;
  return WordByteTable[static_cast<uint8_t>(Text[Position - 1])];
}
