// Gettext catalogues: the reader, the writer, msgmerge's merge and the table a reader's texts are looked up
// in.
#include "base/Po.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <utility>

#include "base/RegularFile.h"
#include "base/Utf8.h"

namespace {

// Turns catalogue text into entries and back, merges an old catalogue into a new template, counts
// what is translated and serves lookups. The reader fills one entry at a time and stores it when a
// later line or the end of the text closes it; a TPoError ends the reading. Reader, merge, count
// and table find entries by one key string: context, byte 4 and text, or byte 5 and text without a
// context. Merging takes exact matches first, then similar texts, then leftovers, and this order
// matters because each stage skips the old entries used before.
std::string Key(std::string_view Context, std::string_view Id) {
  std::string Joined(Context);
  Joined += '\4';
  Joined += Id;
  return Joined;
}

// Drops a carriage return at the end as well, so lines ending in CR LF read like others. The
// result is a view into Text and must not outlive it.
std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t' || Text.back() == '\r'))
    Text.remove_suffix(1);
  return Text;
}

// An entry's context and text as one key; an entry without msgctxt is another than one with an empty one.
std::string EntryKey(const TPoEntry& Entry) {
  return Entry.HasContext ? Key(Entry.Context, Entry.Id) : "\5" + Entry.Id;
}

// substr stops at the end of Text, so a Text shorter than Head compares unequal.
bool StartsWith(std::string_view Text, std::string_view Head) { return Text.substr(0, Head.size()) == Head; }

// A comment's text as it is kept and written again: control characters as blanks, bytes that are no UTF-8
// as U+FFFD, no blanks at its end. Comments hold what people wrote; only the strings must be exact.
std::string Cleaned(std::string_view Text) {
  std::string Out;
  while (!Text.empty()) {
    char32_t Code = 0;
    const size_t Length = DecodeUtf8(Text, Code);
    // One byte is dropped and decoding resumes at the next; removing Length bytes here would
    // remove none and loop forever.
    if (Length == 0) {
      Out += "\xEF\xBF\xBD";
      Text.remove_prefix(1);
      continue;
    }
    if (Code < 0x20 || Code == 0x7f)
      Out += ' ';
    else
      Out.append(Text.substr(0, Length));
    Text.remove_prefix(Length);
  }
  while (!Out.empty() && Out.back() == ' ') Out.pop_back();
  return Out;
}

// The digit's value, or -1 for any other character, which ends the digit loop in ReadString.
int HexDigit(char C) {
  if (C >= '0' && C <= '9') return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  if (C >= 'A' && C <= 'F') return C - 'A' + 10;
  return -1;
}

// The reader: one line at a time into the entry under way.
class TPoReader {
 public:
  explicit TPoReader(std::string_view Text) : Text(Text) {}

  TPoCatalogue Read() {
    size_t Start = 0;
    while (Start < Text.size()) {
      size_t End = Text.find('\n', Start);
      // The last line may lack its line feed.
      if (End == std::string_view::npos) End = Text.size();
      ++Line;
      ReadLine(Trimmed(Text.substr(Start, End - Start)));
      Start = End + 1;
    }
    // Nothing follows the last entry to close it, so it is closed here; the charset check needs
    // the header among the stored entries.
    Finish();
    CheckCharset();
    // A member is not moved from implicitly: without std::move the whole catalogue would be
    // copied. The reader is spent afterwards.
    return std::move(Catalogue);
  }

 private:
  // The keyword read last. None means that no string of the entry has begun, though comments may
  // already be gathered for it.
  enum class TPart { None, Context, Id, Plural, Str };

  // The message starts with the line number, so that ReadPoFile can put the file name and a colon
  // in front of it.
  [[noreturn]] void Fail(const std::string& Message) const {
    throw TPoError(Line, std::to_string(Line) + ": " + Message);
  }

  // Expects a trimmed line. The parameter hides the member Line, which holds the line's number.
  void ReadLine(std::string_view Line) {
    if (Line.empty()) return;
    if (StartsWith(Line, "#~")) {
      Line = Line.substr(2);
      if (!Line.empty() && Line.front() == '|') return ReadPrevious(Trimmed(Line.substr(1)));
      Line = Trimmed(Line);
      if (Line.empty()) return;
      if (Line.front() == '#') return ReadComment(Line);
      // Going from a live to an obsolete entry closes the live one. Finish must run before the
      // flag changes, since it stamps the entry with the flag's current value.
      if (!Obsolete && Part != TPart::None) Finish();
      Obsolete = true;
      return ReadKeyword(Line);
    }
    if (Line.front() == '#') return ReadComment(Line);
    if (Obsolete && Part != TPart::None) Finish();
    Obsolete = false;
    ReadKeyword(Line);
  }

