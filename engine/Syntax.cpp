// The shapes of script text: the parts that are not small enough to live in the header.
#include "engine/Syntax.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "base/Faults.h"

// Cuts argument lists into trimmed, unquoted texts and, separately, loads a regular file up to its
// end byte. The split feeds every byte to a TArgumentSplit, so a,"b,c" gives two arguments, a and
// b,c.
std::vector<TArgument> SplitArguments(std::string_view List, size_t MaxArguments) {
  std::vector<TArgument> Arguments;
  const auto Store = [&Arguments](std::string_view Text) {
    const std::string_view Trimmed = Trim(Text);
    TArgument& Argument = Arguments.emplace_back();
    // Read before the quotes come off, so "5" and 5 stay distinguishable.
    Argument.Quoted = IsQuoted(Trimmed);
    Argument.Text.assign(Unquoted(Trimmed));
    for (char& Ch : Argument.Text)
      if (Ch == GuardByte) Ch = ',';
  };
  TArgumentSplit Split;
  size_t Start = 0;
  for (size_t Pos = 0; Pos < List.size(); ++Pos) {
    if (!Split.Ends(List[Pos])) continue;
    if (Arguments.size() >= MaxArguments) return Arguments;
    Store(List.substr(Start, Pos - Start));
    Start = Pos + 1;
  }
  // No comma ends the last piece: "a," yields a second, empty argument.
  if (Arguments.size() < MaxArguments) Store(List.substr(Start));
  return Arguments;
}

bool ReadScriptFile(const std::string& FileName, std::string& Data) {
  // A device is not even opened; the file is opened without waiting, and looked at again, in case a pipe
  // took its place meanwhile.
  struct stat Info {};
  if (stat(FileName.c_str(), &Info) != 0 || !S_ISREG(Info.st_mode)) return false;
  const int Descriptor = open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Descriptor < 0) return false;
  if (fstat(Descriptor, &Info) != 0 || !S_ISREG(Info.st_mode)) {
    close(Descriptor);
    return false;
  }
  // Non-blocking mode served only the open; the reads below use the ordinary mode.
  fcntl(Descriptor, F_SETFL, fcntl(Descriptor, F_GETFL) & ~O_NONBLOCK);
  std::FILE* File = fdopen(Descriptor, "rb");
  if (File == nullptr) {
    close(Descriptor);
    return false;
  }
  // The stream now owns Descriptor, so fclose closes both, even when the throw below leaves the
  // function.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> Closer(File, std::fclose);

  Data.clear();
  // The size is only a reservation; the loop reads until fread returns 0.
  if (Info.st_size > 0) Data.reserve(static_cast<size_t>(Info.st_size));
  char Buffer[65536];
  size_t Count;
  while ((Count = std::fread(Buffer, 1, sizeof Buffer, File)) > 0) Data.append(Buffer, Count);
  // fread returns 0 at the end and on failure alike; ferror tells them apart.
  if (std::ferror(File)) throw TRunTimeFault("Cannot read the script file " + FileName);

  if (const void* Stop = std::memchr(Data.data(), EndOfInput, Data.size()))
    Data.resize(static_cast<size_t>(static_cast<const char*>(Stop) - Data.data()));
  return true;
}
