// The shapes of script text: the parts that are not small enough to live in the header.
#include "engine/Syntax.h"

#include <cstdint>
#include <cstring>

#include "base/Faults.h"
#include "base/RegularFile.h"

std::vector<TArgument> SplitArguments(std::string_view List, size_t MaxArguments) {
  std::vector<TArgument> Arguments;
  const auto Store = [&Arguments](std::string_view Text) {
    // Trimming comes first, since a blank before the opening quote would hide it from IsQuoted.
    const std::string_view Trimmed = Trim(Text);
    TArgument& Argument = Arguments.emplace_back();
    Argument.Quoted = IsQuoted(Trimmed);
    Argument.Text.assign(Unquoted(Trimmed));
    // Done after the split, so a guard byte yields a comma that never divides the argument.
    for (char& Ch : Argument.Text)
      if (Ch == GuardByte) Ch = ',';
  };
  TArgumentSplit Split;
  size_t Start = 0;
  for (size_t Pos = 0; Pos < List.size(); ++Pos) {
    if (!Split.Ends(List[Pos])) continue;
    if (Arguments.size() >= MaxArguments) return Arguments;
    Store(List.substr(Start, Pos - Start));
    Start = Pos + 1;
  }
  // No comma follows the last argument, so it is stored here if there is room: "a,[b,c],d" with a
  // limit of 2 gives "a" and "[b,c]", and d is dropped.
  if (Arguments.size() < MaxArguments) Store(List.substr(Start));
  return Arguments;
}

bool ReadScriptFile(const std::string& FileName, std::string& Data) {
  const TFileRead Read = ReadBoundedFile(FileName, Data, UINTMAX_MAX, false);
  if (Read.State == TFileRead::CannotRead) throw TRunTimeFault("Cannot read the script file " + FileName);
  if (Read.State != TFileRead::Read) return false;
  // The stop byte goes too; a file that begins with it still counts as read, with Data empty.
  if (const void* Stop = std::memchr(Data.data(), EndOfInput, Data.size()))
    Data.resize(static_cast<size_t>(static_cast<const char*>(Stop) - Data.data()));
  return true;
}