  // A comment after an entry's strings closes that entry, so the comment is gathered for the next
  // one. Line and the views cut from it point into Clean, which has to stay alive until the end.
  void ReadComment(std::string_view Raw) {
    if (Part != TPart::None) Finish();
    const std::string Clean = Cleaned(Raw);
    const std::string_view Line = Clean;
    if (StartsWith(Line, "#|")) return ReadPrevious(Trimmed(Line.substr(2)));
    if (StartsWith(Line, "#.")) {
      std::string_view Rest = Line.substr(2);
      if (!Rest.empty() && Rest.front() == ' ') Rest.remove_prefix(1);
      Entry.ExtractedComments.emplace_back(Rest);
    } else if (StartsWith(Line, "#:")) {
      std::string_view Rest = Line.substr(2);
      while (!(Rest = Trimmed(Rest)).empty()) {
        // With no blank left Blank is npos: substr takes the whole rest and the min below keeps
        // the removal within it. "#: a.c:1 b.c:2" gives two references.
        const size_t Blank = std::min(Rest.find(' '), Rest.find('\t'));
        Entry.References.emplace_back(Rest.substr(0, Blank));
        Rest.remove_prefix(std::min(Blank, Rest.size()));
      }
    } else if (StartsWith(Line, "#,")) {
      std::string_view Rest = Line.substr(2);
      while (!Rest.empty()) {
        const size_t Comma = Rest.find(',');
        // Empty flags are dropped, so "#, fuzzy,, c-format" gives just "fuzzy" and "c-format".
        const std::string_view Flag = Trimmed(Rest.substr(0, Comma));
        if (!Flag.empty()) Entry.Flags.emplace_back(Flag);
        Rest.remove_prefix(Comma == std::string_view::npos ? Rest.size() : Comma + 1);
      }
    } else {
      // A comment that would read as another kind when written again ("#~#~ ...") keeps a blank first.
      const std::string_view Text = Line.substr(1);
      // "#~#~ x" arrives here as "#~ x", is kept as " ~ x" and written as "# ~ x", which reads
      // back as the same comment.
      const bool Marked =
          !Text.empty() && std::string_view("~|.:,").find(Text.front()) != std::string_view::npos;
      Entry.TranslatorComments.push_back((Marked ? " " : "") + std::string(Text));
    }
  }

  // "#| msgctxt", "#| msgid" and their continued strings: the text a fuzzy entry was made for.
  void ReadPrevious(std::string_view Line) {
    // Like a comment, a previous text after an entry's strings belongs to the next entry.
    if (Part != TPart::None) Finish();
    if (StartsWith(Line, "msgctxt")) {
      Entry.HasPrevious = Entry.HasPreviousContext = true;
      PreviousTarget = &Entry.PreviousContext;
      Line.remove_prefix(7);
    } else if (StartsWith(Line, "msgid_plural")) {
      PreviousTarget = nullptr;  // kept by no one: a plural's previous form is not needed
      return;
    } else if (StartsWith(Line, "msgid")) {
      Entry.HasPrevious = true;
      PreviousTarget = &Entry.PreviousId;
      Line.remove_prefix(5);
    } else if (Line.empty() || Line.front() != '"') {
      Fail("a \"#|\" line that is no msgctxt, msgid or string");
    }
    // Parsed even when there is no target, so a malformed string still fails; a well-formed one
    // that continues a previous plural is then dropped.
    std::string Piece = ReadString(Trimmed(Line));
    if (PreviousTarget != nullptr) *PreviousTarget += Piece;
  }

