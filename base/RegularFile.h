// Reading a regular file within a bound, never waiting on what is no regular file.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// What a read came to: Size is the file's size once it was seen to be a regular file, Error the errno of a
// failure.
struct TFileRead {
  enum TState { Read, Missing, NotRegular, CannotOpen, TooLarge, CannotRead } State = Read;
  uintmax_t Size = 0;
  int Error = 0;
};

// Reads the regular file Path into Bytes: all of it (TooLarge, nothing read, when it is larger than Limit),
// or with Prefix its first Limit bytes at most. What is no regular file (a pipe, a device, a folder) is not
// opened; the file is opened without waiting and looked at again, in case a pipe took its place meanwhile.
// Bytes is filled only when the state is Read.
TFileRead ReadBoundedFile(const std::filesystem::path& Path, std::string& Bytes, uintmax_t Limit,
                          bool Prefix);
