// Text widths from a table of glyph metrics, and the table's text form.
#include "graphics/TextMetrics.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "base/Faults.h"
#include "base/Utf8.h"

namespace {

// The next character of Text from At, which moves past it; a byte that begins none is U+FFFD and moves one.
char32_t NextCharacter(std::string_view Text, size_t& At) {
  char32_t Code = 0;
  const size_t Length = DecodeUtf8(Text.substr(At), Code);
  // A failed decode still moves one byte, so At grows on every call and the loop in Width ends
  // even on broken UTF-8.
  At += Length == 0 ? 1 : Length;
  return Length == 0 ? 0xFFFD : Code;
}

// A line's numbers; a TRunTimeFault unless it holds exactly Count of them (hexadecimal ones where Hex).
std::vector<long> Numbers(std::string_view Line, size_t Count, std::vector<bool> Hex) {
  std::vector<long> Values;
  size_t At = 0;
  while (At < Line.size()) {
    if (Line[At] == ' ') {
      ++At;
      continue;
    }
    // The position of the value about to be read picks its base, and positions past the end of Hex
    // are decimal: with {true}, the first number of a glyph run is hexadecimal and the other four
    // are decimal.
    const bool InHex = Values.size() < Hex.size() && Hex[Values.size()];
    long Value = 0;
    const auto [End, Error] =
        std::from_chars(Line.data() + At, Line.data() + Line.size(), Value, InHex ? 16 : 10);
    // A character that starts no number, or a number too big for a long, leaves At short of the
    // line's end, which the check after the loop turns into the fault.
    if (Error != std::errc()) break;
    Values.push_back(Value);
    At = static_cast<size_t>(End - Line.data());
  }
  if (Values.size() != Count || At != Line.size())
    throw TRunTimeFault("The text metrics are malformed at \"" + std::string(Line.substr(0, 40)) + "\"");
  return Values;
}

constexpr std::string_view Heading = "vek text metrics 1";
constexpr long MaxPixels = 4096;  // far beyond any glyph of a face at the sizes text is drawn in

TGlyphBox BoxOf(long Advance, long Left, long Right) {
  // The bound lets the casts to int below keep the value and keeps the pen sums in Width small.
  if (std::max({std::labs(Advance), std::labs(Left), std::labs(Right)}) > MaxPixels)
    throw TRunTimeFault("The text metrics hold a glyph too large");
  return {static_cast<int>(Advance), static_cast<int>(Left), static_cast<int>(Right)};
}

}  // namespace

void TTextMetrics::AddGlyph(char32_t Character, TGlyphBox Box) {
  // Runs must stay sorted and apart, because Glyph searches them by halves. A run from 0x41 with
  // Count 3 ends at 0x43, so 0x43 is refused and 0x44 is the first character accepted.
  if (!Runs.empty() && Character <= Runs.back().First + Runs.back().Count - 1)
    throw TRunTimeFault("The text metrics' characters are out of order");
  // Only a direct neighbour with an equal box lengthens the run; after a gap or with another box a
  // new run starts, so that Glyph can answer for a whole run with one box.
  if (!Runs.empty() && Runs.back().Box == Box && Runs.back().First + Runs.back().Count == Character)
    ++Runs.back().Count;
  else
    Runs.push_back({Character, 1, Box});
}

// Finds the first run that starts beyond Character; the run before it is the only one that can
// hold it. The reference returned may point into Runs, so it must not be kept across AddGlyph.
const TGlyphBox& TTextMetrics::Glyph(char32_t Character) const {
  const auto After = std::upper_bound(Runs.begin(), Runs.end(), Character,
                                      [](char32_t Wanted, const TRun& Run) { return Wanted < Run.First; });
  if (After == Runs.begin()) return Missing;
  const TRun& Run = *std::prev(After);
  // First is not above Character here, so the unsigned difference cannot wrap. In a run from 0x41
  // with Count 3, 0x43 gives 2 and is found, while 0x50 gives 15 and falls in the gap behind it.
  return Character - Run.First < Run.Count ? Run.Box : Missing;
}

int TTextMetrics::Width(std::string_view Utf8, std::vector<int>* Pens) const {
  int64_t Pen = 0;  // in 1/64 pixels
  int64_t Least = 0;
  int64_t Most = 0;
  // Division alone would round negative values towards zero: -1 has to give -1, and -65 gives
  // -((65 + 63) / 64) = -2.
  const auto Floor = [](int64_t Value) { return Value >= 0 ? Value / 64 : -((-Value + 63) / 64); };
  size_t At = 0;
  char32_t Previous = 0;
  const TGlyphBox* PreviousBox = nullptr;
  while (At < Utf8.size()) {
    const char32_t Character = NextCharacter(Utf8, At);
    const TGlyphBox& Box = Glyph(Character);
    // The pen moves past a glyph only when the next one is known, since the kerning depends on
    // both; the last glyph's advance is therefore added after the loop.
    if (PreviousBox != nullptr) {
      const auto Kern = Kerning.find({Previous, Character});
      Pen += 64 * int64_t{PreviousBox->Advance} + (Kern == Kerning.end() ? 0 : Kern->second);
    }
    if (Pens != nullptr) Pens->push_back(static_cast<int>(Floor(Pen)));
    // Least starts at 0 and only falls, Most starts at 0 and only rises, so the start of the line
    // is in the span. One glyph with Advance 5, Left -2 and Right 6 gives -2 and 6: a width of 8,
    // with its pen at 2.
    Least = std::min(Least, Floor(Pen) + Box.Left);
    Most = std::max(Most, Floor(Pen) + Box.Right);
    Previous = Character;
    PreviousBox = &Box;
  }
  if (PreviousBox != nullptr) Pen += 64 * int64_t{PreviousBox->Advance};
  // Counts a last glyph whose advance reaches past its ink, such as a trailing space.
  Most = std::max(Most, Floor(Pen));
  // Every entry of Pens is shifted, also those it held before the call, so callers pass it empty.
  if (Pens != nullptr)
    for (int& Place : *Pens) Place -= static_cast<int>(Least);
  return static_cast<int>(std::min<int64_t>(Most - Least, 1 << 30));
}

