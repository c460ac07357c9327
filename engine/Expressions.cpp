// Integer expressions: infix to postfix with variables resolved (first pass), then evaluated (second pass).
#include "engine/Expressions.h"

#include <array>
#include <cstring>
#include <memory>
#include <string>

#include "base/Faults.h"
#include "engine/VEKUnit.h"

namespace {

// "(" opens a group; this entry opens a group that "(-(" asked to negate as a whole once it closes.
// It is no byte value, so no operator can be mistaken for it.
constexpr int32_t NegatedGroup = 256 + '(';

constexpr std::array<uint8_t, 256> PriorityTable = [] {
  std::array<uint8_t, 256> Table{};
  Table.fill(3);
  Table['('] = 0;
  Table['+'] = Table['-'] = 1;
  Table['*'] = Table['/'] = Table['%'] = 2;
  return Table;
}();

// Bytes that end a name: the operators and the parentheses.
constexpr std::array<bool, 256> NameEndTable = [] {
  std::array<bool, 256> Table{};
  for (char C : std::string_view("%()*+-/")) Table[static_cast<uint8_t>(C)] = true;
  return Table;
}();

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsOperator(char C) { return C == '+' || C == '-' || C == '*' || C == '/' || C == '%'; }

// The evaluator's one stack: pending operators in the first pass, operands in the second. A full stack
// refuses a value (which is then lost) and an empty one yields 0, so malformed input never faults.
struct TEvalStack {
  int32_t Entries[MaxEvalStack];
  int Count = 0;

  bool Push(int32_t Value) {
    if (Count >= MaxEvalStack) return false;
    Entries[Count++] = Value;
    return true;
  }
  int32_t Pop() { return Count > 0 ? Entries[--Count] : 0; }
  bool Empty() const { return Count == 0; }
  int32_t Top() const { return Entries[Count - 1]; }
};

int EntryPriority(int32_t Entry) {
  return Entry == NegatedGroup ? 0 : TVEK::Priority(static_cast<uint8_t>(Entry));
}

// A growing byte buffer held on the stack while it stays short: an expression costs no allocation unless
// its text is unusually long.
class TWorkText {
 public:
  TWorkText() = default;
  TWorkText(const TWorkText&) = delete;
  TWorkText& operator=(const TWorkText&) = delete;

  void Append(char C) {
    if (Size == Capacity) Grow(Size + 1);
    Data[Size++] = C;
  }
  void Append(const char* Bytes, size_t Count) {
    if (Size + Count > Capacity) Grow(Size + Count);
    std::memcpy(Data + Size, Bytes, Count);
    Size += Count;
  }
  void DropLast() {
    if (Size > 0) --Size;
  }
  // Room for Count more bytes, written through the pointer and then taken in with Commit.
  char* Reserve(size_t Count) {
    if (Size + Count > Capacity) Grow(Size + Count);
    return Data + Size;
  }
  void Commit(size_t Count) { Size += Count; }
  void Clear() { Size = 0; }
  bool Empty() const { return Size == 0; }
  std::string_view View() const { return {Data, Size}; }

 private:
  void Grow(size_t Needed) {
    size_t NewCapacity = Capacity * 2;
    while (NewCapacity < Needed) NewCapacity *= 2;
    auto NewHeap = std::make_unique<char[]>(NewCapacity);
    std::memcpy(NewHeap.get(), Data, Size);
    Heap = std::move(NewHeap);
    Data = Heap.get();
    Capacity = NewCapacity;
  }

  char Inline[256];
  char* Data = Inline;
  size_t Size = 0;
  size_t Capacity = sizeof(Inline);
  std::unique_ptr<char[]> Heap;
};

// Writes the decimal digits of Magnitude, taken as unsigned, so that -2147483648 keeps its exact value.
void AppendDigits(TWorkText& Out, uint32_t Magnitude) {
  char Digits[10];
  int Count = 0;
  do {
    Digits[Count++] = static_cast<char>('0' + Magnitude % 10);
    Magnitude /= 10;
  } while (Magnitude != 0);
  while (Count > 0) Out.Append(Digits[--Count]);
}

// The first pass hands each postfix item to a sink, in order. The text sink writes the postfix text; the
// evaluating sink runs the second pass on the items as they come, which gives the same value without
// writing and reading the text again. Its operands have a stack of their own, as the second pass has.
class TTextSink {
 public:
  explicit TTextSink(TWorkText& Out) : Out(Out) {}