  // Holds an entry to the order msgctxt, msgid, msgid_plural, msgstr, with Part as the state.
  // msgid_plural has to be tested before msgid, which is its beginning.
  void ReadKeyword(std::string_view Line) {
    if (Line.front() == '"') {
      // A string on its own line continues the keyword above it through Target. Finish clears
      // Target, so a string after a comment fails here instead of joining the entry before.
      if (Target == nullptr) Fail("a string that follows no keyword");
      *Target += ReadString(Line);
      return;
    }
    if (StartsWith(Line, "msgctxt")) {
      // After a msgstr a new msgctxt starts the next entry, even without a blank line between
      // them; the same holds for msgid below.
      if (Part == TPart::Str) Finish();
      if (Part != TPart::None) Fail("msgctxt after msgid");
      Entry.HasContext = true;
      Begin(TPart::Context, Entry.Context, Line.substr(7));
    } else if (StartsWith(Line, "msgid_plural")) {
      if (Part != TPart::Id) Fail("msgid_plural without msgid");
      Entry.HasPlural = true;
      Begin(TPart::Plural, Entry.IdPlural, Line.substr(12));
    } else if (StartsWith(Line, "msgid")) {
      if (Part == TPart::Str) Finish();
      if (Part == TPart::Id || Part == TPart::Plural) Fail("a second msgid without its msgstr");
      Begin(TPart::Id, Entry.Id, Line.substr(5));
      HasId = true;
    } else if (StartsWith(Line, "msgstr")) {
      if (!HasId) Fail("msgstr without msgid");
      std::string_view Rest = Line.substr(6);
      size_t Index = 0;
      if (!Rest.empty() && Rest.front() == '[') {
        const size_t Close = Rest.find(']');
        // Refuses "[]" and more than three digits. The index therefore stays at 999 or below and
        // the sum cannot overflow.
        if (Close == std::string_view::npos || Close == 1 || Close > 4)
          Fail("a msgstr index that is not closed");
        for (const char C : Rest.substr(1, Close - 1)) {
          if (C < '0' || C > '9') Fail("a msgstr index that is no number");
          Index = Index * 10 + static_cast<size_t>(C - '0');
        }
        Rest.remove_prefix(Close + 1);
        if (!Entry.HasPlural) Fail("msgstr[" + std::to_string(Index) + "] without msgid_plural");
      } else if (Entry.HasPlural) {
        Fail("msgstr without an index after msgid_plural");
      }
      // Indices must run 0, 1, 2 without gaps. A plain msgstr has Index 0, so a second one in the
      // same entry fails here too, as one string is already stored.
      if (Index != Entry.Strings.size()) Fail("msgstr[" + std::to_string(Index) + "] out of order");
      // Growing Strings can move its elements, so Begin points Target at the new last one and no
      // older pointer is used again.
      Entry.Strings.emplace_back();
      Begin(TPart::Str, Entry.Strings.back(), Rest);
    } else {
      Fail("a line that is no keyword, string or comment");
    }
  }

  // Sets the state and reads the keyword's first string. Later lines append through Target, so
  // Into must live in the entry under way.
  void Begin(TPart Next, std::string& Into, std::string_view Rest) {
    Part = Next;
    Target = &Into;
    // A blank or a quote must come next; this is what refuses a word such as "msgidx", which
    // passed the test for msgid.
    if (Rest.empty() || (Rest.front() != ' ' && Rest.front() != '\t' && Rest.front() != '"'))
      Fail("a keyword without its string");
    Into = ReadString(Trimmed(Rest));
  }

  // One quoted string with its escapes; nothing but blanks may follow it.
  std::string ReadString(std::string_view Quoted) const {
    if (Quoted.empty() || Quoted.front() != '"') Fail("a string must begin with '\"'");
    std::string Out;
    size_t At = 1;
    for (;;) {
      if (At >= Quoted.size()) Fail("a string that is not closed");
      const char C = Quoted[At++];
      if (C == '"') break;
      if (C == '\0') Fail("a string holding a NUL byte");
      if (C != '\\') {
        Out += C;
        continue;
      }
      // A backslash as the last character leaves nothing to read as its escape.
      if (At >= Quoted.size()) Fail("a string that is not closed");
      const char E = Quoted[At++];
      switch (E) {
        case 'n':
          Out += '\n';
          break;
        case 't':
          Out += '\t';
          break;
        case 'r':
          Out += '\r';
          break;
        case 'a':
          Out += '\a';
          break;
        case 'b':
          Out += '\b';
          break;
        case 'f':
          Out += '\f';
          break;
        case 'v':
          Out += '\v';
          break;
        case '\\':
        case '"':
        case '\'':
        case '?':
          Out += E;
          break;
        case 'x': {
          int Value = 0;
          int Digits = 0;
          // Takes two digits at most: "\x414" is the byte 0x41 followed by the character 4.
          while (Digits < 2 && At < Quoted.size() && HexDigit(Quoted[At]) >= 0) {
            Value = Value * 16 + HexDigit(Quoted[At++]);
            ++Digits;
          }
          if (Digits == 0) Fail("\\x without a hexadecimal digit");
          if (Value == 0) Fail("a string holding a NUL byte");
          Out += static_cast<char>(Value);
          break;
        }
        default: {
          if (E < '0' || E > '7') Fail(std::string("an unknown escape \\") + E);
          int Value = E - '0';
          // Up to three octal digits: "\101" is 65, the letter A, while "\400" would be 256 and is
          // refused below.
          for (int Digits = 1; Digits < 3 && At < Quoted.size() && Quoted[At] >= '0' && Quoted[At] <= '7';
               ++Digits)
            Value = Value * 8 + (Quoted[At++] - '0');
          if (Value == 0 || Value > 255) Fail("an octal escape that is no byte, or NUL");
          Out += static_cast<char>(Value);
        }
      }
    }
    if (!Trimmed(Quoted.substr(At)).empty()) Fail("text after a string's closing quote");
    // Checked after the escapes are resolved, so "\xC3\xA9" passes as one character and "\xC3"
    // alone fails. Each quoted piece is checked by itself: a character may not be split between
    // two of them.
    if (!IsValidUtf8(Out)) Fail("a string that is not UTF-8");
    return Out;
  }