// One line of heading, then "missing ADVANCE LEFT RIGHT", then the glyphs as runs of consecutive
// characters alike ("g FIRST COUNT ADVANCE LEFT RIGHT", characters in hexadecimal), then the kerning
// pairs ("k FIRST SECOND KERNING").
std::string TTextMetrics::Write() const {
  std::string Text = std::string(Heading) + "\n";
  // Writes the values with a space before each and ends the line; the first HexCount of them are
  // hexadecimal. The bases must match those Parse gives to Numbers.
  const auto Add = [&Text](std::initializer_list<long> Values, size_t HexCount) {
    size_t Index = 0;
    for (const long Value : Values) {
      // Room for the longest 64-bit value, a sign and 19 decimal digits, so the result of to_chars
      // needs no error check.
      char Buffer[24];
      const auto End = std::to_chars(Buffer, Buffer + sizeof Buffer, Value, Index++ < HexCount ? 16 : 10).ptr;
      Text += ' ';
      Text.append(Buffer, End);
    }
    Text += '\n';
  };
  Text += "missing";
  Add({Missing.Advance, Missing.Left, Missing.Right}, 0);
  for (const TRun& Run : Runs) {
    Text += "g";
    Add({static_cast<long>(Run.First), static_cast<long>(Run.Count), Run.Box.Advance, Run.Box.Left,
         Run.Box.Right},
        1);
  }
  for (const auto& [Pair, Kern] : Kerning) {
    Text += "k";
    Add({static_cast<long>(Pair.first), static_cast<long>(Pair.second), Kern}, 2);
  }
  return Text;
}

TTextMetrics TTextMetrics::Parse(std::string_view Text) {
  TTextMetrics Metrics;
  size_t At = 0;
  bool First = true;
  while (At < Text.size()) {
    // A last line without a newline ends at the text's end; At then goes one past it and the loop
    // stops.
    const size_t End = std::min(Text.find('\n', At), Text.size());
    const std::string_view Line = Text.substr(At, End - At);
    At = End + 1;
    if (First) {
      if (Line != Heading) throw TRunTimeFault("Not a table of text metrics");
      First = false;
    } else if (Line.starts_with("missing ")) {
      const auto V = Numbers(Line.substr(7), 3, {});
      Metrics.Missing = BoxOf(V[0], V[1], V[2]);
    } else if (Line.starts_with("g ")) {
      const auto V = Numbers(Line.substr(1), 5, {true});
      // The sum is one past the run's last character, so 0x10FFFF with a count of 1 gives 0x110000
      // and is still allowed.
      if (V[0] < 0 || V[1] < 1 || V[0] + V[1] > 0x110000)
        throw TRunTimeFault("The text metrics hold a bad run");
      // A run may begin right where the one before ends, even with the same box; runs are kept as
      // written, not joined.
      if (!Metrics.Runs.empty() &&
          V[0] < static_cast<long>(Metrics.Runs.back().First + Metrics.Runs.back().Count))
        throw TRunTimeFault("The text metrics' characters are out of order");
      Metrics.Runs.push_back(
          {static_cast<char32_t>(V[0]), static_cast<char32_t>(V[1]), BoxOf(V[2], V[3], V[4])});
    } else if (Line.starts_with("k ")) {
      const auto V = Numbers(Line.substr(1), 3, {true, true});
      if (V[0] < 0 || V[1] < 0 || V[0] > 0x10FFFF || V[1] > 0x10FFFF || std::labs(V[2]) > 64 * MaxPixels)
        throw TRunTimeFault("The text metrics hold a bad kerning pair");
      // A pair given twice keeps its last kerning.
      Metrics.Kerning[{static_cast<char32_t>(V[0]), static_cast<char32_t>(V[1])}] = static_cast<int>(V[2]);
    } else if (!Line.empty()) {
      throw TRunTimeFault("The text metrics are malformed at \"" + std::string(Line.substr(0, 40)) + "\"");
    }
  }
  // Reached with First still set only when the text is empty.
  if (First) throw TRunTimeFault("Not a table of text metrics");
  return Metrics;
}
