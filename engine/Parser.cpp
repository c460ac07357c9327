// Command lines and values: the command record of a call, value sets, assignments and integer values.
#include "engine/Parser.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "engine/Bytes.h"
#include "engine/Syntax.h"
#include "engine/VEKUnit.h"

namespace {

// Whether Text holds a "[": a plain loop, cheaper than a library search on texts this short.
bool HasBracket(std::string_view Text) {
  for (char Ch : Text)
    if (Ch == '[') return true;
  return false;
}

int HexDigit(char Ch) {
  if (Ch >= '0' && Ch <= '9') return Ch - '0';
  if (Ch >= 'a' && Ch <= 'f') return Ch - 'a' + 10;
  if (Ch >= 'A' && Ch <= 'F') return Ch - 'A' + 10;
  return -1;
}

// Stores an argument cut out of the list and trimmed into Target, which is empty: a quoted one without its
// first and last byte (whatever the last one is), and with Guarded (it holds a guard byte) each guard
// byte as a comma.
void StoreArgument(std::string& Target, std::string_view Argument, bool Guarded) {
  Target.append(Unquoted(Argument));  // appending to an empty text skips the overlap checks of an assignment
  if (!Guarded) return;
  for (char& Ch : Target)
    if (Ch == GuardByte) Ch = ',';
}

// The bytes that the argument split and the value set look at; all others are passed over at once.
constexpr std::array<bool, 256> SplitByteTable = [] {
  std::array<bool, 256> Table{};
  for (char Ch : std::string_view("\"[],.\xFF", 6)) Table[static_cast<uint8_t>(Ch)] = true;
  return Table;
}();

// The bytes an integer reading can begin with: blank, sign, "$" and the decimal digits.
constexpr std::array<bool, 256> ReadingStartTable = [] {
  std::array<bool, 256> Table{};
  for (char Ch : std::string_view(" +-$0123456789")) Table[static_cast<uint8_t>(Ch)] = true;
  return Table;
}();

}  // namespace

bool TVEK::ReadInteger(std::string_view Text, int32_t& Value) {
  // Names and quoted texts are read often: a first byte that no reading can begin with fails at once.
  if (Text.empty() || !ReadingStartTable[static_cast<uint8_t>(Text.front())]) {
    Value = 0;
    return false;
  }
  size_t Pos = 0;
  while (Pos < Text.size() && Text[Pos] == ' ') ++Pos;
  bool Negative = false;
  if (Pos < Text.size() && (Text[Pos] == '-' || Text[Pos] == '+')) Negative = Text[Pos++] == '-';

  bool Hex = false;
  if (Pos < Text.size() && Text[Pos] == '$') {
    Hex = true;
    Pos += 1;
  } else if (Pos + 1 < Text.size() && Text[Pos] == '0' && (Text[Pos + 1] == 'x' || Text[Pos + 1] == 'X')) {
    Hex = true;
    Pos += 2;
  }

  // Every digit is read; the magnitude wraps in 64 bits (unsigned, so the wrap is defined), and a
  // constant that left the allowed range on the way fails with the wrapped value. The range test compares
  // with the limit's quotient and remainder instead of dividing for every digit; decimal constants of up
  // to 18 digits cannot leave the range, so they skip it.
  constexpr uint64_t NegativeLimit = uint64_t{1} << 63, PositiveLimit = NegativeLimit - 1;
  uint64_t Magnitude = 0;
  bool Fits = true;
  const size_t First = Pos;
  if (Hex) {
    for (int Digit; Pos < Text.size() && (Digit = HexDigit(Text[Pos])) >= 0; ++Pos) {
      if (Magnitude > UINT64_MAX / 16) Fits = false;
      Magnitude = Magnitude * 16 + static_cast<uint64_t>(Digit);
    }
  } else {
    const uint64_t Remainder = Negative ? NegativeLimit % 10 : PositiveLimit % 10;
    for (; Pos < Text.size(); ++Pos) {
      const uint64_t Digit = static_cast<uint8_t>(Text[Pos]) - uint64_t{'0'};
      if (Digit > 9) break;
      if (Fits && Pos - First >= 18 &&
          (Magnitude > PositiveLimit / 10 || (Magnitude == PositiveLimit / 10 && Digit > Remainder)))
        Fits = false;
      Magnitude = Magnitude * 10 + Digit;
    }
  }
  const bool AnyDigit = Pos > First;
  const uint64_t Signed = Negative ? uint64_t{0} - Magnitude : Magnitude;
  Value = static_cast<int32_t>(static_cast<uint32_t>(Signed));
  return AnyDigit && Fits && Pos == Text.size();
}

