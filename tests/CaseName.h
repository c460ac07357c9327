// Readable names for the cases of parameterised tests, so that ctest lists what each case is.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

// The case's number, then the letters and digits of Text with every other run as one "_", cut short: the
// number keeps the names unique, the text says which case it is.
inline std::string CaseName(size_t Index, std::string_view Text) {
  constexpr size_t MaxTextBytes = 24;
  std::string Name = std::to_string(Index) + '_';
  const size_t Limit = Name.size() + MaxTextBytes;
  for (char C : Text) {
    if (Name.size() >= Limit) break;
    if (std::isalnum(static_cast<unsigned char>(C)) != 0)
      Name += C;
    else if (Name.back() != '_')
      Name += '_';
  }
  if (Name.back() == '_') Name.pop_back();
  return Name;
}

// A name generator for INSTANTIATE_TEST_SUITE_P that names each case by the text member Field of its
// parameter.
template <auto Field>
struct TNameBy {
  template <typename TParam>
  std::string operator()(const ::testing::TestParamInfo<TParam>& Info) const {
    return CaseName(Info.index, std::string_view(Info.param.*Field));
  }
};
