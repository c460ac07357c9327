// Opening the files scripts name, on file systems that distinguish letter case and use "/" only.
#include "platform/FileNames.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/Cp949.h"

namespace fs = std::filesystem;

namespace {

std::string FoldCase(std::string_view Text) {
  std::string Out(Text);
  for (char& C : Out) {
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  }
  return Out;
}

bool Exists(const fs::path& Path) {
  std::error_code Error;
  return fs::exists(Path, Error);
}

// Walks Name component by component ("/" and "\" both separate), taking in each folder the entry equal
// to the component, else the first entry (in sorted order) equal to it ignoring ASCII letter case.
std::optional<std::string> Resolve(const std::string& Name) {
  std::string Text = Name;
  std::replace(Text.begin(), Text.end(), '\\', '/');
  fs::path Folder = Text.starts_with('/') ? fs::path("/") : fs::path();
  size_t Pos = 0;
  while (Pos <= Text.size()) {
    const size_t End = std::min(Text.find('/', Pos), Text.size());
    const std::string Part = Text.substr(Pos, End - Pos);
    Pos = End + 1;
    if (Part.empty()) continue;
    const fs::path Exact = Folder / Part;
    if (Part == "." || Part == ".." || Exists(Exact)) {
      Folder = Exact;
      continue;
    }
    const std::string Wanted = FoldCase(Part);
    std::vector<std::string> Matches;
    std::error_code Error;
    for (fs::directory_iterator It(Folder.empty() ? fs::path(".") : Folder, Error), EndIt;
         !Error && It != EndIt; It.increment(Error)) {
      const std::string Entry = It->path().filename().string();
      if (FoldCase(Entry) == Wanted) Matches.push_back(Entry);
    }
    if (Matches.empty()) return std::nullopt;
    Folder /= *std::min_element(Matches.begin(), Matches.end());
  }
  if (Folder.empty()) return std::nullopt;
  return Folder.string();
}

}  // namespace

std::string FindFile(std::string_view Cp949Name) {
  // The UTF-8 spelling when the name converts both ways unchanged; the raw bytes as well, for files whose
  // names were stored in CP949.
  const std::string Raw(Cp949Name);
  const std::string Utf8 = Cp949ToUtf8(Cp949Name);
  std::string Back;
  std::vector<std::string> Candidates;
  if (Utf8ToCp949(Utf8, Back) && Back == Raw) Candidates.push_back(Utf8);
  if (Candidates.empty() || Utf8 != Raw) Candidates.push_back(Raw);

  for (const std::string& Candidate : Candidates) {
    if (Exists(Candidate)) return Candidate;
  }
  for (const std::string& Candidate : Candidates) {
    if (auto Found = Resolve(Candidate)) return *Found;
  }
  return Candidates.front();
}

std::string BitmapFileName(std::string_view Cp949Name) { return FindFile(std::string(Cp949Name) + ".Bmp"); }
