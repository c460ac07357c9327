// The manual pages held to the programs' own help: every command vektool lists and every option that vek
// or a vektool command takes in its usage stands in the page's SYNOPSIS, so the pages cannot fall behind;
// and the Korean help's option lines read as sentences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::filesystem::path Source = std::filesystem::path(VEK_FIXTURES).parent_path().parent_path();

std::string Output(const std::string& Command) {
  std::unique_ptr<FILE, int (*)(FILE*)> Pipe(popen((Command + " 2>&1").c_str(), "r"), pclose);
  std::string Output;
  if (!Pipe) return Output;
  char Buffer[4096];
  for (size_t Read; (Read = fread(Buffer, 1, sizeof Buffer, Pipe.get())) > 0;) Output.append(Buffer, Read);
  return Output;
}

std::vector<std::string> Lines(const std::string& Text) {
  std::vector<std::string> Result;
  std::istringstream In(Text);
  for (std::string Line; std::getline(In, Line);) Result.push_back(Line);
  return Result;
}

std::set<std::string> Options(const std::string& Text) {
  static const std::regex Option("--[a-z][a-z-]*");
  std::set<std::string> Found;
  for (std::sregex_iterator It(Text.begin(), Text.end(), Option), End; It != End; ++It)
    if (It->str() != "--help" && It->str() != "--version") Found.insert(It->str());
  return Found;
}

// The SYNOPSIS of a manual page as plain text, one entry (the lines up to a .br) each, its "\-" read as "-".
std::vector<std::string> Synopsis(const std::string& Page) {
  std::ifstream In(Source / "docs" / Page);
  std::vector<std::string> Entries(1);
  bool Inside = false;
  for (std::string Line; std::getline(In, Line);) {
    if (Line.starts_with(".SH")) {
      Inside = Line == ".SH SYNOPSIS";
      continue;
    }
    if (!Inside) continue;
    if (Line == ".br") {
      Entries.emplace_back();
      continue;
    }
    for (size_t At; (At = Line.find("\\-")) != std::string::npos;) Line.replace(At, 2, "-");
    Entries.back() += Line + "\n";
  }
  return Entries;
}

TEST(Manual, VekSynopsisNamesEveryOptionOfItsHelp) {
  const std::string Help = Output("'" VEK_PLAYER "' --help");
  const std::string Usage = Help.substr(0, Help.find("\nKeys:"));
  std::string Manual;
  for (const std::string& Entry : Synopsis("vek.6")) Manual += Entry;
  ASSERT_FALSE(Options(Usage).empty()) << Help;
  for (const std::string& Option : Options(Usage))
    EXPECT_NE(Manual.find(Option), std::string::npos) << Option << " is missing from docs/vek.6's SYNOPSIS";
}

TEST(Manual, VektoolSynopsisNamesEveryCommandAndItsOptions) {
  std::vector<std::string> Commands;
  bool Inside = false;
  for (const std::string& Line : Lines(Output("'" VEK_VEKTOOL "' --help"))) {
    if (Line == "Commands:")
      Inside = true;
    else if (Inside && Line.empty())
      break;
    else if (Inside && Line.starts_with("  "))
      Commands.push_back(Line.substr(2, Line.find(' ', 2) - 2));
  }
  ASSERT_GT(Commands.size(), 5u);
  const std::vector<std::string> Entries = Synopsis("vektool.1");
  for (const std::string& Command : Commands) {
    std::string Manual;
    for (const std::string& Entry : Entries)
      if (Entry.starts_with(".B vektool " + Command + "\n")) Manual += Entry;
    EXPECT_FALSE(Manual.empty()) << "docs/vektool.1's SYNOPSIS has no line for vektool " << Command;
    // The usage lines: the help's first paragraph.
    const std::string Help = Output("'" VEK_VEKTOOL "' " + Command + " --help");
    for (const std::string& Option : Options(Help.substr(0, Help.find("\n\n"))))
      EXPECT_NE(Manual.find(Option), std::string::npos)
          << "vektool " << Command << " " << Option << " is missing from docs/vektool.1's SYNOPSIS";
  }
}

// Each line of vek's Korean help that starts with an option makes the option its sentence's topic
// ("--load 슬롯은 ... 시작합니다."), as a Korean reader expects; a bare "--lang LANG 게임의 ..." reads as a
// fragment.
TEST(Manual, KoreanHelpMakesEachOptionItsSentencesTopic) {
  const std::string Help = Output("LANG=ko_KR.UTF-8 LC_ALL= LC_MESSAGES= '" VEK_PLAYER "' --help");
  ASSERT_NE(Help.find("사용법"), std::string::npos) << Help;
  int Options = 0;
  for (const std::string& Line : Lines(Help.substr(0, Help.find("\n키:")))) {
    const std::string Said = Line.substr(std::min(Line.find_first_not_of(' '), Line.size()));
    if (!Said.starts_with("--")) continue;
    ++Options;
    const std::string Sentence = Said.substr(0, Said.find("다."));
    EXPECT_TRUE(Sentence.find("은 ") != std::string::npos || Sentence.find("는 ") != std::string::npos)
        << Line;
  }
  EXPECT_GT(Options, 5);
}

}  // namespace
