// The engine's fixed messages, held as the CP949 bytes that scripts and tools see.
#pragma once

#include <string>
#include <string_view>

#include "base/Words.h"

// "라벨을 찾을 수 없습니다." (the label cannot be found)
inline constexpr char MsgLabelNotFound[] =
    "\xB6\xF3\xBA\xA7\xC0\xBB \xC3\xA3\xC0\xBB \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.";
// "명령을 찾을 수 없습니다." (the command cannot be found)
inline constexpr char MsgCommandNotFound[] =
    "\xB8\xED\xB7\xC9\xC0\xBB \xC3\xA3\xC0\xBB \xBC\xF6 \xBE\xF8\xBD\xC0\xB4\xCF\xB4\xD9.";
// "스크립트 라인 초과입니다. MAX_SCRIPT = " (too many lines); the limit follows in decimal
inline constexpr char MsgTooManyLines[] =
    "\xBD\xBA\xC5\xA9\xB8\xB3\xC6\xAE \xB6\xF3\xC0\xCE \xC3\xCA\xB0\xFA\xC0\xD4\xB4\xCF\xB4\xD9. MAX_SCRIPT "
    "= ";
// "사람이 너무 많습니다" (too many persons), detail "MAX_PERSON = 100"
inline constexpr char MsgTooManyPersons[] =
    "\xBB\xE7\xB6\xF7\xC0\xCC \xB3\xCA\xB9\xAB \xB8\xB9\xBD\xC0\xB4\xCF\xB4\xD9";
inline constexpr char MsgMaxPersonDetail[] = "MAX_PERSON = 100";
// "for 구문 에러입니다. Source" (a for statement error)
inline constexpr char MsgForSyntax[] =
    "for \xB1\xB8\xB9\xAE \xBF\xA1\xB7\xAF\xC0\xD4\xB4\xCF\xB4\xD9. Source";
// "#define 개수 초과입니다" (too many definitions)
inline constexpr char MsgTooManyDefines[] =
    "#define \xB0\xB3\xBC\xF6 \xC3\xCA\xB0\xFA\xC0\xD4\xB4\xCF\xB4\xD9";
// "#macro 개수 초과입니다" (too many macros)
inline constexpr char MsgTooManyMacros[] = "#macro \xB0\xB3\xBC\xF6 \xC3\xCA\xB0\xFA\xC0\xD4\xB4\xCF\xB4\xD9";
// "라벨이 너무 많습니다" (too many labels), detail "MAX_LABEL = 100" followed by the label's name
inline constexpr char MsgTooManyLabels[] =
    "\xB6\xF3\xBA\xA7\xC0\xCC \xB3\xCA\xB9\xAB \xB8\xB9\xBD\xC0\xB4\xCF\xB4\xD9";
inline constexpr char MsgMaxLabelDetail[] = "MAX_LABEL = 100";

// The same messages in English, for the player's standard error and the tools: each says what became of
// the line (and the catalogues' ids of their translations, po/). Korean is the message as the engine passes
// it; where English has %s goes the detail without DetailPrefix, or for a Prefix message (followed by its
// limit) the limit.
struct TEnglishMessage {
  const char* Korean;
  const char* English;
  bool Prefix = false;
  const char* DetailPrefix = "";
  bool TableFull = false;  // said for every line beyond a full table, each with a detail of its own
};
inline constexpr TEnglishMessage EnglishMessages[] = {
    {MsgLabelNotFound, TrLater("no label \"%s\": the jump does nothing")},
    {MsgCommandNotFound, TrLater("unknown command \"%s\": the line does nothing")},
    {MsgTooManyLines,
     TrLater("too many lines: the player keeps %s (counted loops' lines included); the rest is dropped"),
     true, "", true},
    {MsgTooManyPersons, TrLater("too many person sections: the player keeps 100; this one gets no entry"),
     false, "", true},
    {MsgForSyntax,
     TrLater("bad counted loop \"%s\": a \"for\" line is \"for NAME = FIRST to LAST\", \"step STEP\" "
             "optional")},
    {MsgTooManyDefines, TrLater("too many definitions: the player keeps 100; this one is dropped"), false, "",
     true},
    {MsgTooManyMacros, TrLater("too many macro declarations: the player keeps 100; this one is dropped"),
     false, "", true},
    {MsgTooManyLabels, TrLater("too many labels: the player keeps 100; \"%s\" is dropped"), false,
     "MAX_LABEL = 100 ", true},
};

// What goes in the place of %s in Row's English for Message and its detail (CP949, as the detail is).
std::string_view MessageDetail(const TEnglishMessage& Row, std::string_view Message, std::string_view Detail);

// The English form of an engine message and its detail, the detail's bytes kept as they are (so the result
// is CP949 as the detail is); an unknown message comes back as it is, with its detail after ": ".
std::string EnglishMessage(std::string_view Message, std::string_view Detail);
// The row of Message in EnglishMessages, or nullptr.
const TEnglishMessage* FindEnglishMessage(std::string_view Message);
