// A game's texts as msgids: decoded from CP949 as the page shows them.
#include "host/GameTexts.h"

#include "text/Cp949.h"

namespace {

std::string_view Trimmed(std::string_view Text) {
  while (!Text.empty() && (Text.front() == ' ' || Text.front() == '\t')) Text.remove_prefix(1);
  while (!Text.empty() && (Text.back() == ' ' || Text.back() == '\t')) Text.remove_suffix(1);
  return Text;
}

}  // namespace

std::string TextId(std::string_view Cp949Text) { return Cp949ToUtf8(Trimmed(Cp949Text)); }

std::string PageId(std::string_view Cp949DialogText) { return TextId(Cp949DialogText); }
