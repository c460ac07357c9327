// The script engine TVEK: its fixed tables, the records it shares with the host, and its operations.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TBitmap;  // base/Bitmap.h: the engine owns Background but never draws with it

// Script limits.
inline constexpr int MaxLines = 10000;
inline constexpr int MaxLabels = 100;
inline constexpr int MaxVariables = 50;
inline constexpr int MaxStack = 50;
inline constexpr int MaxPersons = 100;
inline constexpr int MaxDefines = 100;
inline constexpr int MaxMacros = 100;
inline constexpr int MaxLoopLevel = 85;  // Pending covers levels 0..MaxLoopLevel
inline constexpr int MaxShortString = 255;
inline constexpr int MaxArguments = 6;
inline constexpr int MaxEvalStack = 256;

// Length of the longest prefix of Text that fits in Max bytes without splitting a double-byte
// character (a byte of 128 or more begins a two-byte character).
size_t CutLength(std::string_view Text, size_t Max = MaxShortString);

// A counted string of at most 255 bytes held inline: storing a line allocates nothing.
struct TShortString {
  uint8_t Length = 0;
  char Data[MaxShortString];

  std::string_view View() const { return {Data, Length}; }
  std::string Str() const { return std::string(Data, Length); }
  // Stores Text, cut by CutLength.
  void Assign(std::string_view Text);
  bool operator==(std::string_view Other) const { return View() == Other; }
};

// The command record handed to both host callbacks. Texts and Values are indexed 1 to 6; entry 0 is unused.
struct TExcuteCommandParam {
  int32_t Command = 0;
  std::bitset<256> ValueSet;
  std::string Texts[MaxArguments + 1];
  int32_t Values[MaxArguments + 1] = {};
};

struct TScriptLine {
  int32_t Level = 0;
  TShortString Text;
};

struct TVariable {
  int32_t Value = 0;
  std::string Name;  // empty: the entry is free
};

struct TStack {
  int32_t Line = 0;
  std::string FileName;
};

struct TLabelLine {
  int32_t Line = 0;
  std::string Name;
};

// A block of 40 bytes the engine owns and nobody reads.
struct TParameter {
  uint8_t Block[40] = {};
};

// The host's callbacks; a host binds its own state into them (the player binds itself).
using TCommandCallback = std::function<int32_t(TExcuteCommandParam& Param)>;
using TConditionCallback = std::function<bool(TExcuteCommandParam& Param)>;
using TErrorObserver = std::function<void(const std::string& Message, const std::string& Detail)>;
// Turns a script file's bytes (cut at a byte 26) into the text the loader reads, before any line is read.
using TTextStep = std::function<void(const std::string& FileName, std::string& Data)>;

struct TLoaderState;  // engine/Loader.h: the state of one LoadScript call
struct TLineCode;     // engine/LineCode.h: a stored line taken apart

// One definition of the last load, for tools: where it stood and how many whole words it replaced.
struct TDefineUse {
  int32_t SourceLine = 0;  // 1-based file line of the "#define " line
  std::string Name;
  int32_t Replacements = 0;
};

// One name of a "variable" line of the last load, for tools: where it stood and the entry it got.
struct TVariableDeclaration {
  int32_t SourceLine = 0;  // 1-based file line of the "variable " line
  std::string Name;
  int32_t Entry = 0;  // index into Variables; 0 when every entry was taken
};

// Beyond the engine's record, for tools: where each stored line and label came from in the file (1-based
// file line; loop lines point at their "for" line), and the file line being read while LoadScript runs (0
// otherwise), so an error observer can place loader messages. Then facts the loader forgets, describing
// the last load whose file opened (as ScriptFileName does): every recorded definition in file order, the
// file lines of the counted loops that got no body, every declared name in file order, and the file lines
// passed over because they stood outside a person section after "Script File Begin".
struct TLoadFacts {
  int32_t SourceLines[MaxLines + 1] = {};
  int32_t LabelSourceLines[MaxLabels + 1] = {};
  int32_t ReadingLine = 0;
  std::vector<TDefineUse> DefineUses;
  std::vector<int32_t> EmptyLoopLines;
  std::vector<TVariableDeclaration> VariableDeclarations;
  std::vector<int32_t> OutsideSectionLines;
};

class TVEK {
 public:
  // Basic initialisation only: every counter 0, every text and table empty, both flags false.
  TVEK();
  ~TVEK();
  TVEK(const TVEK&) = delete;
  TVEK& operator=(const TVEK&) = delete;

