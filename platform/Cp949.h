// Conversion between the scripts' CP949 bytes and UTF-8.
#pragma once

#include <string>
#include <string_view>

// CP949 to UTF-8. A byte that does not begin a valid character becomes U+FFFD and the conversion goes
// on with the next byte, so no text is ever cut short.
std::string Cp949ToUtf8(std::string_view Text);

// UTF-8 to CP949; false when the text is not valid UTF-8 or holds a character CP949 lacks.
bool Utf8ToCp949(std::string_view Text, std::string& Out);

// The same through a table gathered from the decoder, where the C library cannot write CP949.
bool Utf8ToCp949ByTable(std::string_view Text, std::string& Out);
