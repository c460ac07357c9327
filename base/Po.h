// Gettext catalogues (.po, .pot) of a game's texts: read, written, merged with a new template, looked up.
#pragma once

#include <cstddef>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// One entry with its comments. Strings holds msgstr, or msgstr[0], msgstr[1]... of an entry with a plural.
struct TPoEntry {
  bool HasContext = false;
  std::string Context;  // msgctxt
  std::string Id;       // msgid; empty for the header
  bool HasPlural = false;
  std::string IdPlural;
  std::vector<std::string> Strings;
  std::vector<std::string> TranslatorComments;  // "# " lines, as written after the "#"
  std::vector<std::string> ExtractedComments;   // "#." lines
  std::vector<std::string> References;          // the words of "#:" lines
  std::vector<std::string> Flags;               // the words of "#," lines: fuzzy, c-format...
  bool HasPrevious = false;                     // "#| msgid" of a fuzzy entry: the text it was made for
  bool HasPreviousContext = false;
  std::string PreviousContext;
  std::string PreviousId;
  bool Obsolete = false;  // "#~" lines: kept for a text that may come back, never looked up
  bool operator==(const TPoEntry&) const = default;

  bool IsHeader() const { return Id.empty() && !HasContext && !Obsolete; }
  bool Fuzzy() const;
  void SetFuzzy(bool On);
  // The translation: msgstr, or msgstr[0]; empty when untranslated.
  const std::string& Translation() const;
  // Translated and not fuzzy: what a reader is shown.
  bool Translated() const { return !Translation().empty() && !Fuzzy(); }
};

struct TPoCatalogue {
  std::vector<TPoEntry> Entries;  // in the file's order; the header among them where it stands
  const TPoEntry* Header() const;
  // A field of the header ("Language"), empty when there is none.
  std::string HeaderField(std::string_view Name) const;
};

// A catalogue that cannot be read: Line is the file's line (from 1) where reading stopped, 0 for a file
// that could not be read at all; the text says why ("12: msgid without its msgstr").
class TPoError : public std::runtime_error {
 public:
  TPoError(size_t Line, const std::string& Text) : std::runtime_error(Text), Line(Line) {}
  size_t Line;
};

// The most bytes of a catalogue the readers take: far more than the texts of any game.
inline constexpr size_t PoFileLimit = 32u << 20;

// Reads a catalogue in UTF-8 (the header's charset must say UTF-8 when it names one; a template's
// "CHARSET" counts as UTF-8). Throws TPoError for what gettext's tools refuse too: a line that is no
// keyword, comment or string, a string left open, an unknown escape, a msgstr without its msgid, bytes
// that are no UTF-8, the same msgctxt and msgid twice. The cost is linear in the text.
TPoCatalogue ReadPo(std::string_view Text);

// Reads the catalogue file at Path, a regular file of at most PoFileLimit bytes; throws TPoError whose
// text begins with "PATH:LINE: " (the form an editor jumps to the line by) for a file it cannot read.
TPoCatalogue ReadPoFile(const std::filesystem::path& Path);

// The catalogue as a file gettext's tools read: each entry's comments, then its keywords, an empty line
// between entries; strings holding a line break are split after each one.
std::string WritePo(const TPoCatalogue& Catalogue);

// The old catalogue brought up to a new template, by msgmerge's rules: every entry of the template in
// its order, with its references and comments; one whose context and text the old catalogue has keeps
// that translation, its translator's comments and its flags; one whose text changed takes the
// translation of the most similar old text of its context as fuzzy, with the old text as "#| msgid";
// an old entry the template lacks stays as obsolete ("#~") when it holds a translation, and goes
// otherwise. The old header stays (the template's when there is none). Bounded: the fuzzy search
// compares at most a fixed amount of text in all.
TPoCatalogue MergePo(const TPoCatalogue& Old, const TPoCatalogue& Template);

// How much of a template a catalogue translates: each entry of Template (not the header) counted once.
struct TPoStats {
  size_t Translated = 0;
  size_t Fuzzy = 0;
  size_t Untranslated = 0;
  size_t Total() const { return Translated + Fuzzy + Untranslated; }
};
TPoStats CountTranslated(const TPoCatalogue& Catalogue, const TPoCatalogue& Template);

// The translations a reader is shown, by context and text: the entries translated and not fuzzy.
class TTranslationTable {
 public:
  TTranslationTable() = default;
  explicit TTranslationTable(const TPoCatalogue& Catalogue);
  // The translation of Id in Context; null when there is none (the original then shows).
  const std::string* Find(std::string_view Context, std::string_view Id) const;
  size_t Size() const { return Texts.size(); }
  bool Empty() const { return Texts.empty(); }

 private:
  std::map<std::string, std::string, std::less<>> Texts;  // context, '\4', text
};