  // A run of digits, negated when "(-" stood in front of it.
  void Digits(std::string_view Run, bool Negate) {
    if (Negate) Out.Append('-');
    Out.Append(Run.data(), Run.size());
    Out.Append(' ');
  }
  // A variable's value: "@" marks a negative value; a value negated by "(-" is written as "-" and its
  // digits when negative, as a plain number otherwise.
  void Variable(int32_t Value, bool Negate) {
    uint32_t Bits = static_cast<uint32_t>(Value);
    if (Negate) Bits = 0u - Bits;
    if (static_cast<int32_t>(Bits) < 0) {
      Out.Append(Negate ? '-' : '@');
      AppendDigits(Out, 0u - Bits);
    } else {
      AppendDigits(Out, Bits);
    }
    Out.Append(' ');
  }
  // An entry leaving the operator stack: an operator, "(" or a negated group's "~".
  void Entry(int32_t Entry) {
    Out.Append(Entry == NegatedGroup ? '~' : static_cast<char>(Entry));
    Out.Append(' ');
  }
  void Finish() { Out.DropLast(); }

 private:
  TWorkText& Out;
};

int32_t Apply(char Operator, int32_t Left, int32_t Right) {
  const uint32_t L = static_cast<uint32_t>(Left), R = static_cast<uint32_t>(Right);
  switch (Operator) {
    case '+':
      return static_cast<int32_t>(L + R);
    case '-':
      return static_cast<int32_t>(L - R);
    case '*':
      return static_cast<int32_t>(L * R);
    default:
      if (Right == 0) throw TDivByZero();
      if (Left == INT32_MIN && Right == -1) throw TIntOverflow();
      return Operator == '/' ? Left / Right : Left % Right;
  }
}

int32_t Negated(int32_t Value) { return static_cast<int32_t>(0u - static_cast<uint32_t>(Value)); }

class TEvalSink {
 public:
  // Digits are read with 32-bit wrapping, as the second pass reads the text.
  void Digits(std::string_view Run, bool Negate) {
    uint32_t Value = 0;
    for (char C : Run) Value = Value * 10 + static_cast<uint32_t>(C - '0');
    Operands.Push(Negate ? Negated(static_cast<int32_t>(Value)) : static_cast<int32_t>(Value));
  }
  void Variable(int32_t Value, bool Negate) { Operands.Push(Negate ? Negated(Value) : Value); }
  void Entry(int32_t Entry) {
    if (Entry == NegatedGroup) {
      Operands.Push(Negated(Operands.Pop()));
    } else if (Entry != '(') {  // an unclosed "(" is passed over
      const int32_t Right = Operands.Pop();
      const int32_t Left = Operands.Pop();
      Operands.Push(Apply(static_cast<char>(Entry), Left, Right));
    }
  }
  void Finish() {}
  int32_t Result() { return Operands.Pop(); }

