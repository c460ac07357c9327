// The engine's messages in English: every Korean message has its form, with the detail where it belongs.
#include <gtest/gtest.h>

#include <string>

#include "engine/Messages.h"

namespace {

TEST(MessagesTest, EveryMessageHasAnEnglishFormWithItsDetail) {
  struct TCase {
    std::string Message;
    std::string Detail;
    std::string English;
  };
  const TCase Cases[] = {
      {MsgLabelNotFound, "sub absent", "no label \"sub absent\": the jump does nothing"},
      {MsgCommandNotFound, "prnt", "unknown command \"prnt\": the line does nothing"},
      {std::string(MsgTooManyLines) + "10000", "",
       "too many lines: the player keeps 10000 (counted loops' lines included); the rest is dropped"},
      {MsgTooManyPersons, MsgMaxPersonDetail,
       "too many person sections: the player keeps 100; this one gets no entry"},
      {MsgForSyntax, "for i=1 to 3",
       "bad counted loop \"for i=1 to 3\": a \"for\" line is \"for NAME = FIRST to LAST\", \"step STEP\" "
       "optional"},
      {MsgTooManyDefines, "", "too many definitions: the player keeps 100; this one is dropped"},
      {MsgTooManyMacros, "", "too many macro declarations: the player keeps 100; this one is dropped"},
      {MsgTooManyLabels, std::string(MsgMaxLabelDetail) + " FOR_JUMP_7:",
       "too many labels: the player keeps 100; \"FOR_JUMP_7:\" is dropped"},
      // A detail in CP949 keeps its bytes; a message the table does not know comes back as it is.
      {MsgCommandNotFound, "\xBE\xF8\xB4\xC2", "unknown command \"\xBE\xF8\xB4\xC2\": the line does nothing"},
      {"other", "detail", "other: detail"},
      {"other", "", "other"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(EnglishMessage(Case.Message, Case.Detail), Case.English);
  // Only the messages said for every line beyond a full table are merged into one.
  for (const TEnglishMessage& Each : EnglishMessages)
    EXPECT_EQ(Each.TableFull, std::string(Each.English).starts_with("too many")) << Each.English;
}

}  // namespace