bool TVEK::FindVariable(std::string_view Name, int32_t& Value) const {
  // Most lookups that fail pass all 50 entries, so the loop looks at the lengths first and is unrolled.
  const size_t Size = Name.size();
  const auto Matches = [&](const TVariable& Entry) {
    if (Entry.Name.size() != Size || !SameBytes(Entry.Name, Name)) return false;
    Value = Entry.Value;
    return true;
  };
  static_assert(MaxVariables % 5 == 0);
  for (const TVariable* Entry = &Variables[1]; Entry != &Variables[1] + MaxVariables; Entry += 5) {
    if (Matches(Entry[0]) || Matches(Entry[1]) || Matches(Entry[2]) || Matches(Entry[3]) || Matches(Entry[4]))
      return true;
  }
  return false;
}

// An integer constant, else a variable's value, else the expression's value; brackets run first.
int32_t TVEK::ValueOf(std::string_view Text) {
  // A text without "[" holds no bracket, so it needs neither a copy nor a substitution.
  std::string Substituted;
  std::string_view T = Text;
  if (HasBracket(Text)) {
    Substituted.assign(Text);
    SubstituteBrackets(Substituted);
    T = Substituted;
  }
  int32_t Value = 0;
  if (ReadInteger(T, Value)) return Value;
  if (FindVariable(T, Value)) return Value;
  return EvaluateExpression(T);
}

// "name = value" as SplitAssignment takes it apart. Only a declared name (or, for an empty name, a free
// entry) is assigned; otherwise nothing is evaluated.
bool TVEK::AssignVariable(std::string_view Line) { return AssignVariableAt(*this, Line, Line.find('=')); }

bool AssignVariableAt(TVEK& Engine, std::string_view Line, size_t Equal) {
  const auto [Name, ValueText] = SplitAssignment(Line, Equal);
  for (int I = 1; I <= MaxVariables; ++I) {
    if (SameBytes(Engine.Variables[I].Name, Name)) {
      const int32_t Value = Engine.ValueOf(ValueText);
      Engine.Variables[I].Value = Value;
      return true;
    }
  }
  return false;
}

namespace {

// A place in the argument list. Plain fields, so that an array of them starts without being filled in
// (filling a few arrays costs as much as the rest of a short statement).
struct TPlace {
  const char* Data;
  size_t Size;

  std::string_view View() const { return {Data, Size}; }
  bool Is(std::string_view Text) const { return Data == Text.data() && Size == Text.size(); }
};

// The integer reading of a value-set item that is no range, kept so that an argument of the same text is
// not read a second time. Text is the item without its leading blanks, which the reading passes over.
struct TItemReading {
  TPlace Text;
  bool Success;
  int32_t Value;
};

// The readings of the first items of one argument list; later items are not kept.
struct TItemReadings {
  TItemReading Items[MaxArguments];
  int Count = 0;

  // The reading of an item whose text is Text, the very bytes (not an equal copy), or nullptr.
  const TItemReading* Find(std::string_view Text) const {
    for (int I = 0; I < Count; ++I)
      if (Items[I].Text.Is(Text)) return &Items[I];
    return nullptr;
  }
};

// Adds one item of a value set (Dot: the place of its first ".", or npos) to ValueSet. A member is the
// low 8 bits of the integer reading, successful or not; brackets run, variables don't. With Readings
// (then the item holds no bracket) the reading of an item that is no range is kept.
void AddItem(TVEK& Engine, std::bitset<256>& ValueSet, std::string_view Item, size_t Dot,
             TItemReadings* Readings) {
  const auto Member = [&Engine](std::string_view Text) -> int {
    int32_t Value = 0;
    if (HasBracket(Text)) {
      std::string Substituted(Text);
      Engine.SubstituteBrackets(Substituted);
      TVEK::ReadInteger(Substituted, Value);
    } else {
      TVEK::ReadInteger(Text, Value);
    }
    return static_cast<int>(static_cast<uint32_t>(Value) & 0xFF);
  };
  if (Dot == std::string_view::npos) {
    if (Readings == nullptr || Readings->Count == MaxArguments) {
      ValueSet.set(static_cast<size_t>(Member(Item)));
      return;
    }
    TItemReading& Reading = Readings->Items[Readings->Count++];
    size_t Blanks = 0;
    while (Blanks < Item.size() && Item[Blanks] == ' ') ++Blanks;
    Reading.Text = {Item.data() + Blanks, Item.size() - Blanks};
    Reading.Value = 0;
    Reading.Success = TVEK::ReadInteger(Reading.Text.View(), Reading.Value);
    ValueSet.set(static_cast<uint32_t>(Reading.Value) & 0xFF);
    return;
  }
  std::string_view High = Item.substr(Dot + 1);
  High.remove_prefix(std::min(High.find_first_not_of('.'), High.size()));
  // Both ends are read before the range is filled, low end first: their brackets run in that order.
  const int Low = Member(Item.substr(0, Dot));
  const int Top = Member(High);
  for (int I = std::min(Low, Top); I <= std::max(Low, Top); ++I) ValueSet.set(static_cast<size_t>(I));
}

}  // namespace