 private:
  TEvalStack Operands;
};

// The first pass: infix to postfix, each item handed to Sink.
template <typename TSink>
void Translate(TVEK& Engine, std::string_view Text, TSink& Sink) {
  // Blanks separate nothing, so the text is worked on without them; brackets, rare, are run first and
  // the text is stripped again.
  TWorkText Stripped;
  bool HasBracket = false;
  const auto Strip = [&Stripped, &HasBracket](std::string_view From) {
    char* Out = Stripped.Reserve(From.size());
    size_t Count = 0;
    for (char C : From) {
      Out[Count] = C;
      Count += C != ' ';
      HasBracket |= C == '[';
    }
    Stripped.Commit(Count);
  };
  Strip(Text);
  if (HasBracket) {
    std::string Substituted(Text);
    Engine.SubstituteBrackets(Substituted);
    Stripped.Clear();
    Strip(Substituted);
  }
  const std::string_view S = Stripped.View();
  if (S.empty()) return;
  // A leading sign is an operation on 0: the "0" is an item of its own, since the sign ends its run.
  if (S.front() == '+' || S.front() == '-') Sink.Digits("0", false);

  TEvalStack Stack;
  bool NegateNext = false;  // a "-" right after "(": applies to the next operand
  size_t I = 0;
  while (I < S.size()) {
    const char C = S[I];
    if (C == '(') {
      Stack.Push(NegateNext ? NegatedGroup : '(');
      NegateNext = false;
      ++I;
      if (I < S.size() && S[I] == '-') {
        NegateNext = true;
        ++I;
      }
    } else if (C == ')') {
      while (!Stack.Empty() && Stack.Top() != '(' && Stack.Top() != NegatedGroup) Sink.Entry(Stack.Pop());
      if (Stack.Pop() == NegatedGroup) Sink.Entry(NegatedGroup);
      ++I;
    } else if (IsOperator(C)) {
      const int Own = TVEK::Priority(static_cast<uint8_t>(C));
      while (!Stack.Empty() && EntryPriority(Stack.Top()) >= Own) Sink.Entry(Stack.Pop());
      Stack.Push(static_cast<uint8_t>(C));
      ++I;
    } else if (IsDigit(C)) {
      const size_t Start = I;
      while (I < S.size() && IsDigit(S[I])) ++I;
      Sink.Digits(S.substr(Start, I - Start), NegateNext);
      NegateNext = false;
    } else {
      size_t End = I;
      while (End < S.size() && !NameEndTable[static_cast<uint8_t>(S[End])]) ++End;
      int32_t Value = 0;
      if (Engine.FindVariable(S.substr(I, End - I), Value)) {
        Sink.Variable(Value, NegateNext);
        NegateNext = false;
        I = End;
      } else {
        ++I;  // the rest of the name is scanned again: a tail of it may be a variable or a number
      }
    }
  }
  while (!Stack.Empty()) Sink.Entry(Stack.Pop());
  Sink.Finish();
}

// Bytes that continue a name in a flat expression: all but the blank, the name ends and "[".
constexpr std::array<bool, 256> FlatNameTable = [] {
  std::array<bool, 256> Table{};
  Table.fill(true);
  for (char C : std::string_view(" %()*+-/[")) Table[static_cast<uint8_t>(C)] = false;
  return Table;
}();

// The value of a flat expression: operands that are digit runs or variable names, joined by the five
// operators, blanks only next to operators, no parenthesis, no sign in front, no bracket. False for any
// other text, which takes the general way. For a flat text both ways apply the same operations in the same
// order, and each division or remainder once the text behind its right operand is seen to go on flat, as
// the general way applies it when the next operator comes: a fault is thrown where that way throws it.
bool EvaluateFlat(const TVEK& Engine, std::string_view Text, int32_t& Result) {
  const char* P = Text.data();
  const char* const End = P + Text.size();
  int32_t Sum = 0;
  int32_t Term = 0;
  char SumOperator = 0;  // 0 until the first term is complete
  char Operator = 0;     // the one in front of the operand being read, 0 for the first operand
  for (;;) {
    while (P != End && *P == ' ') ++P;
    if (P == End) return false;
    int32_t Value = 0;
    if (IsDigit(*P)) {
      uint32_t Digits = 0;  // read with 32-bit wrapping, as the general way reads digit runs
      for (; P != End && IsDigit(*P); ++P) Digits = Digits * 10 + static_cast<uint32_t>(*P - '0');
      Value = static_cast<int32_t>(Digits);
    } else {
      const char* const Start = P;
      while (P != End && FlatNameTable[static_cast<uint8_t>(*P)]) ++P;
      if (P == Start || !Engine.FindVariable(std::string_view(Start, static_cast<size_t>(P - Start)), Value))
        return false;
    }
    while (P != End && *P == ' ') ++P;
    if (P != End && !IsOperator(*P)) return false;

    if (Operator == 0) {
      Term = Value;
    } else if (Operator == '*' || Operator == '/' || Operator == '%') {
      Term = Apply(Operator, Term, Value);
    } else {
      Sum = SumOperator == 0 ? Term : Apply(SumOperator, Sum, Term);
      SumOperator = Operator;
      Term = Value;
    }
    if (P == End) break;
    Operator = *P++;
  }
  Result = SumOperator == 0 ? Term : Apply(SumOperator, Sum, Term);
  return true;
}

}  // namespace

int TVEK::Priority(uint8_t Byte) { return PriorityTable[Byte]; }

// Never fails on its own: any text has a value. Division faults throw TRunTimeFault.
int32_t TVEK::EvaluateExpression(std::string_view Text) {
  if (int32_t Result = 0; EvaluateFlat(*this, Text, Result)) return Result;
  TEvalSink Sink;
  Translate(*this, Text, Sink);
  return Sink.Result();
}

std::string ExpressionPostfix(TVEK& Engine, std::string_view Text) {
  TWorkText Postfix;
  TTextSink Sink(Postfix);
  Translate(Engine, Text, Sink);
  return std::string(Postfix.View());
}
