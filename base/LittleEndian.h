// Numbers as little-endian bytes: the byte order of every file the player reads and writes, and of the
// file formats it reads from others (BMP, zip).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The first Size bytes at Bytes (at most 8, all of them there) as a little-endian number.
inline uint64_t ReadLittle(const uint8_t* Bytes, size_t Size) {
  uint64_t Value = 0;
  for (size_t I = Size; I-- > 0;) Value = (Value << 8) | Bytes[I];
  return Value;
}
inline uint64_t ReadLittle(std::string_view Bytes, size_t Size) {
  return ReadLittle(reinterpret_cast<const uint8_t*>(Bytes.data()), Size);
}

// Value appended to Bytes as Size little-endian bytes (its low ones).
inline void PutLittle(std::string& Bytes, uint64_t Value, size_t Size) {
  for (size_t I = 0; I < Size; ++I) Bytes.push_back(static_cast<char>(Value >> (8 * I)));
}
