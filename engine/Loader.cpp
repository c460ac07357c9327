// The script loader: reads a script file into the line, label, variable and person tables.
#include "engine/Loader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Messages.h"
#include "engine/VEKUnit.h"
#include "platform/RunTime.h"

namespace {

constexpr char EndOfInput = 26;

// Reads the whole file into Data, cut at its first byte 26. False when the file cannot be opened; anything
// but a regular file counts as such (a folder; a pipe, which would wait for a writer for good; a device,
// which may never end). A read error after a successful open is a run-time fault.
bool ReadScriptFile(const std::string& FileName, std::string& Data) {
  // A device is not even opened; the file is opened without waiting, and looked at again, in case a pipe
  // took its place meanwhile.
  struct stat Info {};
  if (stat(FileName.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) return false;
  const int Descriptor = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Descriptor < 0) return false;
  if (fstat(Descriptor, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    close(Descriptor);
    return false;
  }
  fcntl(Descriptor, F_SETFL, fcntl(Descriptor, F_GETFL) & ~O_NONBLOCK);
  std::FILE* File = fdopen(Descriptor, "rb");
  if (File == nullptr) {
    close(Descriptor);
    return false;
  }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> Closer(File, std::fclose);

  Data.clear();
  if (Info.st_size > 0) Data.reserve(static_cast<size_t>(Info.st_size));
  char Buffer[65536];
  size_t Count;
  while ((Count = std::fread(Buffer, 1, sizeof Buffer, File)) > 0) Data.append(Buffer, Count);
  if (std::ferror(File)) throw TRunTimeFault("Cannot read the script file " + FileName);

  if (const void* Stop = std::memchr(Data.data(), EndOfInput, Data.size()))
    Data.resize(static_cast<size_t>(static_cast<const char*>(Stop) - Data.data()));
  return true;
}

// Hands out the lines of a script text one by one: a line ends at a carriage return, and a line feed
// right after it belongs to the break; a lone line feed is an ordinary byte.
class TLineReader {
 public:
  explicit TLineReader(std::string_view Text) : Text(Text) {}
  bool Next(std::string_view& Line) {
    if (Pos >= Text.size()) return false;
    const size_t End = Text.find('\r', Pos);
    if (End == std::string_view::npos) {
      Line = Text.substr(Pos);
      Pos = Text.size();
    } else {
      Line = Text.substr(Pos, End - Pos);
      Pos = End + 1;
      if (Pos < Text.size() && Text[Pos] == '\n') ++Pos;
    }
    ++Number;
    return true;
  }
  int32_t Number = 0;  // 1-based number of the line last handed out

 private:
  std::string_view Text;
  size_t Pos = 0;
};

// Text without the blanks (byte 32 only) at its end.
std::string_view StripTrailingBlanks(std::string_view Text) {
  const size_t Last = Text.find_last_not_of(' ');
  return Last == std::string_view::npos ? std::string_view() : Text.substr(0, Last + 1);
}

}  // namespace

void TVEK::LoadScript(const std::string& FileName) {
  LineCount = 0;
  PersonCount = 0;
  LabelCount = 0;
  for (TVariable& Variable : Variables) {
    Variable.Name.clear();
    Variable.Value = 0;
  }
  auto State = std::make_unique<TLoaderState>();
  // The loader state and the reading position are visible to the loop and definition code only while
  // this call runs, also when a fault ends it early.
  struct TScope {
    TVEK& Engine;
    ~TScope() {
      Engine.Loader = nullptr;
      Engine.ReadingLine = 0;
    }
  } Scope{*this};
  Loader = State.get();

  std::string Data;
  if (!ReadScriptFile(FileName, Data)) return;
  ScriptFileName = FileName;
  VariableDeclarations.clear();
  OutsideSectionLines.clear();

  TLineReader Reader(Data);
  std::string_view Line;
  if (HasDescription) {
    while (Reader.Next(Line))
      if (Line == "Description End") break;
  }

  while (Reader.Next(Line)) {
    ReadingLine = Reader.Number;
    if (Line.empty() || Line.front() == '/') continue;
    if (Line.front() == '{') {
      State->InComment = true;
      continue;
    }
    if (Line.front() == '}') {
      State->InComment = false;
      continue;
    }
    if (State->InComment) continue;

    if (Line == "Normal Event Begin") {
      NormalEventLine = LineCount + 1;
      continue;
    }
    if (Line == "Time Event Begin") {
      TimeEventLine = LineCount + 1;
      continue;
    }
    if (Line == "Script File Ready") {
      ScriptReadyLine = LineCount + 1;
      continue;
    }
    if (Line == "Scription Ready") {
      // Beyond the table the section is still read; it just has no entry.
      if (PersonCount < MaxPersons) {
        ++PersonCount;
        PersonLines[PersonCount] = LineCount + 1;
      } else {
        ReportError(MsgTooManyPersons, MsgMaxPersonDetail);
      }
      State->InPerson = true;
      continue;
    }
    if (State->ScriptBegun && !State->InPerson) {
      OutsideSectionLines.push_back(ReadingLine);
      continue;
    }
    // Both markers below are also stored as statement lines further down.
    if (Line == "Scription End") State->InPerson = false;
    if (Line == "Script File Begin") {
      ScriptBeginLine = LineCount + 2;
      State->ScriptBegun = true;
    }

    if (Line.starts_with("#define ")) {
      AddDefine(Line);
      continue;
    }
    if (Line.starts_with("#macro ")) {
      AddMacro(Line);
      continue;
    }
    if (Line.back() == ':' || Line.starts_with("sub ")) {
      if (LabelCount < MaxLabels) {
        ++LabelCount;
        Labels[LabelCount].Line = LineCount;
        Labels[LabelCount].Name.assign(Line);
        LabelSourceLines[LabelCount] = ReadingLine;
      } else {
        std::string Detail = MsgMaxLabelDetail;
        Detail += ' ';
        Detail += Line;
        ReportError(MsgTooManyLabels, Detail);
      }
      continue;
    }
    if (Line.starts_with("variable ")) {
      std::string_view List = Line.substr(9);
      while (!List.empty()) {
        const size_t Comma = List.find(',');
        std::string_view Name = List.substr(0, Comma);
        List = Comma == std::string_view::npos ? std::string_view() : List.substr(Comma + 1);
        Name = StripTrailingBlanks(Name);
        Name.remove_prefix(std::min(Name.find_first_not_of(' '), Name.size()));
        if (Name.empty()) continue;
        // Names beyond the 50 entries are ignored without a message.
        int32_t Entry = 0;
        for (int I = 1; I <= MaxVariables; ++I) {
          if (Variables[I].Name.empty()) {
            Variables[I].Name.assign(Name);
            Variables[I].Value = 0;
            Entry = I;
            break;
          }
        }
        VariableDeclarations.push_back({ReadingLine, std::string(Name), Entry});
      }
      continue;
    }

    // A statement line.
    if (LineCount >= MaxLines) {
      ReportError(MsgTooManyLines + std::to_string(MaxLines), "");
      continue;
    }
    std::string_view Text = StripTrailingBlanks(Line);
    const size_t Spaces = Text.find_first_not_of(' ');
    if (Spaces == std::string_view::npos) continue;  // blanks only
    Text.remove_prefix(Spaces);
    if (Text.starts_with("//")) continue;
    const int32_t Level = static_cast<int32_t>(Spaces / 3);
    EmitPending(Level);
    if (Text.starts_with("for ")) {
      ExpandFor(Text, Level);
      continue;
    }
    // Closing lines of loops may have filled the table since the test above.
    if (LineCount >= MaxLines) {
      ReportError(MsgTooManyLines + std::to_string(MaxLines), "");
      continue;
    }
    ++LineCount;
    Lines[LineCount].Level = Level;
    Lines[LineCount].Text.Assign(Text);
    SourceLines[LineCount] = ReadingLine;
  }
  ReadingLine = 0;

  EmitPending(0);
  ApplyDefines();
  CurrentLine = 0;
  Halted = false;
}
