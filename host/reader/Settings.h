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
  // Reads File; a file that is missing or unreadable is no settings at all (nothing is said of it).
  explicit TSettings(std::filesystem::path File);
  // $XDG_CONFIG_HOME/vek/settings, or ~/.config/vek/settings; empty when neither is set.
  static std::filesystem::path UserFile();

  std::optional<std::string> Get(std::string_view Key) const;
  // "on"/"off" (also true/false, yes/no, 1/0); Default for anything else.
  bool Flag(std::string_view Key, bool Default) const;
  // A whole number; Default when the value is none or out of Low to High.
  int Number(std::string_view Key, int Default, int Low, int High) const;

  // Sets Key (a word without blanks or "=") to Value (one line) and writes the file at once, through a
  // temporary file renamed over it. Returns why it could not be written; empty when it was.
  std::string Set(std::string_view Key, std::string_view Value);
  std::string SetFlag(std::string_view Key, bool Value) { return Set(Key, Value ? "on" : "off"); }

  const std::filesystem::path& File() const { return Path; }

 private:
  struct TLine {
    std::string Key;   // empty for a comment or a line that is not "key = value"
    std::string Text;  // the line as read, or the value for a line set here
  };
  std::filesystem::path Path;
  std::vector<TLine> Lines;
};
