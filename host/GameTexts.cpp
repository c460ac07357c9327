// A game's texts as msgids: decoded from CP949 as the page shows them.
#include "host/GameTexts.h"

#include "engine/Syntax.h"
#include "text/Cp949.h"

std::string TextId(std::string_view Cp949Text) { return Cp949ToUtf8(Trim(Cp949Text)); }

std::string PageId(std::string_view Cp949DialogText) { return TextId(Cp949DialogText); }
