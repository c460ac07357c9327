// A fresh temporary folder for the running test, named after the process and the test so parallel runs
// never share one, and the bytes of a file the test wrote or had written.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

inline std::filesystem::path MakeTestFolder(const std::string& Prefix) {
  const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string Name = Prefix + std::to_string(getpid()) + "-" + Info->test_suite_name() + "-" + Info->name();
  // Parameterised tests have a "/" in their names.
  for (char& Ch : Name)
    if (Ch == '/') Ch = '_';
  const std::filesystem::path Folder = std::filesystem::temp_directory_path() / Name;
  std::filesystem::create_directories(Folder);
  return Folder;
}

// The whole file; empty when it cannot be read.
inline std::string ReadAll(const std::filesystem::path& File) {
  std::ifstream In(File, std::ios::binary);
  return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}
