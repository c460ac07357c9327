// The script loader: reads a script file into the line, label, variable and person tables.
#include "engine/Loader.h"

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "engine/LineCode.h"
#include "engine/Messages.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

void TVEK::LoadScript(const std::string& FileName) {
  LineCount = 0;
  LineCodes.clear();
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
      Engine.Facts.ReadingLine = 0;
    }
  } Scope{*this};
  Loader = State.get();

  std::string Data;
  if (!ReadScriptFile(FileName, Data)) return;
  if (TextStep) TextStep(FileName, Data);
  ScriptFileName = FileName;
  Facts.VariableDeclarations.clear();
  Facts.OutsideSectionLines.clear();

  TLineReader Reader(Data);
  std::string_view Line;
  if (HasDescription) {
    while (Reader.Next(Line))
      if (Line == "Description End") break;
  }

  while (Reader.Next(Line)) {
    Facts.ReadingLine = Reader.Number;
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
      Facts.OutsideSectionLines.push_back(Facts.ReadingLine);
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
        Facts.LabelSourceLines[LabelCount] = Facts.ReadingLine;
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
        Facts.VariableDeclarations.push_back({Facts.ReadingLine, std::string(Name), Entry});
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
    Facts.SourceLines[LineCount] = Facts.ReadingLine;
  }
  Facts.ReadingLine = 0;

  EmitPending(0);
  ApplyDefines();
  CurrentLine = 0;
  Halted = false;
}