  // Ends the entry under way: one with a msgid needs its msgstr. Comments seen after it belong to the next.
  void Finish() {
    // With comments alone neither branch applies and they stay in Entry for the next msgid; at the
    // end of the text they are lost. Failures here name the line that closed the entry, not the
    // one where it began.
    if (HasId) {
      if (Entry.Strings.empty()) Fail("msgid without its msgstr");
      Entry.Obsolete = Obsolete;
      if (!Obsolete) {
        // Live entries must be unique; obsolete ones may repeat each other or a live one.
        if (!Seen.insert(EntryKey(Entry)).second) Fail("the same msgctxt and msgid twice");
        if (Entry.IsHeader()) HeaderLine = Line;
      }
      Catalogue.Entries.push_back(std::move(Entry));
      // The moved-from entry is replaced, so that no flag or comment leaks into the next.
      Entry = TPoEntry();
    } else if (Part != TPart::None) {
      Fail("msgctxt without msgid");
    }
    Part = TPart::None;
    // Both pointers lead into the entry just closed and would otherwise send later strings to the
    // wrong place.
    Target = nullptr;
    PreviousTarget = nullptr;
    HasId = false;
  }

  void CheckCharset() const {
    const std::string Type = Catalogue.HeaderField("Content-Type");
    const size_t At = Type.find("charset=");
    if (At == std::string::npos) return;
    // All that follows "charset=" on the header line counts as the name, apart from blanks around
    // it.
    std::string Charset(Trimmed(std::string_view(Type).substr(At + 8)));
    for (char& C : Charset) C = static_cast<char>(C >= 'a' && C <= 'z' ? C - 32 : C);
    // CHARSET is the placeholder gettext leaves in a template's header, so a template not yet
    // filled in can be read.
    if (Charset != "UTF-8" && Charset != "UTF8" && Charset != "CHARSET")
      throw TPoError(HeaderLine, std::to_string(HeaderLine) + ": the catalogue is in " + Charset +
                                     "; only UTF-8 catalogues are read");
  }

  // A view: the caller's text must outlive the reader.
  std::string_view Text;
  // Counted from 1; raised before each line is read.
  size_t Line = 0;
  // The line at which the header entry was closed, for the charset message.
  size_t HeaderLine = 0;
  TPoCatalogue Catalogue;
  TPoEntry Entry;
  TPart Part = TPart::None;
  // The string that continuation lines extend, inside Entry; null between entries.
  std::string* Target = nullptr;
  std::string* PreviousTarget = nullptr;
  bool HasId = false;
  // Whether the last keyword line carried "#~"; comments leave it as it is.
  bool Obsolete = false;
  // Keys of the live entries stored so far.
  std::set<std::string> Seen;
};