  // Makes an engine on the heap (it is large) wired to the host's callbacks and name tables.
  static TVEK* Create(TCommandCallback OnCommand, TConditionCallback OnCondition,
                      const std::vector<std::string>& CommandNames,
                      const std::vector<std::string>& ConditionNames, bool HasDescription);
  // Frees Parameter, ConditionNames, CommandNames and Background in this order, then the engine.
  void Dispose();

  // The engine's error sink: discards both texts (after showing them to ErrorObserver, if any).
  void ReportError(const std::string& Message, const std::string& Detail);

  // The first of Labels[1..LabelCount] named Name, the one a jump reaches; 0 when there is none.
  int32_t FindLabel(std::string_view Name) const;
  void PushReturn(int32_t Line);
  int32_t PopReturn();
  // Runs one statement; the host command's result, otherwise 0.
  int32_t ExecuteLine(std::string_view Line);
  bool CheckCondition(std::string_view Line);
  void StepLine();
  void ResetScript();

  // Loader (Loader.cpp).
  void LoadScript(const std::string& FileName);
  // Counted loops (Loops.cpp), called by the loader.
  void ExpandFor(std::string_view Text, int32_t Level);
  void EmitPending(int32_t Level);
  // Definitions (Defines.cpp), called by the loader.
  void AddDefine(std::string_view Line);
  void AddMacro(std::string_view Line);
  void ApplyDefines();
  void ReplaceWord(TShortString& Text, std::string_view Name, std::string_view Value);
  static bool IsWordChar(std::string_view Text, int Position);

  // Command lines and values (Parser.cpp).
  void ParseCommand(std::string_view Line, std::string& Name, TExcuteCommandParam& Param);
  void ParseValueSet(std::string_view ArgText, std::bitset<256>& ValueSet);
  bool AssignVariable(std::string_view Line);
  int32_t ValueOf(std::string_view Text);
  bool FindVariable(std::string_view Name, int32_t& Value) const;
  // The integer reading shared by ValueOf and ParseValueSet: true on success; Value receives the
  // low 32 bits of what was built up either way (0 when no digit was read).
  static bool ReadInteger(std::string_view Text, int32_t& Value);

  // Expressions (Expressions.cpp).
  int32_t EvaluateExpression(std::string_view Text);
  static int Priority(uint8_t Byte);

  // Brackets (Brackets.cpp).
  void SubstituteBrackets(std::string& Text);
  std::string EvaluateBracket(std::string_view Bracket);

  // Text utilities; positions are 1-based, comparisons exact.
  static void ReplaceChar(std::string& Text, char From, char To);
  static int CountChar(std::string_view Text, char Ch, int First, int Last);
  static void SplitAt(std::string& Text, std::string& Head, char Ch);
  static void StripChar(std::string& Text, char Ch, int Mode);

  // Fields, in the order of the engine's record.
  bool Halted = false;
  std::string ScriptFileName;
  TVariable Variables[MaxVariables + 1];  // 1..50
  int32_t StackTop = 0;
  TStack Stack[MaxStack + 1];  // 1..50
  int32_t CurrentLine = 0;
  int32_t LineCount = 0;
  TScriptLine Lines[MaxLines + 1];  // 1..10000
  int32_t LabelCount = 0;
  TLabelLine Labels[MaxLabels + 1];  // 1..100
  int32_t PersonCount = 0;
  int32_t PersonLines[MaxPersons + 1] = {};  // 1..100
  int32_t NormalEventLine = 0;
  int32_t TimeEventLine = 0;
  int32_t ScriptReadyLine = 0;
  int32_t ScriptBeginLine = 0;
  bool HasDescription = false;
  std::string HaltText;
  std::unique_ptr<TBitmap> Background;
  TCommandCallback OnCommand;
  TConditionCallback OnCondition;
  std::vector<std::string> CommandNames;
  std::vector<std::string> ConditionNames;
  std::unique_ptr<TParameter> Parameter;

  // Sees every ReportError call; the player installs none, tools and tests do.
  TErrorObserver ErrorObserver;
  // How many bracketed statements are running inside one another now: a host command called at depth 0
  // is a whole statement of its own, and nothing of an outer statement is left to run after it.
  int32_t BracketDepth = 0;
  // The hosts' conversion of line breaks and code page; without one the bytes are read as they are.
  TTextStep TextStep;
  // Beyond the engine's record: what the last load tells tools about the file.
  TLoadFacts Facts;

 private:
  // The record of stored line Line, taken apart on its first run.
  const TLineCode& CodeOf(int32_t Line);

  TLoaderState* Loader = nullptr;  // set only while LoadScript runs
  friend struct TLoaderState;
  std::vector<std::unique_ptr<TLineCode>> LineCodes;  // by line; emptied by LoadScript
};
