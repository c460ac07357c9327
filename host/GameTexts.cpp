// A game's texts as msgids: decoded from CP949 as the page shows them.
#include "host/GameTexts.h"

#include "text/Cp949.h"

std::string TextId(std::string_view Cp949Text) { return Cp949ToUtf8(Cp949Text); }

std::string PageId(std::string_view Cp949DialogText) {
  if (!Cp949DialogText.empty() && Cp949DialogText.front() == ' ') Cp949DialogText.remove_prefix(1);
  return Cp949ToUtf8(Cp949DialogText);
}
