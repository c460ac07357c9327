// Finding a Korean-capable face with fontconfig and opening it at 96 dots per inch with SDL_ttf.
#include "desktop/Fonts.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <map>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "base/Faults.h"

#if defined(__SANITIZE_ADDRESS__)
// fontconfig keeps its configuration and caches for the life of the process and never frees some of
// what matching allocates; libdbus, which SDL's video opens, keeps its connection's state likewise. The
// leak checker of a sanitized build passes over that memory, not ours. (One list for the whole program,
// so it stands here, in the file every program of ours links.)
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\nleak:libdbus-1.so\n"; }
#endif

namespace {

// The family scripts were written for; any face covering Korean stands in for it.
constexpr const char* PreferredFamily = "\xEB\x8F\x8B\xEC\x9B\x80";  // "돋움" in UTF-8

struct TFace {
  std::string File;
  int Index = 0;
  bool RealBold = false;  // the file is a bold face (no synthetic bold needed)
};

struct TFaces {
  TFace Regular;
  TFace Bold;
};

std::string StringOf(FcPattern* Pattern, const char* Object) {
  FcChar8* Value = nullptr;
  if (FcPatternGetString(Pattern, Object, 0, &Value) != FcResultMatch || Value == nullptr) return {};
  return reinterpret_cast<const char*>(Value);
}

int IntOf(FcPattern* Pattern, const char* Object, int Default) {
  int Value = Default;
  FcPatternGetInteger(Pattern, Object, 0, &Value);
  return Value;
}

// Lists the faces matching Pattern (which this takes over), with the objects the choice needs.
FcFontSet* List(FcPattern* Pattern) {
  FcObjectSet* Objects = FcObjectSetBuild(FC_FAMILY, FC_FILE, FC_INDEX, FC_WEIGHT, FC_SLANT, nullptr);
  FcFontSet* Set = FcFontList(nullptr, Pattern, Objects);
  FcObjectSetDestroy(Objects);
  FcPatternDestroy(Pattern);
  return Set;
}

// The family to draw with: "돋움" when installed, else the best Korean face fontconfig offers.
std::optional<std::string> ChooseFamily() {
  FcPattern* Exact = FcPatternCreate();
  FcPatternAddString(Exact, FC_FAMILY, reinterpret_cast<const FcChar8*>(PreferredFamily));
  FcFontSet* Set = List(Exact);
  const bool HasPreferred = Set != nullptr && Set->nfont > 0;
  if (Set) FcFontSetDestroy(Set);
  if (HasPreferred) return std::string(PreferredFamily);

  FcPattern* Wanted = FcPatternCreate();
  FcPatternAddString(Wanted, FC_FAMILY, reinterpret_cast<const FcChar8*>(PreferredFamily));
  FcPatternAddString(Wanted, FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
  FcConfigSubstitute(nullptr, Wanted, FcMatchPattern);
  FcDefaultSubstitute(Wanted);
  FcResult Result = FcResultNoMatch;
  FcPattern* Match = FcFontMatch(nullptr, Wanted, &Result);
  FcPatternDestroy(Wanted);
  std::optional<std::string> Family;
  if (Match != nullptr) {
    FcLangSet* Langs = nullptr;
    if (FcPatternGetLangSet(Match, FC_LANG, 0, &Langs) == FcResultMatch &&
        FcLangSetHasLang(Langs, reinterpret_cast<const FcChar8*>("ko")) != FcLangDifferentLang) {
      Family = StringOf(Match, FC_FAMILY);
    }
    FcPatternDestroy(Match);
  }
  if (Family && !Family->empty()) return Family;

  // Whatever covers Korean, in a stable order.
  FcPattern* Korean = FcPatternCreate();
  FcPatternAddString(Korean, FC_LANG, reinterpret_cast<const FcChar8*>("ko"));
  Set = List(Korean);
  std::vector<std::string> Families;
  for (int I = 0; Set != nullptr && I < Set->nfont; ++I)
    Families.push_back(StringOf(Set->fonts[I], FC_FAMILY));
  if (Set) FcFontSetDestroy(Set);
  std::erase(Families, std::string());
  if (Families.empty()) return std::nullopt;
  return *std::min_element(Families.begin(), Families.end());
}

TFaces FindFaces() {
  if (!FcInit()) throw TRunTimeFault("Cannot start fontconfig to find a font");
  const std::optional<std::string> Family = ChooseFamily();
  if (!Family) {
    throw TRunTimeFault("No installed font can show Korean text (looked for \"" +
                        std::string(PreferredFamily) +
                        "\", then any Korean face); install one, for example the package fonts-nanum");
  }
  FcPattern* Pattern = FcPatternCreate();
  FcPatternAddString(Pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(Family->c_str()));
  FcFontSet* Set = List(Pattern);
  // Upright faces first; among them the weight nearest to regular, and the boldest-but-nearest bold one.
  std::optional<std::pair<int, TFace>> Regular;
  std::optional<std::pair<int, TFace>> Bold;
  for (int I = 0; Set != nullptr && I < Set->nfont; ++I) {
    FcPattern* Font = Set->fonts[I];
    TFace Face{StringOf(Font, FC_FILE), IntOf(Font, FC_INDEX, 0), false};
    if (Face.File.empty()) continue;
    const int Weight = IntOf(Font, FC_WEIGHT, FC_WEIGHT_REGULAR);
    const int SlantPenalty = IntOf(Font, FC_SLANT, FC_SLANT_ROMAN) == FC_SLANT_ROMAN ? 0 : 100000;
    const int RegularScore = SlantPenalty + std::abs(Weight - FC_WEIGHT_REGULAR);
    if (!Regular || RegularScore < Regular->first ||
        (RegularScore == Regular->first && Face.File < Regular->second.File))
      Regular = {RegularScore, Face};
    if (Weight >= FC_WEIGHT_BOLD) {
      Face.RealBold = true;
      const int BoldScore = SlantPenalty + (Weight - FC_WEIGHT_BOLD);
      if (!Bold || BoldScore < Bold->first || (BoldScore == Bold->first && Face.File < Bold->second.File))
        Bold = {BoldScore, Face};
    }
  }
  if (Set) FcFontSetDestroy(Set);
  if (!Regular) throw TRunTimeFault("The font family \"" + *Family + "\" has no usable font file");
  TFaces Faces;
  Faces.Regular = Regular->second;
  Faces.Bold = Bold ? Bold->second : Regular->second;
  return Faces;
}

const TFaces& Faces() {
  static const TFaces Found = FindFaces();
  return Found;
}

// A file's bytes mapped read-only into memory.
class TMappedFile {
 public:
  explicit TMappedFile(const std::string& File) {
    const int Descriptor = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat Status {};
    if (Descriptor >= 0 && ::fstat(Descriptor, &Status) == 0 && Status.st_size > 0 &&
        Status.st_size <= std::numeric_limits<int>::max()) {
      void* Mapped =
          ::mmap(nullptr, static_cast<size_t>(Status.st_size), PROT_READ, MAP_PRIVATE, Descriptor, 0);
      if (Mapped != MAP_FAILED) {
        Data = Mapped;
        Size = static_cast<size_t>(Status.st_size);
      }
    }
    if (Descriptor >= 0) ::close(Descriptor);
    if (Data == nullptr) throw TRunTimeFault("Cannot read the font \"" + File + "\"");
  }
  ~TMappedFile() { ::munmap(Data, Size); }
  TMappedFile(const TMappedFile&) = delete;
  TMappedFile& operator=(const TMappedFile&) = delete;

  void* Data = nullptr;
  size_t Size = 0;
};

// Opened fonts by (points, bold); closed with SDL_ttf at the end of the process.
class TFontCache {
 public:
  ~TFontCache() { Clear(); }
  void Clear() {
    for (auto& Entry : Fonts) TTF_CloseFont(Entry.second);
    Fonts.clear();
    Files.clear();
    if (Started) TTF_Quit();
    Started = false;
  }
  TTF_Font* Get(int Points, bool Bold) {
    const auto Key = std::make_pair(Points, Bold);
    if (auto Found = Fonts.find(Key); Found != Fonts.end()) return Found->second;
    const TFace& Face = Bold ? Faces().Bold : Faces().Regular;
    if (!Started) {
      if (TTF_Init() != 0)
        throw TRunTimeFault(std::string("Cannot start the font renderer: ") + TTF_GetError());
      Started = true;
    }
    // From memory: the renderer keeps few glyphs, and Korean text reloads them all the time; from a file
    // each reload is a seek and a read of the file.
    const TMappedFile& Data = FileData(Face.File);
    SDL_RWops* Source = SDL_RWFromConstMem(Data.Data, static_cast<int>(Data.Size));
    TTF_Font* Font =
        Source == nullptr ? nullptr : TTF_OpenFontIndexDPIRW(Source, 1, Points, Face.Index, 96, 96);
    if (Font == nullptr) throw TRunTimeFault("Cannot open the font \"" + Face.File + "\": " + TTF_GetError());
    if (Bold && !Face.RealBold) TTF_SetFontStyle(Font, TTF_STYLE_BOLD);
    Fonts.emplace(Key, Font);
    return Font;
  }

 private:
  // The bytes of a font file, mapped once; they stay while any font opened from them may be in use. A
  // mapping costs memory only for the glyphs drawn (a Korean face is megabytes), and packages replace
  // font files by new ones rather than rewriting them in place, so the mapped bytes stay as they were.
  const TMappedFile& FileData(const std::string& File) {
    if (auto Found = Files.find(File); Found != Files.end()) return Found->second;
    return Files.try_emplace(File, File).first->second;
  }

  bool Started = false;
  std::map<std::pair<int, bool>, TTF_Font*> Fonts;
  std::map<std::string, TMappedFile> Files;
};

TFontCache& Cache() {
  static TFontCache Instance;
  return Instance;
}

}  // namespace

namespace {

// The look-up started ahead of need; joined before the process ends.
struct TLookAhead {
  ~TLookAhead() { Join(); }
  void Join() {
    if (Thread.joinable()) Thread.join();
  }
  std::thread Thread;
};

TLookAhead& LookAhead() {
  static TLookAhead Instance;
  return Instance;
}

}  // namespace

void LookUpFontsAhead() {
  TLookAhead& Ahead = LookAhead();
  if (Ahead.Thread.joinable()) return;
  // Faces() is a function-local static: a caller on the main thread meanwhile waits for this look-up.
  // A failure here is left for that caller, whose own attempt reports it.
  Ahead.Thread = std::thread([] {
    try {
      Faces();
    } catch (...) {
    }
  });
}

std::string FontFile(bool Bold) { return Bold ? Faces().Bold.File : Faces().Regular.File; }

TTF_Font* OpenFont(int Points, bool Bold) { return Cache().Get(std::clamp(Points, 1, 500), Bold); }

void CloseFonts() {
  LookAhead().Join();
  Cache().Clear();
}
