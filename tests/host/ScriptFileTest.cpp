// The player's text step: what it says on standard error about a script's text, and what ends the run.
#include <gtest/gtest.h>

#include <string>

#include "base/Faults.h"
#include "host/ScriptFile.h"

namespace {

// Runs the step on Data; what it wrote to standard error.
std::string Said(std::string& Data) {
  ::testing::internal::CaptureStderr();
  ReadScriptText("Main.Vek", Data);
  return ::testing::internal::GetCapturedStderr();
}

TEST(ScriptTextStep, ALoneLineFeedIsWarnedOfOnceAndTheTextKept) {
  const std::string Script = "variable x, y\r\nx = 5\ny = 7\n\r\nz\n\r\nw\n";
  std::string Data = Script;
  const std::string Text = Said(Data);
  EXPECT_EQ(Data, Script);
  EXPECT_EQ(Text,
            "Main.Vek:2: warning: a line feed without a carriage return is read as part of the line, which "
            "takes in the text after it (and 2 more lines with one); end every line with CR LF\n");
}

TEST(ScriptTextStep, AConversionIsNotedAtTheFileWithTheCommandThatMendsIt) {
  std::string Data = "a\n\xEA\xB0\x80\n";
  EXPECT_EQ(
      Said(Data),
      "Main.Vek:1: note: the file was read as UTF-8 with line feeds as line breaks: the player reads CP949 "
      "text with CR LF line breaks; to make it so: vektool fix-encoding Main.Vek\n");
}

TEST(ScriptTextStep, Cp949ThatIsAlsoUtf8IsReadSilentlyAsItIs) {
  const std::string Script = "add name(\"\xC3\xB9\xC2\xB0\")\r\n";  // 첫째 in CP949
  std::string Data = Script;
  EXPECT_EQ(Said(Data), "");
  EXPECT_EQ(Data, Script);
  // With line feeds alone the breaks are noted, and no command is offered for such a file.
  Data = "add name(\"\xC3\xB9\xC2\xB0\")\n";
  const std::string Text = Said(Data);
  EXPECT_EQ(Data, Script);
  EXPECT_NE(Text.find("read with line feeds as line breaks"), std::string::npos) << Text;
  EXPECT_EQ(Text.find("to make it so"), std::string::npos) << Text;
}

TEST(ScriptTextStep, BadBytesEndTheRunWithTheirCount) {
  std::string Data = "\xEF\xBB\xBF" + std::string(100000, '\xFF');
  try {
    ReadScriptText("Main.Vek", Data);
    FAIL() << "no fault";
  } catch (const TRunTimeFault& Fault) {
    EXPECT_EQ(std::string(Fault.what())
                  .rfind("Main.Vek:1: the byte \\xFF is not UTF-8 (and 99999 more characters "
                         "after it)",
                         0),
              0u)
        << Fault.what();
    // Standard error gets it in the form editors jump from.
    EXPECT_EQ(SaidFault(Fault, "vek").rfind("Main.Vek:1: error: the byte \\xFF is not UTF-8", 0), 0u)
        << SaidFault(Fault, "vek");
  }
}

}  // namespace
