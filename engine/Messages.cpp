// The engine's messages in English.
#include "engine/Messages.h"

#include <string>
#include <string_view>

const TEnglishMessage* FindEnglishMessage(std::string_view Message) {
  // The first matching row wins; a Prefix row compares only the start, because the limit is
  // appended to its message.
  for (const TEnglishMessage& Each : EnglishMessages)
    if (Each.Prefix ? Message.starts_with(Each.Korean) : Message == Each.Korean) return &Each;
  return nullptr;
}

std::string_view MessageDetail(const TEnglishMessage& Each, std::string_view Message,
                               std::string_view Detail) {
  std::string_view Inserted = Detail;
  // Message must begin with the row's Korean text, as FindEnglishMessage ensures; the result is a
  // view into the caller's bytes.
  if (Each.Prefix) Inserted = Message.substr(std::string_view(Each.Korean).size());
  // "MAX_LABEL = 100 end:" leaves "end:"; an empty DetailPrefix removes nothing.
  if (Inserted.starts_with(Each.DetailPrefix))
    Inserted.remove_prefix(std::string_view(Each.DetailPrefix).size());
  return Inserted;
}

std::string EnglishMessage(std::string_view Message, std::string_view Detail) {
  if (const TEnglishMessage* Found = FindEnglishMessage(Message)) {
    const TEnglishMessage& Each = *Found;
    const std::string_view Inserted = MessageDetail(Each, Message, Detail);
    std::string English(Each.English);
    // A row without %s drops the detail.
    if (const size_t At = English.find("%s"); At != std::string::npos) English.replace(At, 2, Inserted);
    return English;
  }
  std::string Text(Message);
  if (!Detail.empty()) Text.append(": ").append(Detail);
  return Text;
}