// Writes the escapes that ReadString resolves, so a string it accepted reads back the same.
void AppendEscaped(std::string& Out, std::string_view Text) {
  for (const char C : Text) {
    switch (C) {
      case '\\':
        Out += "\\\\";
        break;
      case '"':
        Out += "\\\"";
        break;
      case '\n':
        Out += "\\n";
        break;
      case '\t':
        Out += "\\t";
        break;
      case '\r':
        Out += "\\r";
        break;
      case '\a':
        Out += "\\a";
        break;
      case '\b':
        Out += "\\b";
        break;
      case '\f':
        Out += "\\f";
        break;
      case '\v':
        Out += "\\v";
        break;
      default:
        // The cast matters where char is signed: bytes of UTF-8 characters would be negative and
        // be taken for control characters.
        if (static_cast<unsigned char>(C) < 0x20 || C == 0x7f) {
          const auto Byte = static_cast<unsigned char>(C);
          Out += '\\';
          // Three digits in every case, so that a digit after the byte is not read as part of it:
          // 0x1b before a 7 becomes "\0337".
          Out += static_cast<char>('0' + (Byte >> 6));
          Out += static_cast<char>('0' + ((Byte >> 3) & 7));
          Out += static_cast<char>('0' + (Byte & 7));
        } else {
          Out += C;
        }
    }
  }
}

// `Keyword "text"`, or for a text with line breaks inside it `Keyword ""` and a string for each line.
void WriteString(std::string& Out, std::string_view Prefix, std::string_view Keyword, std::string_view Text) {
  const size_t Break = Text.find('\n');
  Out += Prefix;
  Out += Keyword;
  // A single break at the very end does not count as inside: "Yes\n" stays on the keyword's line.
  if (Break == std::string_view::npos || Break + 1 == Text.size()) {
    Out += " \"";
    AppendEscaped(Out, Text);
    Out += "\"\n";
    return;
  }
  Out += " \"\"\n";
  while (!Text.empty()) {
    // Includes the line feed, or takes the whole rest when none is left: find gives npos and the
    // min picks the last index. "a\nb" is cut into 2 bytes and 1.
    const size_t End = std::min(Text.find('\n'), Text.size() - 1) + 1;
    Out += Prefix;
    Out += '"';
    AppendEscaped(Out, Text.substr(0, End));
    Out += "\"\n";
    Text.remove_prefix(End);
  }
}

void WriteEntry(std::string& Out, const TPoEntry& Entry) {
  // A translator comment was kept with its own leading blank, so nothing is put after the "#";
  // extracted comments lost one blank in reading and get it back below.
  for (const std::string& Comment : Entry.TranslatorComments) Out += "#" + Comment + "\n";
  for (const std::string& Comment : Entry.ExtractedComments)
    Out += Comment.empty() ? std::string("#.\n") : "#. " + Comment + "\n";
  // References packed into lines of about 79 columns, as gettext's tools write them.
  std::string Line;
  for (const std::string& Reference : Entry.References) {
    // An empty line takes any reference, so one longer than 79 columns stands alone.
    if (!Line.empty() && Line.size() + 1 + Reference.size() > 79) {
      Out += Line + "\n";
      Line.clear();
    }
    Line += Line.empty() ? "#: " + Reference : " " + Reference;
  }
  if (!Line.empty()) Out += Line + "\n";
  if (!Entry.Flags.empty()) {
    Out += "#, ";
    for (size_t I = 0; I < Entry.Flags.size(); ++I) Out += (I > 0 ? ", " : "") + Entry.Flags[I];
    Out += '\n';
  }
  const std::string_view Prefix = Entry.Obsolete ? "#~ " : "";
  if (Entry.HasPrevious) {
    const std::string Previous = Entry.Obsolete ? "#~| " : "#| ";
    if (Entry.HasPreviousContext) WriteString(Out, Previous, "msgctxt", Entry.PreviousContext);
    WriteString(Out, Previous, "msgid", Entry.PreviousId);
  }
  if (Entry.HasContext) WriteString(Out, Prefix, "msgctxt", Entry.Context);
  WriteString(Out, Prefix, "msgid", Entry.Id);
  if (Entry.HasPlural) {
    WriteString(Out, Prefix, "msgid_plural", Entry.IdPlural);
    for (size_t I = 0; I < Entry.Strings.size(); ++I)
      WriteString(Out, Prefix, "msgstr[" + std::to_string(I) + "]", Entry.Strings[I]);
  } else {
    // An entry without strings still gets an empty msgstr, since the reader refuses a msgid
    // without one.
    WriteString(Out, Prefix, "msgstr", Entry.Strings.empty() ? std::string() : Entry.Strings[0]);
  }
}

