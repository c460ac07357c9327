// Conversion between the scripts' CP949 bytes and UTF-8.
#pragma once

#include <string>
#include <string_view>

// CP949 to UTF-8. A byte that does not begin a valid character becomes U+FFFD and the conversion goes
// on with the next byte, so no text is ever cut short.
std::string Cp949ToUtf8(std::string_view Text);

// UTF-8 to CP949; false when the text is not valid UTF-8 or holds a character CP949 lacks.
bool Utf8ToCp949(std::string_view Text, std::string& Out);

// UTF-8 for drawing as CP949 (the player's own words on its screens): a character CP949 lacks, or a byte
// that does not begin one in UTF-8, becomes "?"; nothing else is lost.
std::string Utf8ToCp949Shown(std::string_view Text);

// The same through a table gathered from the decoder, where the C library cannot write CP949.
bool Utf8ToCp949ByTable(std::string_view Text, std::string& Out);

// True when Lead and Trail form a character in CP949's layout: lead bytes 0x81-0xFE; trail bytes 0xA1-0xFE
// (the national standard's rows, leads 0xA1-0xFE, and the extension's leads 0x81-0xA0), and for the
// extension's added syllables also 0x41-0x5A, 0x61-0x7A and 0x81-0xA0 (leads 0x81-0xC5; lead 0xC6 up to
// 0x52 only). Positions the layout leaves unassigned count as characters too: what matters is the form.
bool IsCp949Pair(unsigned char Lead, unsigned char Trail);

// True when every byte of 128 or more in Text is the lead of an IsCp949Pair whose trail follows.
bool IsCp949Text(std::string_view Text);
