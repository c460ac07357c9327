// The step before loading: line feeds and UTF-8 made into the CP949 CR LF text the loader reads.
#include "text/ScriptText.h"

#include <algorithm>
#include <cstdio>

#include "base/Utf8.h"
#include "text/Cp949.h"

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// True when Text is valid UTF-8 and holds a byte of 128 or more.
bool IsWideUtf8(std::string_view Text) {
  bool Wide = false;
  for (size_t Pos = 0; Pos < Text.size();) {
    if (static_cast<uint8_t>(Text[Pos]) < 0x80) {
      ++Pos;
      continue;
    }
    char32_t Unused = 0;
    const size_t Length = DecodeUtf8(Text.substr(Pos), Unused);
    if (Length == 0) return false;
    Wide = true;
    Pos += Length;
  }
  return Wide;
}

// Counts one unconvertible character, keeping the first few: Describe makes the kept ones only, so the
// rest cost no more than a count.
template <typename TDescribe>
void Record(TScriptTextReport& Report, TDescribe Describe) {
  if (Report.Unconvertible.size() < MaxUnconvertibleKept) Report.Unconvertible.push_back(Describe());
  ++Report.UnconvertibleCount;
}

// Converts one line character by character, so that each character CP949 lacks becomes "?" and is
// recorded; taken only for lines that do not convert whole.
void ConvertByCharacter(std::string_view Line, int32_t Number, std::string& Out, TScriptTextReport& Report) {
  static constexpr char Hex[] = "0123456789ABCDEF";
  std::string Converted;
  for (size_t Pos = 0; Pos < Line.size();) {
    char32_t CodePoint = 0;
    const size_t Length = DecodeUtf8(Line.substr(Pos), CodePoint);
    if (Length == 0) {
      const auto Byte = static_cast<uint8_t>(Line[Pos]);
      Record(Report, [&] {
        return TUnconvertible{Number, std::string("\\x") + Hex[Byte >> 4] + Hex[Byte & 15], 0};
      });
      Out += '?';
      ++Pos;
      continue;
    }
    const std::string_view Character = Line.substr(Pos, Length);
    if (Length > 1 && !Utf8ToCp949(Character, Converted)) {
      Record(Report, [&] {
        return TUnconvertible{Number, std::string(Character), static_cast<uint32_t>(CodePoint)};
      });
      Out += '?';
    } else {
      Out += Length > 1 ? std::string_view(Converted) : Character;
    }
    Pos += Length;
  }
}

// Converts Data from UTF-8 line by line (a line ends at a carriage return, as the loader reads it).
void ConvertUtf8(std::string& Data, TScriptTextReport& Report) {
  std::string Out;
  Out.reserve(Data.size());
  std::string Converted;
  int32_t Number = 1;
  for (size_t Pos = 0; Pos <= Data.size();) {
    const size_t End = std::min(Data.find('\r', Pos), Data.size());
    const std::string_view Line = std::string_view(Data).substr(Pos, End - Pos);
    if (Utf8ToCp949(Line, Converted))
      Out += Converted;
    else
      ConvertByCharacter(Line, Number, Out, Report);
    if (End == Data.size()) break;
    Out += '\r';
    Pos = End + 1;
    ++Number;
  }
  Data = std::move(Out);
}

// The lines that hold a line feed not right after a carriage return, as the loader counts lines: each
// carriage return ends one, and a byte 26 ends the input.
std::vector<int32_t> LoneLineFeedLines(std::string_view Data) {
  std::vector<int32_t> Lines;
  int32_t Number = 1;
  for (size_t Pos = 0; Pos < Data.size(); ++Pos) {
    const char Ch = Data[Pos];
    if (Ch == '\x1A') break;
    if (Ch == '\r') {
      ++Number;
    } else if (Ch == '\n' && (Pos == 0 || Data[Pos - 1] != '\r') &&
               (Lines.empty() || Lines.back() != Number)) {
      Lines.push_back(Number);
    }
  }
  return Lines;
}

}  // namespace

