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
};

// What the step did to one file.
struct TScriptTextReport {
  bool LineFeeds = false;      // no carriage return at all: every line feed became CR LF
  bool Utf8 = false;           // converted from UTF-8 to CP949
  bool ByteOrderMark = false;  // a UTF-8 byte-order mark was dropped
  std::vector<TUnconvertible> Unconvertible;

  bool Changed() const { return LineFeeds || Utf8; }
  // One sentence on what was done, for a note: empty when nothing was.
  std::string Summary() const;
  // The shell command that rewrites FileName in the form the player reads without any conversion.
  std::string CanonicalCommand(const std::string& FileName) const;
  // "FILE:LINE: the character ... has no CP949 form" for the first unconvertible character, with the
  // count of further ones; empty when every character converted.
  std::string UnconvertibleMessage(const std::string& FileName) const;
};

// Converts Data in place. A text with line feeds and no carriage return gets CR LF breaks; a text that
// starts with a UTF-8 byte-order mark, or that is valid UTF-8 and holds a byte of 128 or more, is converted
// to CP949. Any other text, every script written as CP949 with CR LF among them, is left exactly as it is.
// Line numbers stay as they were in the file.
TScriptTextReport MakeScriptText(std::string& Data);
