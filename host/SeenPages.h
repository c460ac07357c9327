// The pages of a game the reader has read, kept beside its saves, and the reader's skip setting.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/VEKUnit.h"

// A page is a wait of the script, named by the line of the line table that waits (the stored line index,
// 1 to MaxLines) together with the script's identity (the hash and length of its bytes): the same script
// gives every wait the same name in every run, and a changed script starts with nothing read. Two waits
// on one line (in brackets) are one page.
class TSeenPages {
 public:
  // Called after the file was written, where the host keeps saves beyond its own file system.
  std::function<void()> Written;
  // The file's name in the game's save folder.
  static constexpr const char* FileName = "seen-pages";

  // Takes the pages read from Folder's file, when it was written for this script (ScriptHash and
  // ScriptSize); otherwise none is read. The skip setting is kept either way. An empty Folder keeps the
  // pages in memory only. A file that cannot be read or is damaged counts as none read, and is written
  // anew with the next page. Never throws but for memory.
  void Open(const std::filesystem::path& Folder, uint64_t ScriptHash, uint64_t ScriptSize);

  bool Seen(int32_t Line) const;
  // Marks Line read; the file is written at once when it is new.
  void Mark(int32_t Line);

  // Skip passes unread pages too (off: skip stops at the first page not read before). Written at once.
  bool SkipUnseen() const { return Contents.SkipUnseen; }
  void SetSkipUnseen(bool On);

  // Why the file could not be written or read last; empty when all went well. Said once by the caller.
  const std::string& Problem() const { return Trouble; }

  // The file's bytes, and reading them back; false for anything FormatSeenPages did not write.
  struct TContents {
    uint64_t ScriptHash = 0;
    uint64_t ScriptSize = 0;
    bool SkipUnseen = false;
    std::vector<bool> Lines;  // MaxLines + 1 entries: line 0 is never a page
  };
  static std::string Format(const TContents& Contents);
  static bool Parse(std::string_view Bytes, TContents& Contents);

 private:
  void Write();

  std::filesystem::path File;
  TContents Contents;
  std::string Trouble;
};