TScriptTextReport MakeScriptText(std::string& Data) {
  TScriptTextReport Report;
  if (Data.starts_with(ByteOrderMark)) {
    Data.erase(0, ByteOrderMark.size());
    Report.ByteOrderMark = true;
    Report.Utf8 = true;
  }
  if (Data.find('\r') == std::string::npos && Data.find('\n') != std::string::npos) {
    std::string Out;
    Out.reserve(Data.size() + static_cast<size_t>(std::count(Data.begin(), Data.end(), '\n')));
    for (const char Ch : Data) {
      if (Ch == '\n') Out += '\r';
      Out += Ch;
    }
    Data = std::move(Out);
    Report.LineFeeds = true;
  }
  if (!Report.Utf8 && IsWideUtf8(Data)) {
    // CP949 first: a script the player has always read as CP949 stays so, even where its bytes form
    // UTF-8 too (many Hangul syllables do, such as C4 A1 for U+0121).
    Report.Ambiguous = IsCp949Text(Data);
    Report.Utf8 = !Report.Ambiguous;
  }
  if (Report.Utf8) ConvertUtf8(Data, Report);
  if (!Report.LineFeeds) Report.LoneLineFeedLines = LoneLineFeedLines(Data);
  return Report;
}

std::string TScriptTextReport::Summary() const {
  std::string Text;
  if (Utf8) Text = ByteOrderMark ? "read as UTF-8 (it starts with a byte-order mark)" : "read as UTF-8";
  if (Utf8 && LineFeeds) Text += " with line feeds as line breaks";
  if (!Utf8 && LineFeeds) Text = "read with line feeds as line breaks (it has no carriage return)";
  if (Text.empty()) return Text;
  Text += ": the player reads CP949 text with CR LF line breaks";
  return Text;
}

std::string ShellWord(const std::string& Name) {
  const bool Plain = !Name.empty() && Name.find_first_not_of(
                                          "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                          "0123456789._/-") == std::string::npos;
  if (Plain) return Name;
  std::string Word = "'";
  for (const char Ch : Name) Word += Ch == '\'' ? std::string("'\\''") : std::string(1, Ch);
  return Word + "'";
}

std::string TScriptTextReport::CanonicalCommand(const std::string& FileName) const {
  if (!Changed() || Ambiguous || !Unconvertible.empty()) return {};
  return "vektool fix-encoding " + ShellWord(FileName);
}

std::string TUnconvertible::Description() const {
  if (CodePoint == 0) return "the byte " + Character + " is not UTF-8";
  char Code[16];
  std::snprintf(Code, sizeof Code, "U+%04X", static_cast<unsigned>(CodePoint));
  return "the character \"" + Character + "\" (" + Code + ") has no CP949 form";
}

std::string TScriptTextReport::UnconvertibleListed(size_t Index) const {
  std::string Text = Unconvertible[Index].Description();
  // The last one listed counts those not listed: a file may hold millions.
  if (Index + 1 == Unconvertible.size() && UnconvertibleCount > Unconvertible.size()) {
    const size_t Rest = UnconvertibleCount - Unconvertible.size();
    Text += " (and " + std::to_string(Rest) + " more character" + (Rest > 1 ? "s" : "") +
            " after it, not listed)";
  }
  return Text;
}

std::string TScriptTextReport::UnconvertibleMessage() const {
  if (Unconvertible.empty()) return {};
  std::string Text = Unconvertible.front().Description();
  if (UnconvertibleCount > 1)
    Text += " (and " + std::to_string(UnconvertibleCount - 1) + " more character" +
            (UnconvertibleCount > 2 ? "s" : "") + " after it)";
  return Text;
}

std::string TScriptTextReport::LoneLineFeedMessage() const {
  if (LoneLineFeedLines.empty()) return {};
  std::string Text =
      "a line feed without a carriage return is read as part of the line, which takes in the text after it";
  if (LoneLineFeedLines.size() > 1)
    Text += " (and " + std::to_string(LoneLineFeedLines.size() - 1) + " more line" +
            (LoneLineFeedLines.size() > 2 ? "s" : "") + " with one)";
  return Text;
}
