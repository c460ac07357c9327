// Opening the files scripts name, on file systems that distinguish letter case and use "/" only.
#include "text/FileNames.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <utility>

#include "base/Utf8.h"
#include "text/Cp949.h"

namespace fs = std::filesystem;

namespace {

// How many other matches a lookup keeps to name them.
constexpr size_t MaxOthers = 4;

std::string FoldCase(std::string_view Text) {
  std::string Out(Text);
  for (char& C : Out) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  }
  return Out;
}

// CP949 bytes with the ASCII letters folded, leaving the second bytes of double-byte characters alone: some
// of them are ASCII letters.
std::string FoldCp949Case(std::string_view Text) {
  std::string Out(Text);
  for (size_t I = 0; I < Out.size(); ++I) {
    const auto Byte = static_cast<unsigned char>(Out[I]);
    if (Byte >= 0x81)
      ++I;
    else if (Byte >= 'A' && Byte <= 'Z')
      Out[I] = static_cast<char>(Byte - 'A' + 'a');
  }
  return Out;
}

bool HasHighByte(std::string_view Text) {
  return std::any_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) >= 0x80; });
}

bool Exists(const fs::path& Path) {
  std::error_code Error;
  return fs::exists(Path, Error);
}

// UTF-8 with Hangul letter sequences (leading consonant, vowel, optional final consonant) composed into
// their syllables, as NFC has them; everything else as it stands. Nothing when Text is no UTF-8.
std::optional<std::string> ComposeHangul(std::string_view Text) {
  constexpr char32_t SyllableBase = 0xAC00, LeadBase = 0x1100, VowelBase = 0x1161, TailBase = 0x11A7;
  constexpr char32_t Leads = 19, Vowels = 21, Tails = 28;
  std::u32string Codes;
  for (size_t At = 0; At < Text.size();) {
    char32_t Code = 0;
    const size_t Length = DecodeUtf8(Text.substr(At), Code);
    if (Length == 0) return std::nullopt;
    At += Length;
    const char32_t Last = Codes.empty() ? 0 : Codes.back();
    if (Last >= LeadBase && Last < LeadBase + Leads && Code >= VowelBase && Code < VowelBase + Vowels) {
      Codes.back() = SyllableBase + ((Last - LeadBase) * Vowels + (Code - VowelBase)) * Tails;
    } else if (Last >= SyllableBase && Last < SyllableBase + Leads * Vowels * Tails &&
               (Last - SyllableBase) % Tails == 0 && Code > TailBase && Code < TailBase + Tails) {
      Codes.back() = Last + (Code - TailBase);
    } else {
      Codes.push_back(Code);
    }
  }
  std::string Out;
  for (const char32_t Code : Codes) AppendUtf8(Code, Out);
  return Out;
}

// The characters of bytes 0x80-0xFF in CP437.
constexpr std::array<char16_t, 128> Cp437High = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// The characters Windows-1252 gives bytes 0x80-0x9F, sorted by character, with their bytes; the five bytes
// it leaves undefined decode as in Latin-1.
constexpr std::pair<char16_t, unsigned char> Cp1252Specials[] = {
    {0x0152, 0x8C}, {0x0153, 0x9C}, {0x0160, 0x8A}, {0x0161, 0x9A}, {0x0178, 0x9F}, {0x017D, 0x8E},
    {0x017E, 0x9E}, {0x0192, 0x83}, {0x02C6, 0x88}, {0x02DC, 0x98}, {0x2013, 0x96}, {0x2014, 0x97},
    {0x2018, 0x91}, {0x2019, 0x92}, {0x201A, 0x82}, {0x201C, 0x93}, {0x201D, 0x94}, {0x201E, 0x84},
    {0x2020, 0x86}, {0x2021, 0x87}, {0x2022, 0x95}, {0x2026, 0x85}, {0x2030, 0x89}, {0x2039, 0x8B},
    {0x203A, 0x9B}, {0x20AC, 0x80}, {0x2122, 0x99}};

std::optional<unsigned char> Cp437Byte(char32_t Code) {
  if (Code < 0x80) return static_cast<unsigned char>(Code);
  // Sorted once by character, for a lookup per character of every entry read.
  static const auto Sorted = [] {
    std::array<std::pair<char16_t, unsigned char>, 128> Table;
    for (size_t I = 0; I < 128; ++I) Table[I] = {Cp437High[I], static_cast<unsigned char>(0x80 + I)};
    std::sort(Table.begin(), Table.end());
    return Table;
  }();
  const auto It = std::lower_bound(Sorted.begin(), Sorted.end(), std::pair<char16_t, unsigned char>(Code, 0));
  if (It == Sorted.end() || It->first != Code) return std::nullopt;
  return It->second;
}

std::optional<unsigned char> Latin1Byte(char32_t Code) {
  if (Code <= 0xFF) return static_cast<unsigned char>(Code);
  const auto* It = std::lower_bound(std::begin(Cp1252Specials), std::end(Cp1252Specials),
                                    std::pair<char16_t, unsigned char>(Code, 0));
  if (It == std::end(Cp1252Specials) || It->first != Code) return std::nullopt;
  return It->second;
}

// The bytes that decoded as the UTF-8 text Text through a single-byte code page; nothing when Text is no
// UTF-8 or holds a character that page lacks.
template <typename TByteOf>
std::optional<std::string> EncodeBack(std::string_view Text, TByteOf ByteOf) {
  std::string Out;
  for (size_t At = 0; At < Text.size();) {
    char32_t Code = 0;
    const size_t Length = DecodeUtf8(Text.substr(At), Code);
    if (Length == 0) return std::nullopt;
    const std::optional<unsigned char> Byte = ByteOf(Code);
    if (!Byte) return std::nullopt;
    Out.push_back(static_cast<char>(*Byte));
    At += Length;
  }
  return Out;
}

