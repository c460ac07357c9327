// The reader's settings, remembered per user: one small text file of "key = value" lines, by default
// $XDG_CONFIG_HOME/vek/settings (~/.config/vek/settings). Keys the player does not know are kept as they are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TSettings {
 public:
  // Reads File, a regular file of at most 64 KiB; a missing file is no settings at all. One that cannot be
  // read, is no regular file (a pipe, a device, a folder) or is larger is ignored whole, and Problem says
  // why: its settings are the defaults, kept for the run but never written over that file.
  explicit TSettings(std::filesystem::path File);
  // The settings in Text, as a file holding it gives them, for no file (Set writes nothing).
  static TSettings FromText(std::string_view Text);
  // $XDG_CONFIG_HOME/vek/settings, or ~/.config/vek/settings; empty when neither is set.
  static std::filesystem::path UserFile();

  std::optional<std::string> Get(std::string_view Key) const;
  // "on"/"off" (also true/false, yes/no, 1/0); Default for anything else.
  bool Flag(std::string_view Key, bool Default) const;
  // A whole number; Default when the value is none or out of Low to High.
  int Number(std::string_view Key, int Default, int Low, int High) const;

  // Sets Key (a word without blanks or "=") to Value (one line) and writes the file at once, as saves are
  // written (WriteFileAtomically). A settings file that is a link stays one: the file it leads to is
  // written. Returns why it could not be written (also for a file ignored when read, which is never
  // written over, and a link to nothing or to what is no file); empty when it was.
  std::string Set(std::string_view Key, std::string_view Value);
  std::string SetFlag(std::string_view Key, bool Value) { return Set(Key, Value ? "on" : "off"); }

  const std::filesystem::path& File() const { return Path; }
  // Why the file was ignored when read; empty when it was read or did not exist.
  const std::string& Problem() const { return Trouble; }
  // The file's text as Set writes it.
  std::string Text() const;

 private:
  struct TLine {
    std::string Key;   // empty for a comment or a line that is not "key = value"
    std::string Text;  // the line as read, or the value for a line set here
  };
  TSettings() = default;
  void Parse(std::string_view Text);

  std::filesystem::path Path;
  std::vector<TLine> Lines;
  std::string Trouble;
};
