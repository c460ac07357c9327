// The step before loading: a script file's bytes made into the CP949 text with CR LF breaks the loader reads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A character of a UTF-8 script that CP949 has no form for; it is read as "?".
struct TUnconvertible {
  int32_t Line = 0;        // 1-based file line
  std::string Character;   // UTF-8; one byte of an invalid sequence is shown as that byte's escape
  uint32_t CodePoint = 0;  // 0 for an invalid byte

  // "the character "☔" (U+2614) has no CP949 form", or "the byte \xFF is not UTF-8".
  std::string Description() const;
};

// How many unconvertible characters a report keeps; the rest are only counted, so that a file of nothing
// else costs no more than its own size.
inline constexpr size_t MaxUnconvertibleKept = 10;

// What the step did to one file.
struct TScriptTextReport {
  bool LineFeeds = false;      // no carriage return at all: every line feed became CR LF
  bool Utf8 = false;           // converted from UTF-8 to CP949
  bool ByteOrderMark = false;  // a UTF-8 byte-order mark was dropped
  // Valid UTF-8 holding a byte of 128 or more, and valid CP949 as well: read as CP949, unconverted, as
  // scripts always were. Such a file could be either; no command may rewrite it.
  bool Ambiguous = false;
  std::vector<TUnconvertible> Unconvertible;  // the first MaxUnconvertibleKept, in file order
  size_t UnconvertibleCount = 0;              // all of them
  // The file lines (1-based, ascending, each once) that hold a line feed without a carriage return right
  // before it, in a file that has carriage returns: the loader reads such a line feed as a byte of the
  // line, so the text after it joins the line. Lines behind an end-of-input byte (26) are not read.
  std::vector<int32_t> LoneLineFeedLines;

  bool Changed() const { return LineFeeds || Utf8; }
  // One sentence on what was done, for a note: empty when nothing was.
  std::string Summary() const;
  // The shell command that rewrites FileName in the form the player reads without any conversion
  // ("vektool fix-encoding FILE"); empty when nothing was converted, when a character has no CP949 form
  // (the conversion would lose it), and for an Ambiguous file, which no command may change.
  std::string CanonicalCommand(const std::string& FileName) const;
  // "the character ... has no CP949 form" for the first unconvertible character (at the line
  // Unconvertible.front().Line), with the count of further ones; empty when every character converted.
  std::string UnconvertibleMessage() const;
  // The description of Unconvertible[Index], the last one kept with the count of those not kept, as a
  // list of them all gives it.
  std::string UnconvertibleListed(size_t Index) const;
  // "a line feed without a carriage return ..." for the first line holding one (LoneLineFeedLines.front()),
  // with the count of such lines; empty when there is none.
  std::string LoneLineFeedMessage() const;
};

// Converts Data in place. A text with line feeds and no carriage return gets CR LF breaks. A text that
// starts with a UTF-8 byte-order mark is converted from UTF-8 to CP949; so is a text that is valid UTF-8,
// holds a byte of 128 or more, and is not valid CP949 (IsCp949Text). Any other text is left exactly as it
// is: every script written as CP949 with CR LF, also one whose bytes happen to form UTF-8 too. Line
// numbers stay as they were in the file.
TScriptTextReport MakeScriptText(std::string& Data);

// Name as one shell word, for the commands printed in hints: as it is when it holds only letters, digits
// and "._/-", else in single quotes.
std::string ShellWord(const std::string& Name);