// The text as pairs of code points, sorted, for a similarity that costs the texts' lengths.
std::vector<uint64_t> Pairs(std::string_view Text) {
  std::vector<char32_t> Codes;
  while (!Text.empty()) {
    char32_t Code = 0;
    // At least one byte is taken, so bytes that do not decode cannot stall the loop.
    const size_t Length = std::max<size_t>(DecodeUtf8(Text, Code), 1);
    Codes.push_back(Code);
    Text.remove_prefix(Length);
  }
  std::vector<uint64_t> Out;
  // The first code point fills the high 32 bits and the second the low ones: "abc" gives ab and
  // bc.
  for (size_t I = 0; I + 1 < Codes.size(); ++I) Out.push_back(uint64_t{Codes[I]} << 32 | Codes[I + 1]);
  // A text of one character has no pair, so the character itself stands in; an empty text gives an
  // empty list.
  if (Codes.size() == 1) Out.push_back(Codes[0]);
  // Similarity walks both lists in step and needs them sorted.
  std::sort(Out.begin(), Out.end());
  return Out;
}

// The share of pairs two texts have in common (the Dice coefficient), from 0 to 1.
double Similarity(const std::vector<uint64_t>& A, const std::vector<uint64_t>& B) {
  if (A.empty() || B.empty()) return 0;
  size_t Common = 0;
  // Equal pairs advance both lists, so a repeated pair counts as often as both texts have it.
  for (size_t I = 0, J = 0; I < A.size() && J < B.size();) {
    if (A[I] == B[J]) {
      ++Common;
      ++I;
      ++J;
    } else if (A[I] < B[J]) {
      ++I;
    } else {
      ++J;
    }
  }
  // "abcd" and "abce" share ab and bc of three pairs each: 2 * 2 / 6 is about 0.67, above the
  // fuzzy threshold.
  return 2.0 * static_cast<double>(Common) / static_cast<double>(A.size() + B.size());
}

// An old translation is offered for a changed text from this similarity on (msgmerge's own threshold).
constexpr double FuzzyThreshold = 0.6;
// The pairs the fuzzy search compares in all, whatever the catalogues hold.
constexpr size_t FuzzyBudget = 50'000'000;

}  // namespace

bool TPoEntry::Fuzzy() const { return std::find(Flags.begin(), Flags.end(), "fuzzy") != Flags.end(); }

// Removes the flag before adding it, so setting it twice leaves one.
void TPoEntry::SetFuzzy(bool On) {
  Flags.erase(std::remove(Flags.begin(), Flags.end(), "fuzzy"), Flags.end());
  if (On) Flags.insert(Flags.begin(), "fuzzy");
}

const std::string& TPoEntry::Translation() const {
  // Static, so that the reference returned for an entry without strings stays valid.
  static const std::string None;
  return Strings.empty() ? None : Strings[0];
}

// Points into Entries, so it holds only until that list changes.
const TPoEntry* TPoCatalogue::Header() const {
  for (const TPoEntry& Entry : Entries)
    if (Entry.IsHeader()) return &Entry;
  return nullptr;
}

std::string TPoCatalogue::HeaderField(std::string_view Name) const {
  const TPoEntry* Entry = Header();
  if (Entry == nullptr) return {};
  std::string_view Rest = Entry->Translation();
  while (!Rest.empty()) {
    const size_t End = std::min(Rest.find('\n'), Rest.size());
    const std::string_view Line = Rest.substr(0, End);
    // Cut at the first colon, so a value may contain more of them. A missing field and an empty
    // one both give an empty string.
    const size_t Colon = Line.find(':');
    if (Colon != std::string_view::npos && Trimmed(Line.substr(0, Colon)) == Name)
      return std::string(Trimmed(Line.substr(Colon + 1)));
    Rest.remove_prefix(std::min(End + 1, Rest.size()));
  }
  return {};
}

TPoCatalogue ReadPo(std::string_view Text) {
  if (Text.size() > PoFileLimit) throw TPoError(0, "the catalogue is larger than 32 MiB");
  // A byte order mark left in place would hide the first line's keyword or "#" and make the reader
  // refuse it.
  if (StartsWith(Text, "\xEF\xBB\xBF")) Text.remove_prefix(3);
  return TPoReader(Text).Read();
}