// One component of a name, in the forms its folder's entries are compared with.
struct TWanted {
  std::string Folded;  // letter case folded, byte by byte
  std::string Utf8;    // the UTF-8 spelling folded, when it holds Hangul to compose; else empty
  std::string Cp949;   // the CP949 bytes folded, when they hold a byte of 128 or more; else empty
};

TWanted MakeWanted(const std::string& Part, bool Mangled) {
  TWanted Wanted{FoldCase(Part), {}, {}};
  if (!Mangled || !HasHighByte(Part)) return Wanted;
  std::string Bytes;
  if (Utf8ToCp949(Part, Bytes)) {
    Wanted.Utf8 = Wanted.Folded;
    Wanted.Cp949 = FoldCp949Case(Bytes);
  } else if (IsCp949Text(Part)) {
    Wanted.Utf8 = FoldCase(Cp949ToUtf8(Part));
    Wanted.Cp949 = FoldCp949Case(Part);
  }
  return Wanted;
}

// How closely Entry matches Wanted; nothing when it does not.
std::optional<TNameForm> Match(const std::string& Entry, const TWanted& Wanted) {
  if (FoldCase(Entry) == Wanted.Folded) return TNameForm::LetterCase;
  if (!HasHighByte(Entry)) return std::nullopt;
  if (!Wanted.Utf8.empty()) {
    if (const auto Composed = ComposeHangul(Entry); Composed && FoldCase(*Composed) == Wanted.Utf8)
      return TNameForm::Decomposed;
  }
  if (!Wanted.Cp949.empty()) {
    if (const auto Bytes = EncodeBack(Entry, Cp437Byte); Bytes && FoldCp949Case(*Bytes) == Wanted.Cp949)
      return TNameForm::Cp437;
    if (const auto Bytes = EncodeBack(Entry, Latin1Byte); Bytes && FoldCp949Case(*Bytes) == Wanted.Cp949)
      return TNameForm::Latin1;
  }
  return std::nullopt;
}

// Walks Name component by component ("/" and "\" both separate), taking in each folder the entry equal
// to the component, else the closest match (see LocateFile) and the first in sorted order among equals.
// The mangled forms are tried only while the walk stays inside the working directory.
std::optional<TFoundFile> Resolve(const std::string& Name) {
  std::string Text = Name;
  std::replace(Text.begin(), Text.end(), '\\', '/');
  TFoundFile Found;
  Found.Found = true;
  fs::path Folder = Text.starts_with('/') ? fs::path("/") : fs::path();
  bool Inside = !Text.starts_with('/');
  int Depth = 0;
  size_t Pos = 0;
  while (Pos <= Text.size()) {
    const size_t End = std::min(Text.find('/', Pos), Text.size());
    const std::string Part = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    if (Part.empty()) continue;
    const fs::path Exact = Folder / Part;
    if (Part == "..") Inside = Inside && --Depth >= 0;
    if (Part == "." || Part == ".." || Exists(Exact)) {
      if (Part != "." && Part != "..") ++Depth;
      Folder = Exact;
      continue;
    }
    const TWanted Wanted = MakeWanted(Part, Inside);
    std::optional<TNameForm> Best;
    std::vector<std::string> Matches;
    std::error_code Error;
    for (fs::directory_iterator It(Folder.empty() ? fs::path(".") : Folder, Error), EndIt;
         !Error && It != EndIt; It.increment(Error)) {
      std::string Entry = It->path().filename().string();
      const std::optional<TNameForm> Form = Match(Entry, Wanted);
      if (!Form || (Best && *Form > *Best)) continue;
      if (!Best || *Form < *Best) Matches.clear();
      Best = Form;
      Matches.push_back(std::move(Entry));
    }
    if (!Best) return std::nullopt;
    std::sort(Matches.begin(), Matches.end());
    for (size_t I = 1; I < Matches.size() && Found.Others.size() < MaxOthers; ++I)
      Found.Others.push_back((Folder / Matches[I]).string());
    Found.Form = std::max(Found.Form, *Best);
    Folder /= Matches.front();
    ++Depth;
  }
  if (Folder.empty()) return std::nullopt;
  Found.Path = Folder.string();
  return Found;
}

}  // namespace

bool SameIgnoringCase(std::string_view A, std::string_view B) { return FoldCase(A) == FoldCase(B); }

TFoundFile LocateFile(std::string_view Cp949Name) {
  // The UTF-8 spelling when the name converts both ways unchanged; the raw bytes as well, for files whose
  // names were stored in CP949.
  const std::string Raw(Cp949Name);
  const std::string Utf8 = Cp949ToUtf8(Cp949Name);
  std::string Back;
  std::vector<std::string> Candidates;
  if (Utf8ToCp949(Utf8, Back) && Back == Raw) Candidates.push_back(Utf8);
  if (Candidates.empty() || Utf8 != Raw) Candidates.push_back(Raw);

  for (const std::string& Candidate : Candidates) {
    if (Exists(Candidate)) return {Candidate, true, TNameForm::Exact, {}};
  }
  std::optional<TFoundFile> Best;
  for (const std::string& Candidate : Candidates) {
    std::optional<TFoundFile> Found = Resolve(Candidate);
    if (Found && (!Best || Found->Form < Best->Form)) Best = std::move(Found);
    if (Best && Best->Form == TNameForm::LetterCase) break;
  }
  if (Best) return *Best;
  return {Candidates.front(), false, TNameForm::Exact, {}};
}

std::string FindFile(std::string_view Cp949Name) { return LocateFile(Cp949Name).Path; }

std::string BitmapFileName(std::string_view Cp949Name) { return FindFile(std::string(Cp949Name) + ".Bmp"); }
