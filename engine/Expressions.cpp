// Integer expressions: infix to postfix items with variables resolved (first pass), then evaluated (second
// pass).
#include "engine/Expressions.h"

#include <array>
#include <string>

#include "base/Faults.h"
#include "engine/VEKUnit.h"

namespace {

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsOperator(char C) { return C == '+' || C == '-' || C == '*' || C == '/' || C == '%'; }

// Left Operator Right with 32-bit wrapping; a division by 0 and the one quotient that leaves the range are
// faults of the run-time rather than of the machine.
int32_t ApplyOperator(char Operator, int32_t Left, int32_t Right) {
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

int32_t Negated(int32_t Value) { return static_cast<int32_t>(0u - static_cast<uint32_t>(Value)); }

// Text without its blanks; Brackets tells whether it holds a "[".
std::string WithoutBlanks(std::string_view Text, bool& Brackets) {
  std::string Out;
  Out.reserve(Text.size());
  for (char C : Text) {
    if (C != ' ') Out += C;
    Brackets |= C == '[';
  }
  return Out;
}

TPostfixItem EntryItem(int32_t Entry) {
  TPostfixItem Item;
  if (Entry == NegatedGroup) {
    Item.Kind = TPostfixItem::TKind::NegatedGroup;
  } else if (Entry == '(') {
    Item.Kind = TPostfixItem::TKind::Open;
  } else {
    Item.Kind = TPostfixItem::TKind::Operator;
    Item.Operator = static_cast<char>(Entry);
  }
  return Item;
}

// Writes the decimal digits of Magnitude, taken as unsigned, so that -2147483648 keeps its exact value.
void AppendDigits(std::string& Out, uint32_t Magnitude) {
  char Digits[10];
  int Count = 0;
  do {
    Digits[Count++] = static_cast<char>('0' + Magnitude % 10);
    Magnitude /= 10;
  } while (Magnitude != 0);
  while (Count > 0) Out += Digits[--Count];
}

}  // namespace

int TVEK::Priority(uint8_t Byte) { return PriorityTable[Byte]; }

TExpressionCode TakeApartExpression(TVEK& Engine, std::string_view Text, TNames Names) {
  // Blanks separate nothing, so the text is worked on without them; brackets, rare, are run first and
  // the text is stripped again.
  TExpressionCode Code;
  bool Brackets = false;
  Code.Text = WithoutBlanks(Text, Brackets);
  if (Brackets && Names == TNames::Now) {
    std::string Substituted(Text);
    Engine.SubstituteBrackets(Substituted);
    Code.Text = WithoutBlanks(Substituted, Brackets);
  }
  const std::string_view S = Code.Text;
  std::vector<TPostfixItem>& Items = Code.Items;
  if (S.empty()) return Code;
  Items.reserve(S.size() + 1);  // at most one item a byte, and the leading sign's 0
  const auto Digits = [&](size_t From, size_t Size, bool Negate) {
    uint32_t Value = 0;  // read with 32-bit wrapping
    for (char C : S.substr(From, Size)) Value = Value * 10 + static_cast<uint32_t>(C - '0');
    Items.push_back({TPostfixItem::TKind::Digits, Negate, 0, static_cast<int32_t>(Value),
                     static_cast<uint32_t>(From), static_cast<uint32_t>(Size)});
  };
  // A leading sign is an operation on 0: the "0" is an item of its own, since the sign ends its run (an
  // item of digits that holds no bytes of the text).
  if (S.front() == '+' || S.front() == '-') Items.push_back({});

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
      while (!Stack.Empty() && Stack.Top() != '(' && Stack.Top() != NegatedGroup)
        Items.push_back(EntryItem(Stack.Pop()));
      if (Stack.Pop() == NegatedGroup) Items.push_back(EntryItem(NegatedGroup));
      ++I;
    } else if (IsOperator(C)) {
      const int Own = TVEK::Priority(static_cast<uint8_t>(C));
      while (!Stack.Empty() && EntryPriority(Stack.Top()) >= Own) Items.push_back(EntryItem(Stack.Pop()));
      Stack.Push(static_cast<uint8_t>(C));
      ++I;
    } else if (IsDigit(C)) {
      const size_t Start = I;
      while (I < S.size() && IsDigit(S[I])) ++I;
      Digits(Start, I - Start, NegateNext);
      NegateNext = false;
    } else {
      size_t End = I;
      while (End < S.size() && !NameEndTable[static_cast<uint8_t>(S[End])]) ++End;
      TPostfixItem Item{TPostfixItem::TKind::Name,     NegateNext, 0, 0, static_cast<uint32_t>(I),
                        static_cast<uint32_t>(End - I)};
      if (Names == TNames::Now) {
        if (!Engine.FindVariable(S.substr(I, End - I), Item.Value)) {
          ++I;  // the rest of the name is scanned again: a tail of it may be a variable or a number
          continue;
        }
        Item.Kind = TPostfixItem::TKind::Value;
      }
      Items.push_back(Item);
      NegateNext = false;
      I = End;
    }
  }
  while (!Stack.Empty()) Items.push_back(EntryItem(Stack.Pop()));
  return Code;
}

