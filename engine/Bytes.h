// Byte comparisons for the short texts of statements and names. They are plain loops: the library
// comparisons become calls, which cost more than the few bytes compared.
#pragma once

#include <cstddef>
#include <string_view>

// Whether A and B hold the same bytes.
inline bool SameBytes(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (A[I] != B[I]) return false;
  return true;
}

// Whether Text begins with Prefix.
inline bool BeginsWith(std::string_view Text, std::string_view Prefix) {
  return Text.size() >= Prefix.size() && SameBytes(Text.substr(0, Prefix.size()), Prefix);
}
