// The catalogue reader, writer and merge: what gettext's tools write reads back, faults name their line,
// and a merge follows msgmerge's rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Po.h"

namespace {

// Searches linearly and returns the first entry matching both context and id, whether it is live
// or obsolete, so callers check Obsolete themselves. The pointer points into Catalogue.Entries: it
// holds only while that catalogue lives and its vector is unchanged.
const TPoEntry* Find(const TPoCatalogue& Catalogue, const std::string& Context, const std::string& Id) {
  for (const TPoEntry& Entry : Catalogue.Entries)
    if (Entry.Context == Context && Entry.Id == Id) return &Entry;
  return nullptr;
}

// One text carries every construct, so the round trip at the end covers them together. It begins
// with a byte-order mark and switches from CR LF to LF after the header; neither may leak into the
// parsed values.
TEST(PoTest, ReadsEveryPartGettextWrites) {
  const TPoCatalogue Catalogue = ReadPo(
      "\xEF\xBB\xBF# translator's note\r\n"
      "msgid \"\"\r\n"
      "msgstr \"\"\r\n"
      "\"Language: en\\n\"\r\n"
      "\"Content-Type: text/plain; charset=utf-8\\n\"\r\n"
      "\r\n"
      "#. name: \xED\x95\x98\xEB\xA6\xB0\n"
      "#: Main.Vek:9 Main.Vek:10\n"
      "#: Main.Vek:15\n"
      "#, fuzzy, c-format\n"
      "#| msgctxt \"page\"\n"
      "#| msgid \"old\"\n"
      "msgctxt \"page\"\n"
      "msgid \"\"\n"
      "\"two\\n\"\n"
      "\"lines\"\n"
      "msgstr \"a\\t\\\"b\\\"\\101\\x42\"\n"
      "msgid \"one\"\n"
      "msgid_plural \"many\"\n"
      "msgstr[0] \"1\"\n"
      "msgstr[1] \"n\"\n"
      "#~| msgid \"older\"\n"
      "#~ msgid \"gone\"\n"
      "#~ msgstr \"went\"\n");
  // Fatal on a mismatch, since the indices below would run past the vector. The four are the
  // header, the "page" entry, the plural entry and the obsolete one.
  ASSERT_EQ(Catalogue.Entries.size(), 4u);
  EXPECT_EQ(Catalogue.HeaderField("Language"), "en");
  // Only the "#" is taken off, so the space after it stays part of a translator comment; the
  // extracted comment below loses its space.
  EXPECT_EQ(Catalogue.Entries[0].TranslatorComments, std::vector<std::string>{" translator's note"});
  const TPoEntry& Page = Catalogue.Entries[1];
  EXPECT_EQ(Page.Context, "page");
  // An empty msgid followed by more strings is no header: the pieces are joined, and the context
  // sets the entry apart too.
  EXPECT_EQ(Page.Id, "two\nlines");
  // The escapes are decoded by the reader, not by C++, as their backslashes are doubled: octal
  // \101 is 65, "A", and hex \x42 is 66, "B".
  EXPECT_EQ(Page.Translation(), "a\t\"b\"AB");
  // References split at spaces and add up over several "#:" lines, in file order.
  EXPECT_EQ(Page.References, (std::vector<std::string>{"Main.Vek:9", "Main.Vek:10", "Main.Vek:15"}));
  EXPECT_EQ(Page.Flags, (std::vector<std::string>{"fuzzy", "c-format"}));
  EXPECT_EQ(Page.ExtractedComments, std::vector<std::string>{"name: \xED\x95\x98\xEB\xA6\xB0"});
  EXPECT_TRUE(Page.HasPrevious);
  EXPECT_EQ(Page.PreviousId, "old");
  EXPECT_TRUE(Page.Fuzzy());
  // It has a translation, but the fuzzy flag alone makes it count as untranslated.
  EXPECT_FALSE(Page.Translated());
  EXPECT_EQ(Catalogue.Entries[2].Strings, (std::vector<std::string>{"1", "n"}));
  EXPECT_TRUE(Catalogue.Entries[3].Obsolete);
  EXPECT_EQ(Catalogue.Entries[3].PreviousId, "older");
  // What is written reads back the same.
  EXPECT_EQ(ReadPo(WritePo(Catalogue)).Entries, Catalogue.Entries);
}

TEST(PoTest, RefusesWhatGettextRefusesNamingTheLine) {
  struct TCase {
    const char* Text;
    size_t Line;
  } const Cases[] = {
      {"msgid \"a\"\n", 1},                            // no msgstr at the end
      {"msgid \"a\"\nmsgid \"b\"\nmsgstr \"\"\n", 2},  // a second msgid
      {"msgstr \"a\"\n", 1},                           // msgstr without msgid
      {"msgid \"a\nmsgstr \"\"\n", 1},                 // a string left open
      {"msgid \"a\" x\nmsgstr \"\"\n", 1},             // text after it
      {"msgid \"\\q\"\nmsgstr \"\"\n", 1},             // an unknown escape
      {"msgid \"a\"\nmsgstr \"\\0\"\n", 2},            // NUL
      {"msgid \"\xFF\"\nmsgstr \"\"\n", 1},            // no UTF-8
      {"msgid \"a\"\nmsgstr \"\"\n\"b\" c\n", 3},
      {"hello\n", 1},                                                 // no keyword
      {"\"a\"\n", 1},                                                 // a string after nothing
      {"msgid \"a\"\nmsgstr[0] \"\"\n", 2},                           // an index without a plural
      {"msgid \"a\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr \"\"\n", 5},  // the same entry twice
      {"msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=EUC-KR\\n\"\n", 2},
  };
  for (const TCase& Case : Cases) {
    try {
      ReadPo(Case.Text);
      // Reached only when ReadPo accepts the text. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "read: " << Case.Text;
    } catch (const TPoError& Fault) {
      EXPECT_EQ(Fault.Line, Case.Line) << Case.Text << " said " << Fault.what();
      // Comparing the position with 0 demands that the message begins with the line number;
      // finding "2: " anywhere would also accept "12: ".
      EXPECT_EQ(std::string(Fault.what()).find(std::to_string(Case.Line) + ": "), 0u) << Fault.what();
    }
  }
  // The same text in two contexts, and an obsolete copy of a live one, are no faults.
  EXPECT_EQ(ReadPo("msgctxt \"name\"\nmsgid \"a\"\nmsgstr \"\"\nmsgctxt \"page\"\nmsgid \"a\"\nmsgstr \"\"\n"
                   "#~ msgctxt \"page\"\n#~ msgid \"a\"\n#~ msgstr \"b\"\n")
                .Entries.size(),
            3u);
}

// Each old entry stands for one outcome of the merge: kept, matched nearly, left in another
// context, made obsolete, dropped or revived. The template decides which texts are live, the old
// catalogue supplies their translations.
TEST(PoTest, MergeKeepsMarksFuzzyAndMakesObsoleteAsMsgmergeDoes) {
  const TPoCatalogue Old = ReadPo(
      "msgid \"\"\nmsgstr \"Language: en\\n\"\n\n"
      "# kept note\n"
      "msgctxt \"page\"\nmsgid \"The sun went down behind the hill.\"\nmsgstr \"kept\"\n\n"
      "msgctxt \"page\"\nmsgid \"A lantern rose into the night sky.\"\nmsgstr \"near\"\n\n"
      "msgctxt \"name\"\nmsgid \"A lantern rose into the night sky!\"\nmsgstr \"other context\"\n\n"
      "msgctxt \"page\"\nmsgid \"Gone for good.\"\nmsgstr \"gone\"\n\n"
      "msgctxt \"page\"\nmsgid \"Never translated.\"\nmsgstr \"\"\n\n"
      "#~ msgctxt \"print\"\n#~ msgid \"Back again\"\n#~ msgstr \"revived\"\n");
  // The template's Language field is empty, so finding "en" after the merge shows which header
  // won.
  const TPoCatalogue Template = ReadPo(
      "msgid \"\"\nmsgstr \"Language: \\n\"\n\n"
      "#: Main.Vek:3\nmsgctxt \"page\"\nmsgid \"The sun went down behind the hill.\"\nmsgstr \"\"\n\n"
      "#: Main.Vek:4\nmsgctxt \"page\"\nmsgid \"A lantern rose into the night sky!\"\nmsgstr \"\"\n\n"
      "msgctxt \"page\"\nmsgid \"Something else entirely.\"\nmsgstr \"\"\n\n"
      "msgctxt \"print\"\nmsgid \"Back again\"\nmsgstr \"\"\n");
  const TPoCatalogue Merged = MergePo(Old, Template);
  EXPECT_EQ(Merged.HeaderField("Language"), "en");  // the old header stays

  const TPoEntry* Kept = Find(Merged, "page", "The sun went down behind the hill.");
  ASSERT_NE(Kept, nullptr);
  EXPECT_EQ(Kept->Translation(), "kept");
  EXPECT_TRUE(Kept->Translated());
  EXPECT_EQ(Kept->TranslatorComments, std::vector<std::string>{" kept note"});
  EXPECT_EQ(Kept->References, std::vector<std::string>{"Main.Vek:3"});  // the template's

  // The old text in this context ends in "." and the new one in "!", close enough for the
  // translation to be carried over, but marked fuzzy.
  const TPoEntry* Near = Find(Merged, "page", "A lantern rose into the night sky!");
  ASSERT_NE(Near, nullptr);
  EXPECT_EQ(Near->Translation(), "near");  // from its own context, not the name's exact text
  EXPECT_TRUE(Near->Fuzzy());
  // The old id is kept beside the new one, so a translator can see what changed.
  EXPECT_EQ(Near->PreviousId, "A lantern rose into the night sky.");

  // No old text is similar enough, so the entry comes in empty; without a borrowed translation
  // there is nothing to mark fuzzy.
  const TPoEntry* New = Find(Merged, "page", "Something else entirely.");
  ASSERT_NE(New, nullptr);
  EXPECT_EQ(New->Translation(), "");
  EXPECT_FALSE(New->Fuzzy());

  // An obsolete entry still serves as a source: its id and context match exactly, so it returns
  // live with its translation.
  const TPoEntry* Revived = Find(Merged, "print", "Back again");
  ASSERT_NE(Revived, nullptr);
  EXPECT_FALSE(Revived->Obsolete);
  EXPECT_EQ(Revived->Translation(), "revived");

  const TPoEntry* Gone = Find(Merged, "page", "Gone for good.");
  ASSERT_NE(Gone, nullptr);
  EXPECT_TRUE(Gone->Obsolete);
  // This exact text was passed over for the "page" entry, and the template has no "name" context,
  // so it ends up obsolete with its translation unused there.
  const TPoEntry* OtherContext = Find(Merged, "name", "A lantern rose into the night sky!");
  ASSERT_NE(OtherContext, nullptr);
  EXPECT_TRUE(OtherContext->Obsolete);
  EXPECT_EQ(Find(Merged, "page", "Never translated."), nullptr);  // nothing to keep

  // The sum is the template's four texts: two translated (kept and revived), one fuzzy, one empty.
  // The header and the obsolete entries are not counted.
  const TPoStats Stats = CountTranslated(Merged, Template);
  EXPECT_EQ(Stats.Translated, 2u);
  EXPECT_EQ(Stats.Fuzzy, 1u);
  EXPECT_EQ(Stats.Untranslated, 1u);

  // Only what a reader may be shown is looked up.
  const TTranslationTable Table(Merged);
  ASSERT_NE(Table.Find("page", "The sun went down behind the hill."), nullptr);
  EXPECT_EQ(*Table.Find("print", "Back again"), "revived");
  EXPECT_EQ(Table.Find("page", "A lantern rose into the night sky!"), nullptr);  // fuzzy
  EXPECT_EQ(Table.Find("page", "Gone for good."), nullptr);                      // obsolete
  // The same id is found under "page" above, so the context must be part of the lookup key.
  EXPECT_EQ(Table.Find("name", "The sun went down behind the hill."), nullptr);  // another context
}

}  // namespace
