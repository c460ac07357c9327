// Reading a regular file within a bound, through the system's calls.
#include "base/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

// Looks at the path before opening it, looks again at what was opened, and only then sizes a
// buffer and fills it. One result value collects the state, the errno and the size on the way. The
// caller's string is replaced at the very end, so after a failure it still holds what it held
// before.
TFileRead ReadBoundedFile(const std::filesystem::path& Path, std::string& Bytes, uintmax_t Limit,
                          bool Prefix) {
  TFileRead Result;
  const auto Fail = [&Result](TFileRead::TState State, int Error = 0) {
    Result.State = State;
    Result.Error = Error;
    return Result;
  };
  struct stat Info {};
  if (::stat(Path.c_str(), &Info) != 0)
    return Fail(errno == ENOENT ? TFileRead::Missing : TFileRead::CannotOpen, errno);
  if (!S_ISREG(Info.st_mode)) return Fail(TFileRead::NotRegular);
  const int File = ::open(Path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (File < 0) return Fail(errno == ENOENT ? TFileRead::Missing : TFileRead::CannotOpen, errno);
  struct TClose {
    int File;
    ~TClose() { ::close(File); }
  } Closer{File};
  if (::fstat(File, &Info) != 0) return Fail(TFileRead::CannotOpen, errno);
  if (!S_ISREG(Info.st_mode)) return Fail(TFileRead::NotRegular);
  // Set before the limit is checked, so a TooLarge result still tells how large the file is.
  Result.Size = static_cast<uintmax_t>(Info.st_size);
  if (!Prefix && Result.Size > Limit) return Fail(TFileRead::TooLarge);
  std::string Read(static_cast<size_t>(std::min(Result.Size, Limit)), '\0');
  size_t Done = 0;
  while (Done < Read.size()) {
    const ssize_t Count = ::read(File, Read.data() + Done, Read.size() - Done);
    if (Count < 0 && errno == EINTR) continue;
    if (Count < 0) return Fail(TFileRead::CannotRead, errno);
    if (Count == 0) break;
    Done += static_cast<size_t>(Count);
  }
  // A file that shrank after fstat ends the loop early; this cuts off the zero bytes left
  // unfilled.
  Read.resize(Done);
  Bytes = std::move(Read);
  return Result;
}
