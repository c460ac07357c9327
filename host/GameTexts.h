// A game's texts as its translations name them: the context of each kind and the text as its msgid.
#pragma once

#include <string>
#include <string_view>

// The msgctxt of each kind of text a reader meets, so that a name and a page alike are told apart.
namespace TextContext {
inline constexpr std::string_view Name = "name";      // "add name": a speaker
inline constexpr std::string_view Page = "page";      // a dialog page: the texts of its "add dialog" lines
inline constexpr std::string_view Printed = "print";  // one "print"
}  // namespace TextContext

// The msgid of a name or a printed text (CP949): the text decoded to UTF-8, without the blanks and control
// bytes at its ends (as the reader's aids pass it on).
std::string TextId(std::string_view Cp949Text);
// The msgid of a dialog page (the dialog text as "add dialog" joins it, CP949): the pieces decoded to UTF-8
// with the blank between them, without the one the first piece brings (nor any at the text's ends).
std::string PageId(std::string_view Cp949DialogText);