TPoCatalogue ReadPoFile(const std::filesystem::path& Path) {
  std::string Bytes;
  const TFileRead Read = ReadBoundedFile(Path, Bytes, PoFileLimit, false);
  const std::string Name = Path.string();
  switch (Read.State) {
    case TFileRead::Read:
      break;
    case TFileRead::Missing:
      throw TPoError(0, Name + ": no such file");
    case TFileRead::NotRegular:
      throw TPoError(0, Name + ": not a regular file");
    case TFileRead::TooLarge:
      throw TPoError(0, Name + ": larger than 32 MiB, more than a game's texts");
    default:
      throw TPoError(0, Name + ": cannot be read: " + std::strerror(Read.Error));
  }
  try {
    // The reader's message begins with its line number, so with the name in front it becomes
    // "NAME:12: msgid without its msgstr".
    return ReadPo(Bytes);
  } catch (const TPoError& Fault) {
    throw TPoError(Fault.Line, Name + ":" + Fault.what());
  }
}

std::string WritePo(const TPoCatalogue& Catalogue) {
  std::string Out;
  for (const TPoEntry& Entry : Catalogue.Entries) {
    if (!Out.empty()) Out += '\n';
    WriteEntry(Out, Entry);
  }
  return Out;
}

// The result holds the header, then the template's entries in the template's order, then the
// obsolete ones. Neither argument is changed.
TPoCatalogue MergePo(const TPoCatalogue& Old, const TPoCatalogue& Template) {
  // The old entries by context and text, the live ones before the obsolete.
  std::map<std::string, size_t> OldByKey;
  for (size_t I = 0; I < Old.Entries.size(); ++I) {
    const TPoEntry& Entry = Old.Entries[I];
    if (Entry.IsHeader()) continue;
    const auto [At, New] = OldByKey.emplace(EntryKey(Entry), I);
    // emplace keeps the first entry of a key; a live one then takes the place of an obsolete one.
    // An obsolete entry left in the map can come back to life when the template has its text
    // again.
    if (!New && Old.Entries[At->second].Obsolete && !Entry.Obsolete) At->second = I;
  }
  // Set once an old entry has given its translation, so none is given twice.
  std::vector<bool> Used(Old.Entries.size(), false);
  TPoCatalogue Merged;
  if (const TPoEntry* Header = Old.Header() != nullptr ? Old.Header() : Template.Header())
    Merged.Entries.push_back(*Header);

  // First the texts that stayed; then the changed ones look for their nearest old text among the rest.
  std::vector<size_t> Changed;
  for (const TPoEntry& New : Template.Entries) {
    if (New.IsHeader() || New.Obsolete) continue;
    // Text, plural, references and extracted comments come from the template; what the translator
    // wrote is then laid over them.
    TPoEntry Entry = New;
    Entry.Obsolete = false;
    const auto Found = OldByKey.find(EntryKey(New));
    if (Found != OldByKey.end() && !Used[Found->second]) {
      const TPoEntry& Kept = Old.Entries[Found->second];
      Used[Found->second] = true;
      Entry.Strings = Kept.Strings;
      Entry.TranslatorComments = Kept.TranslatorComments;
      Entry.Flags = Kept.Flags;
      // The previous text is kept only while the entry is still fuzzy.
      Entry.HasPrevious = Kept.Fuzzy() && Kept.HasPrevious;
      Entry.HasPreviousContext = Entry.HasPrevious && Kept.HasPreviousContext;
      Entry.PreviousContext = Entry.HasPreviousContext ? Kept.PreviousContext : std::string();
      Entry.PreviousId = Entry.HasPrevious ? Kept.PreviousId : std::string();
      // Fits the number of forms to the new text: a plural gets at least two and keeps a third if
      // it has one, a singular keeps the first.
      if (Entry.HasPlural && Entry.Strings.size() < 2) Entry.Strings.resize(2);
      if (!Entry.HasPlural && Entry.Strings.size() > 1) Entry.Strings.resize(1);
    } else {
      // The index the entry gets by the push_back below; a pointer would not survive the list's
      // growth.
      Changed.push_back(Merged.Entries.size());
      Entry.Strings.assign(Entry.HasPlural ? 2 : 1, std::string());
    }
    Merged.Entries.push_back(std::move(Entry));
  }

  // Computed once for each old entry. An empty list marks an entry as no candidate: used, a
  // header, untranslated or without text.
  std::vector<std::vector<uint64_t>> OldPairs(Old.Entries.size());
  for (size_t I = 0; I < Old.Entries.size(); ++I)
    if (!Used[I] && !Old.Entries[I].IsHeader() && !Old.Entries[I].Translation().empty())
      OldPairs[I] = Pairs(Old.Entries[I].Id);
  size_t Spent = 0;
  for (const size_t Index : Changed) {
    TPoEntry& Entry = Merged.Entries[Index];
    const std::vector<uint64_t> NewPairs = Pairs(Entry.Id);
    double Best = FuzzyThreshold;
    // One past the last index stands for no match.
    size_t Chosen = Old.Entries.size();
    // The budget is tested before each comparison, so the last one may exceed it. Once it is
    // spent, the best match found so far still counts, and later texts stay untranslated.
    for (size_t I = 0; I < Old.Entries.size() && Spent < FuzzyBudget; ++I) {
      const TPoEntry& Candidate = Old.Entries[I];
      // Used is tested again because an earlier changed text may have taken this entry since the
      // pairs were built.
      if (Used[I] || OldPairs[I].empty() || Candidate.HasContext != Entry.HasContext ||
          Candidate.Context != Entry.Context)
        continue;
      Spent += OldPairs[I].size() + NewPairs.size();
      const double Score = Similarity(NewPairs, OldPairs[I]);
      if (Score >= Best) {
        // A score equal to the threshold is enough for the first match; later ties do not replace
        // it, so the earliest old entry wins.
        if (Score > Best || Chosen == Old.Entries.size()) Chosen = I;
        Best = Score;
      }
    }
    if (Chosen == Old.Entries.size()) continue;
    const TPoEntry& Source = Old.Entries[Chosen];
    Used[Chosen] = true;
    Entry.Strings = Source.Strings;
    Entry.Strings.resize(Entry.HasPlural ? std::max<size_t>(Entry.Strings.size(), 2) : 1);
    Entry.TranslatorComments = Source.TranslatorComments;
    Entry.SetFuzzy(true);
    Entry.HasPrevious = true;
    Entry.HasPreviousContext = false;  // always the entry's own: only its context is searched
    Entry.PreviousId = Source.Id;
  }

  // What the template no longer has stays as obsolete when someone translated it.
  for (size_t I = 0; I < Old.Entries.size(); ++I) {
    const TPoEntry& Entry = Old.Entries[I];
    // Unused entries without a translation are dropped here.
    if (Used[I] || Entry.IsHeader() || Entry.Translation().empty()) continue;
    TPoEntry Gone = Entry;
    Gone.Obsolete = true;
    // Both describe places in the template's sources, where the text no longer occurs.
    Gone.References.clear();
    Gone.ExtractedComments.clear();
    Merged.Entries.push_back(std::move(Gone));
  }
  return Merged;
}

