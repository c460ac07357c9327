// The rules of `vektool check`: what it looks for in a loaded engine's tables and the script's file.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/vektool/AuthorWords.h"

class TVEK;

struct TFinding {
  int32_t Line = 0;
  std::string Kind;
  std::string Message;  // UTF-8, English
  std::string Hint;     // UTF-8, English; empty when there is none
  int32_t Column = 0;   // in characters from 1, for the findings that point into the line; 0 otherwise
  // For the findings about a file found under another spelling of its name: the file's path from the
  // game's folder, as the file system spells it, and how it was found ("letter-case", "nfd", "cp437",
  // "latin1"); empty otherwise.
  std::string Found{};
  std::string Form{};
  bool EndsRun = false;  // an error whatever its kind: this line, as written, ends the player's run
  // Message and Hint in the author's language; empty where they are the English ones.
  std::string LocalMessage{};
  std::string LocalHint{};
  // For the loader's findings: the message as --json has always given it (the engine's own words, with
  // the count); empty where it is Message.
  std::string JsonMessage{};

  const std::string& MessageForAuthor() const { return LocalMessage.empty() ? Message : LocalMessage; }
  const std::string& HintForAuthor() const { return LocalHint.empty() ? Hint : LocalHint; }
};

// A finding of Kind at Line, its message and hint in English and in the author's language.
TFinding MakeFinding(int32_t Line, std::string_view Kind, const TSaid& Message, const TSaid& Hint = {});

// The loader's messages, gathered while the script loads and merged as they come: a message about a
// full table once for all the lines it came for, any other message once for each distinct detail. Each
// is kept where it first came (the file line being read, 0 when past the last line), with its count, so
// that what is kept grows with what is reported, not with the script.
class TLoaderMessages {
 public:
  struct TEntry {
    int32_t Line = 0;
    std::string Message;
    std::string Detail;  // the first one's, for a merged message about a full table
    int64_t Count = 0;
  };

  void Add(int32_t Line, const std::string& Message, const std::string& Detail);
  const std::vector<TEntry>& Entries() const { return Merged; }
  // The file lines of the "for" lines that the loader reported.
  const std::set<int32_t>& ReportedLoops() const { return Loops; }

 private:
  std::vector<TEntry> Merged;
  std::map<std::pair<std::string, std::string>, size_t> Places;  // (message, detail or "") -> entry
  std::set<int32_t> Loops;
};

// A script text as a message shows it: decoded, with control bytes written as escapes so that a
// finding stays on one line.
std::string Shown(std::string_view Cp949);
// The same in double quotes.
std::string Quoted(std::string_view Cp949);

// The statements in the brackets of a value text, in the order in which the engine runs them.
std::vector<std::string_view> BracketStatements(std::string_view Text);

// Everything found in the script loaded into Engine from the file whose text (cut at its end-of-input
// byte) is FileText, sorted by line (stable: within a line in the order of discovery).
std::vector<TFinding> CheckScript(const TVEK& Engine, std::string_view FileText,
                                  const TLoaderMessages& Messages);