bool RunExpression(const TVEK& Engine, const TExpressionCode& Code, int32_t& Result) {
  TEvalStack Operands;
  for (const TPostfixItem& Item : Code.Items) {
    int32_t Value = Item.Value;
    switch (Item.Kind) {
      case TPostfixItem::TKind::Name:
        if (!Engine.FindVariable(std::string_view(Code.Text).substr(Item.From, Item.Size), Value))
          return false;
        [[fallthrough]];
      case TPostfixItem::TKind::Digits:
      case TPostfixItem::TKind::Value:
        Operands.Push(Item.Negate ? Negated(Value) : Value);
        break;
      case TPostfixItem::TKind::Operator: {
        const int32_t Right = Operands.Pop();
        const int32_t Left = Operands.Pop();
        Operands.Push(ApplyOperator(Item.Operator, Left, Right));
        break;
      }
      case TPostfixItem::TKind::NegatedGroup:
        Operands.Push(Negated(Operands.Pop()));
        break;
      case TPostfixItem::TKind::Open:
        break;
    }
  }
  Result = Operands.Pop();
  return true;
}

// Never fails on its own: any text has a value. Division faults throw TRunTimeFault.
int32_t TVEK::EvaluateExpression(std::string_view Text) {
  int32_t Result = 0;
  RunExpression(*this, TakeApartExpression(*this, Text, TNames::Now), Result);
  return Result;
}

std::string ExpressionPostfix(TVEK& Engine, std::string_view Text) {
  const TExpressionCode Code = TakeApartExpression(Engine, Text, TNames::Now);
  std::string Out;
  for (const TPostfixItem& Item : Code.Items) {
    switch (Item.Kind) {
      case TPostfixItem::TKind::Digits:
        if (Item.Negate) Out += '-';
        if (Item.Size == 0) {
          Out += '0';  // the leading sign's operand
        } else {
          Out.append(Code.Text, Item.From, Item.Size);
        }
        break;
      case TPostfixItem::TKind::Value:
      case TPostfixItem::TKind::Name: {
        // "@" marks a negative value; a value negated by "(-" is written as "-" and its digits when
        // negative, as a plain number otherwise.
        uint32_t Bits = static_cast<uint32_t>(Item.Value);
        if (Item.Negate) Bits = 0u - Bits;
        if (static_cast<int32_t>(Bits) < 0) {
          Out += Item.Negate ? '-' : '@';
          AppendDigits(Out, 0u - Bits);
        } else {
          AppendDigits(Out, Bits);
        }
        break;
      }
      case TPostfixItem::TKind::Operator:
        Out += Item.Operator;
        break;
      case TPostfixItem::TKind::NegatedGroup:
        Out += '~';
        break;
      case TPostfixItem::TKind::Open:
        Out += '(';
        break;
    }
    Out += ' ';
  }
  if (!Out.empty()) Out.pop_back();
  return Out;
}