void TVEK::ParseValueSet(std::string_view ArgText, std::bitset<256>& ValueSet) {
  ValueSet.reset();
  std::string_view Rest = ArgText;
  while (!Rest.empty()) {
    // One pass over the item finds both its end and its first ".".
    size_t Comma = 0;
    size_t Dot = std::string_view::npos;
    for (; Comma < Rest.size() && Rest[Comma] != ','; ++Comma)
      if (Rest[Comma] == '.' && Dot == std::string_view::npos) Dot = Comma;
    AddItem(*this, ValueSet, Rest.substr(0, Comma), Dot, nullptr);
    Rest = Comma == Rest.size() ? std::string_view() : Rest.substr(Comma + 1);
  }
}

void TVEK::ParseCommand(std::string_view Line, std::string& Name, TExcuteCommandParam& Param) {
  Name.clear();
  for (int I = 1; I <= MaxArguments; ++I) {
    Param.Texts[I].clear();
    Param.Values[I] = 0;
  }
  Param.ValueSet.reset();

  TCallText Call;
  if (!SplitCall(Line, Call)) return;
  Name.append(Call.Name);
  // With a bracket, the value set comes first, on a copy: its brackets may run a statement that reloads
  // the line table under Line. Without one nothing runs before the arguments are stored, so the value
  // set is read in the same pass as the split, and its readings stand for those of the arguments that
  // have the same text.
  std::string_view A = Call.Arguments;
  std::string Copy;
  const bool Bracketed = HasBracket(A);
  if (Bracketed) {
    Copy.assign(A);
    A = Copy;
    ParseValueSet(A, Param.ValueSet);
  }
  TItemReadings Readings;
  TItemReadings* const Kept = Bracketed ? nullptr : &Readings;

  // Split where TArgumentSplit says; each argument's place in A is kept for the readings.
  TPlace Places[MaxArguments + 1];
  int Stored = 0;
  {
    size_t Start = 0;
    TArgumentSplit Split;
    int Count = 0;
    bool Guarded = false;  // the argument holds a guard byte
    bool Splitting = true;
    size_t ItemStart = 0;
    size_t ItemDot = std::string_view::npos;
    const auto Store = [&](size_t End) {
      const std::string_view Argument = Trim(A.substr(Start, End - Start));
      Places[Count] = {Argument.data(), Argument.size()};
      StoreArgument(Param.Texts[Count], Argument, Guarded);
      Stored = Count;
    };
    for (size_t Pos = 0;; ++Pos) {
      if (Pos == A.size()) {
        // An empty last item (after a final comma) is no member.
        if (!Bracketed && ItemStart < Pos) AddItem(*this, Param.ValueSet, A.substr(ItemStart), ItemDot, Kept);
        if (Splitting && ++Count <= MaxArguments) Store(Pos);
        break;
      }
      const char Ch = A[Pos];
      if (!SplitByteTable[static_cast<uint8_t>(Ch)]) continue;
      if (Ch == '.') {
        if (ItemDot == std::string_view::npos) ItemDot = Pos - ItemStart;
      } else if (Ch == GuardByte) {
        Guarded = true;
      } else if (Ch != ',') {
        Split.Ends(Ch);  // a quote or a bracket byte, counted
      } else {
        if (!Bracketed) AddItem(*this, Param.ValueSet, A.substr(ItemStart, Pos - ItemStart), ItemDot, Kept);
        ItemStart = Pos + 1;
        ItemDot = std::string_view::npos;
        if (!Split.Ends(Ch) || !Splitting) continue;
        if (++Count > MaxArguments) {
          Splitting = false;
          continue;
        }
        Store(Pos);
        Start = Pos + 1;
        Guarded = false;
      }
    }
  }

  for (int I = 1; I <= Stored; ++I) {
    const std::string& Text = Param.Texts[I];
    const std::string_view Place = Places[I].View();
    if (Place.empty() || Place.front() == '"') continue;  // quotes were taken off when stored
    if (Text == std::string_view("TRUE")) {
      Param.Values[I] = 1;
    } else if (Text == std::string_view("FALSE")) {
      Param.Values[I] = 0;
    } else if (const TItemReading* Reading = Readings.Find(Place); Reading == nullptr) {
      Param.Values[I] = ValueOf(Text);
    } else if (Reading->Success) {
      Param.Values[I] = Reading->Value;
    } else {
      // ValueOf without its reading, which is known to fail; a text without brackets is used as it is.
      int32_t Value = 0;
      Param.Values[I] = FindVariable(Text, Value) ? Value : EvaluateExpression(Text);
    }
  }
}
