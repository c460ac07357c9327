// The reader's settings file.
#include "host/reader/Settings.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <system_error>

#include "host/SaveFiles.h"

namespace {

// Loads the settings into a list of lines, answers lookups from that list, and on a change writes
// the whole file anew from it. Each line keeps its raw text beside the key parsed from it, which
// is how comments and unknown keys keep their places through a rewrite. Values are cut out of the
// text at lookup, and the typed readers fall back to the caller's default on what they cannot
// parse. The file is read only at construction, so edits made to it afterwards are not seen and
// are replaced by the next Set.
std::string_view Trim(std::string_view Text) {
  const size_t First = Text.find_first_not_of(" \t\r");
  if (First == std::string_view::npos) return {};
  const size_t Last = Text.find_last_not_of(" \t\r");
  return Text.substr(First, Last - First + 1);
}

// A settings file is a few lines; anything far larger is not one of ours and is read no further.
constexpr size_t LargestFile = 64 * 1024;

}  // namespace

TSettings::TSettings(std::filesystem::path File) : Path(std::move(File)) {
  if (Path.empty()) return;
  std::string Bytes;
  try {
    if (!ReadRegularFile(Path, Bytes, LargestFile, false, "a settings file")) return;
  } catch (const std::exception& Fault) {
    Trouble = Fault.what();
    return;
  }
  Parse(Bytes);
}

TSettings TSettings::FromText(std::string_view Text) {
  TSettings Settings;
  Settings.Parse(Text);
  return Settings;
}

void TSettings::Parse(std::string_view Bytes) {
  while (!Bytes.empty()) {
    const size_t End = std::min(Bytes.find('\n'), Bytes.size());
    const std::string_view Text = Bytes.substr(0, End);
    Bytes.remove_prefix(std::min(End + 1, Bytes.size()));
    const size_t Equals = Text.find('=');
    std::string Key;
    if (Equals != std::string_view::npos && !Trim(Text).starts_with('#'))
      Key = std::string(Trim(Text.substr(0, Equals)));
    Lines.push_back({std::move(Key), std::string(Text)});
  }
}

std::string TSettings::Text() const {
  std::string Out;
  for (const TLine& Each : Lines) Out += Each.Text + '\n';
  return Out;
}

std::filesystem::path TSettings::UserFile() {
  // Only an absolute path is taken; a relative or empty one falls through to HOME.
  if (const char* Config = std::getenv("XDG_CONFIG_HOME"); Config != nullptr && *Config == '/')
    return std::filesystem::path(Config) / "vek" / "settings";
  if (const char* Home = std::getenv("HOME"); Home != nullptr && *Home != '\0')
    return std::filesystem::path(Home) / ".config" / "vek" / "settings";
  return {};
}

std::optional<std::string> TSettings::Get(std::string_view Key) const {
  // The last line of a key counts, as a user who appends a line expects.
  for (auto Line = Lines.rbegin(); Line != Lines.rend(); ++Line) {
    if (Line->Key != Key) continue;
    const std::string_view Text = Line->Text;
    // Split at the first "=", so a value may hold more of them: "a = b=c" gives "b=c".
    return std::string(Trim(Text.substr(Text.find('=') + 1)));
  }
  return std::nullopt;
}

bool TSettings::Flag(std::string_view Key, bool Default) const {
  const std::optional<std::string> Value = Get(Key);
  if (!Value) return Default;
  if (*Value == "on" || *Value == "true" || *Value == "yes" || *Value == "1") return true;
  if (*Value == "off" || *Value == "false" || *Value == "no" || *Value == "0") return false;
  return Default;
}

int TSettings::Number(std::string_view Key, int Default, int Low, int High) const {
  const std::optional<std::string> Value = Get(Key);
  if (!Value) return Default;
  int Number = 0;
  const char* End = Value->data() + Value->size();
  const auto Parsed = std::from_chars(Value->data(), End, Number);
  // The parse must reach the value's end: "12px" stops at "p" and gives Default, as an empty value
  // does.
  if (Parsed.ec != std::errc() || Parsed.ptr != End || Number < Low || Number > High) return Default;
  return Number;
}

std::string TSettings::Set(std::string_view Key, std::string_view Value) {
  const std::string Line = std::string(Key) + " = " + std::string(Value);
  bool Found = false;
  for (TLine& Each : Lines) {
    if (Each.Key != Key) continue;
    if (!Found) Each.Text = Line;
    Found = true;
  }
  // Later lines of the same key would win over the one just set.
  if (Found) {
    bool First = true;
    std::erase_if(Lines, [&](const TLine& Each) {
      if (Each.Key != Key) return false;
      const bool Drop = !First;
      First = false;
      return Drop;
    });
  } else {
    Lines.push_back({std::string(Key), Line});
  }
  if (Path.empty()) return "no settings file: neither XDG_CONFIG_HOME nor HOME is set";
  if (!Trouble.empty()) return "the settings file was ignored (" + Trouble + "), so it is not written over";
  // A settings file that is a link (to a file kept with the user's other settings, say) stays one: the file
  // it leads to is written, as saves are. A link to nothing, or to what is no file, is left alone.
  std::filesystem::path Target;
  try {
    Target = FileToWrite(Path);
  } catch (const std::exception& Refused) {
    return Refused.what();
  }
  std::string Why;
  if (!WriteFileAtomically(Target, Text(), Why)) return Why;
  return {};
}