// Walks the template, so entries found only in Catalogue count nowhere and the three numbers add
// up to the template's live texts.
TPoStats CountTranslated(const TPoCatalogue& Catalogue, const TPoCatalogue& Template) {
  std::map<std::string, const TPoEntry*> Live;
  for (const TPoEntry& Entry : Catalogue.Entries)
    if (!Entry.Obsolete && !Entry.IsHeader()) Live.emplace(EntryKey(Entry), &Entry);
  TPoStats Stats;
  for (const TPoEntry& Entry : Template.Entries) {
    if (Entry.IsHeader() || Entry.Obsolete) continue;
    const auto Found = Live.find(EntryKey(Entry));
    // Tested before the fuzzy flag: a fuzzy entry with an empty first string counts as
    // untranslated.
    if (Found == Live.end() || Found->second->Translation().empty())
      ++Stats.Untranslated;
    else if (Found->second->Fuzzy())
      ++Stats.Fuzzy;
    else
      ++Stats.Translated;
  }
  return Stats;
}

TTranslationTable::TTranslationTable(const TPoCatalogue& Catalogue) {
  for (const TPoEntry& Entry : Catalogue.Entries)
    if (!Entry.Obsolete && !Entry.IsHeader() && Entry.Translated())
      Texts.emplace(EntryKey(Entry), Entry.Translation());
}

const std::string* TTranslationTable::Find(std::string_view Context, std::string_view Id) const {
  // Key builds the form with a context, so an empty Context finds an entry whose msgctxt is empty,
  // not one that has none. The pointer returned leads into the table.
  const auto Found = Texts.find(Key(Context, Id));
  return Found == Texts.end() ? nullptr : &Found->second;
}
