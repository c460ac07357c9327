// The engine's fixed messages, held as the CP949 bytes that scripts and tools see.
#pragma once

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
