// `vektool pack`'s pieces: which files of a game are packed, the title, the page's hook, and the zip.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "tests/TestFolder.h"
#include "tools/vektool/PackFiles.h"

namespace {

namespace fs = std::filesystem;

// Checks the packing functions from the bottom up: choosing a game's files, finding its title,
// filling in the page and service worker, building the zip, and last WritePack, which puts a
// finished pack on disk. Tests that need files build a small game under the fixture's Folder with
// Write, then compare returned values, thrown messages or files left behind. The zip is decoded
// here by hand, byte by byte, so that ZipArchive is not checked against its own reading code.
void Write(const fs::path& Path, const std::string& Bytes) {
  fs::create_directories(Path.parent_path());
  std::ofstream(Path, std::ios::binary) << Bytes;
}

// Keeps the entries' order, so a comparison with the result checks sorting as well as membership.
std::vector<std::string> PathsOf(const std::vector<TPackEntry>& Entries) {
  std::vector<std::string> Paths;
  for (const TPackEntry& Each : Entries) Paths.push_back(Each.Path);
  return Paths;
}

std::string ReadWhole(const fs::path& Path) {
  std::ifstream File(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(File), {});
}

class TPackTest : public testing::Test {
 protected:
  void SetUp() override { Folder = MakeTestFolder("vek-pack-"); }
  void TearDown() override { fs::remove_all(Folder); }

  // The least a page to pack with holds.
  void MakeSite(const fs::path& Site) const {
    Write(Site / "index.html", "<html><head><title>VEK</title></head></html>");
    Write(Site / "vek.wasm", std::string(3000, '\0'));
    Write(Site / "manifest.webmanifest", "{ \"name\": \"VEK\", \"short_name\": \"VEK\" }\n");
    Write(Site / "site-files.txt", "index.html\nmanifest.webmanifest\nvek.wasm\n");
  }

  // Runs `vektool pack --site site ARGUMENTS` in the folder: what it printed on both outputs, and its exit
  // status in Status.
  std::string Pack(const std::string& Arguments, int& Status) const {
    return CommandOutput(
        "cd '" + Folder.string() + "' && '" VEK_VEKTOOL "' pack --site site " + Arguments + " 2>&1", Status);
  }

  fs::path Folder;
};

TEST_F(TPackTest, TheGamesOwnFilesArePackedAndNothingElse) {
  const fs::path Game = Folder / "game";
  for (const char* Name : {"MAIN.VEK", "Sky.Bmp", "art/Harin.Bmp", "README.txt", "Main.Vek~", ".Main.Vek.swp",
                           ".git/config", "notes.swp", "published/index.html", "published.zip"})
    Write(Game / Name, "x");
  // The script is found in any letter case but packed as Main.Vek. Order is by byte, capitals
  // before small letters, hence Sky.Bmp before art/. The second argument names the output folder:
  // it and the zip beside it stay out, so packing again does not pack the last result.
  EXPECT_EQ(
      PathsOf(GameEntries(Game, Game / "published")),
      (std::vector<std::string>{"game/Main.Vek", "game/README.txt", "game/Sky.Bmp", "game/art/Harin.Bmp"}));
}

// Links are followed only to files inside the game; a link to a folder never (no loops, no file twice).
// Whatever is left out is named with its reason, and nothing outside the game is read, not even its title.
TEST_F(TPackTest, LinksLeadingOutOfTheGameAreLeftOutAndSaid) {
  const fs::path Game = Folder / "game", Outside = Folder / "outside";
  Write(Outside / "secret.txt", "root:x:0:0");
  Write(Outside / "art" / "Sky.Bmp", "x");
  for (const char* Name : {"Main.Vek", "Sky.Bmp", "art/Harin.Bmp"}) Write(Game / Name, "x");
  fs::create_directories(Game / "art");
  fs::create_directory_symlink(Game / "art", Folder / "art-link");
  mkfifo((Outside / "pipe").c_str(), 0600);
  mkfifo((Game / "Song.mid").c_str(), 0600);
  struct TCase {
    const char* Link;
    fs::path Target;
    const char* Reason;  // null: packed as the file it leads to
  };
  const TCase Cases[] = {
      {"passwd.txt", Outside / "secret.txt", "out of the game"},
      {"Leak.Bmp", "../outside/secret.txt", "out of the game"},
      {"key.vek", "Chain.Bmp", "out of the game"},  // a link to the link below
      {"Chain.Bmp", Outside / "secret.txt", "out of the game"},
      {"Zero.Bmp", "/dev/zero", "out of the game"},
      {"Pipe.Bmp", Outside / "pipe", "out of the game"},
      {"README.md", Outside / "secret.txt", "out of the game"},
      {"Private", Outside / "art", "out of the game"},
      {"Dangling.Bmp", "Missing.Bmp", "leads nowhere"},
      {"Circle.Bmp", "Circle.Bmp", "leads nowhere"},
      {"Self", ".", "a link to a folder"},
      {"art/Loop", "..", "a link to a folder"},
      {"Pictures", Folder / "art-link", "a link to a folder"},
      {"Alias.Bmp", "Sky.Bmp", nullptr},
      {"art/Up.Bmp", "../Sky.Bmp", nullptr},
      {"Back.Bmp", "../game/Sky.Bmp", nullptr},
      {"Round.Bmp", Folder / "art-link" / "Harin.Bmp", nullptr},  // out through a link, and in again
  };
  for (const TCase& Case : Cases) fs::create_symlink(Case.Target, Game / Case.Link);
  std::vector<TLeftOut> LeftOut;
  const std::vector<std::string> Paths = PathsOf(GameEntries(Game, Folder / "out", &LeftOut));
  std::map<std::string, std::string> Reasons;
  for (const TLeftOut& Each : LeftOut) Reasons[Each.Path] = Each.Reason;
  EXPECT_EQ(Reasons["Song.mid"], "not a regular file");
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Link);
    const bool Packed =
        std::find(Paths.begin(), Paths.end(), "game/" + std::string(Case.Link)) != Paths.end();
    EXPECT_EQ(Packed, Case.Reason == nullptr);
    if (Case.Reason != nullptr) {
      EXPECT_NE(Reasons[Case.Link].find(Case.Reason), std::string::npos) << Reasons[Case.Link];
    }
  }
  EXPECT_EQ(Reasons.size(), std::size(Cases) - 4 + 1);  // but the four packed, and with Song.mid
  EXPECT_EQ(GameTitle(Game), "game");                   // not the first line of the file outside
  // A script that leads out of the game is no script of it.
  fs::remove(Game / "Main.Vek");
  fs::create_symlink(Outside / "secret.txt", Game / "main.vek");
  EXPECT_THROW(GameEntries(Game, Folder / "out"), std::runtime_error);
}

// An earlier pack in the game's folder, or a zip of one, is no part of the game.
TEST_F(TPackTest, EarlierPacksInsideTheGameAreLeftOut) {
  const fs::path Game = Folder / "game";
  for (const char* Name :
       {"Main.Vek", "Sky.Bmp", "pub/index.html", "pub/manifest.webmanifest", "pub/game/Main.Vek",
        "site/index.html", "site/manifest.webmanifest", "docs/index.html"})
    Write(Game / Name, "x");
  const std::string PackZip =
      ZipArchive({{{}, "vek.js", "x"}, {{}, "index.html", "x"}, {{}, "manifest.webmanifest", "{}"}});
  Write(Game / "pub.zip", PackZip);
  Write(Game / "old" / "Renamed.ZIP", PackZip);
  Write(Game / "Extras.zip", ZipArchive({{{}, "index.html", "x"}, {{}, "game/manifest.webmanifest", "{}"}}));
  Write(Game / "cut.zip", PackZip.substr(0, PackZip.size() - 10));
  std::vector<TLeftOut> LeftOut;
  EXPECT_EQ(PathsOf(GameEntries(Game, Folder / "out", &LeftOut)),
            (std::vector<std::string>{"game/Extras.zip", "game/Main.Vek", "game/Sky.Bmp", "game/cut.zip",
                                      "game/docs/index.html"}));
  std::vector<std::string> Left;
  for (const TLeftOut& Each : LeftOut) Left.push_back(Each.Path + ": " + Each.Reason);
  std::sort(Left.begin(), Left.end());
  EXPECT_EQ(Left, (std::vector<std::string>{"old/Renamed.ZIP: an earlier pack's zip",
                                            "pub.zip: an earlier pack's zip", "pub: an earlier pack",
                                            "site: an earlier pack"}));
}

TEST_F(TPackTest, GamesThePageCannotOpenAreRefused) {
  struct TCase {
    const char* Name;
    std::vector<std::string> Files;
    const char* Message;
  };
  // The second case includes a Main.Vek so that only the bad name can cause the refusal: 0xC7
  // opens a two-byte UTF-8 sequence, but 0xCF cannot continue one.
  const TCase Cases[] = {
      {"no script", {"Sky.Bmp"}, "holds no Main.Vek"},
      {"a name that is not UTF-8", {"Main.Vek", "\xC7\xCF\xB4\xC3.Bmp"}, "is not UTF-8"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const fs::path Game = Folder / Case.Name;
    for (const std::string& File : Case.Files) Write(Game / File, "x");
    try {
      GameEntries(Game, Folder / "out");
      ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& Fault) {
      EXPECT_NE(std::string(Fault.what()).find(Case.Message), std::string::npos) << Fault.what();
    }
  }
}

TEST_F(TPackTest, TheTitleComesFromTheReadmeElseTheFolder) {
  struct TCase {
    const char* Name;
    const char* Readme;  // README's name; null: none
    std::string Text;
    std::string Title;
  };
  // Blank lines before the title are skipped, and heading marks and the CR are dropped. Bytes that
  // are not UTF-8 are read as CP949: C7 CF B4 C3 becomes two Hangul syllables. A README with
  // nothing but blanks and an underline counts as having no title.
  const TCase Cases[] = {
      {"underlined", "README.txt", "\xEC\x83\x88 \xEA\xB2\x8C\xEC\x9E\x84 / A new game\n=====\n",
       "\xEC\x83\x88 \xEA\xB2\x8C\xEC\x9E\x84 / A new game"},
      {"markdown", "readme.md", "\n\n# Starlight Hill #\r\nmore\n", "Starlight Hill"},
      {"cp949", "README", "\xC7\xCF\xB4\xC3\r\n", "\xED\x95\x98\xEB\x8A\x98"},
      {"Folder Name", nullptr, "", "Folder Name"},
      {"blank readme", "README", "\n  \n===\n", "blank readme"},
  };
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Name);
    const fs::path Game = Folder / Case.Name;
    // Needed for the case without a README, where no Write call creates the folder.
    fs::create_directories(Game);
    if (Case.Readme != nullptr) Write(Game / Case.Readme, Case.Text);
    EXPECT_EQ(GameTitle(Game), Case.Title);
  }
}

// The title and file names reach the page as data: nothing in them can end or hide the element that
// carries them, in HTML's script rules or JavaScript's.
TEST(Pack, HostileTitlesStayDataInThePage) {
  struct TCase {
    std::string Title;
    std::string Json;
  };
  const TCase Cases[] = {
      {"<!--<script>", R"("\u003c!--\u003cscript\u003e")"},
      {"</script><script>alert(1)</script>",
       R"("\u003c/script\u003e\u003cscript\u003ealert(1)\u003c/script\u003e")"},
      {"</SCRIPT ", R"("\u003c/SCRIPT ")"},
      {"a --> b", R"("a --\u003e b")"},
      {"A & B </title>", R"("A \u0026 B \u003c/title\u003e")"},
      {"\xE2\x80\xA8\xE2\x80\xA9 \xE2\x80\xA7", "\"\\u2028\\u2029 \xE2\x80\xA7\""},
      {"quote \" back \\ tab\t", R"("quote \" back \\ tab\u0009")"},
  };
  const std::string Index =
      "<html><head>\n<title>VEK</title>\n<script>look()</script></head><body><script>x()</script></body></"
      "html>";
  for (const TCase& Case : Cases) {
    SCOPED_TRACE(Case.Title);
    EXPECT_EQ(JsonString(Case.Title), Case.Json);
    const std::string Page = ShippedPage(Index, Case.Title, {Case.Title + ".Bmp"});
    // The data runs to the element's own end, with no "<" in it; the page keeps its other scripts.
    const std::string Open = "<script id=\"shipped-game\" type=\"application/json\">";
    const size_t Data = Page.find(Open) + Open.size();
    ASSERT_NE(Data, std::string::npos + Open.size());
    const size_t End = Page.find("</script>", Data);
    EXPECT_EQ(Page.substr(Data, End - Data).find('<'), std::string::npos);
    EXPECT_EQ(Page.substr(Data, End - Data), "{\"Title\":" + Case.Json + ",\"Folder\":\"game\",\"Files\":[" +
                                                 Case.Json.substr(0, Case.Json.size() - 1) + ".Bmp\"]}");
    EXPECT_EQ(Page.substr(End, 22), "</script>\n<script>look");
  }
}

// The title and file names reach the page as data in its own element, before the head's first script.
TEST(Pack, ThePagesHookCarriesTheTitleAndFilesAsData) {
  const std::string Index = "<html><head>\n<title>VEK</title>\n</head><body></body></html>";
  const std::string Page = ShippedPage(Index, "A & B </script><b>", {"Main.Vek", "a\"b.Bmp"});
  EXPECT_NE(Page.find("<title>A &amp; B &lt;/script&gt;&lt;b&gt;</title>"), std::string::npos) << Page;
  EXPECT_NE(Page.find("<link rel=\"manifest\" href=\"manifest.webmanifest\">"), std::string::npos);
  EXPECT_NE(Page.find("<script id=\"shipped-game\" type=\"application/json\">{\"Title\":\"A \\u0026 B "
                      "\\u003c/script\\u003e\\u003cb\\u003e\","
                      "\"Folder\":\"game\",\"Files\":[\"Main.Vek\",\"a\\\"b.Bmp\"]}</script>\n</head>"),
            std::string::npos)
      << Page;
  // A script in the head that looks for the shipped game finds it above itself.
  const std::string Scripted = ShippedPage(
      "<html><head><script>look()</script></head><body><script>x()</script></body></html>", "x", {});
  EXPECT_LT(Scripted.find("shipped-game"), Scripted.find("<script>look()"));
  EXPECT_THROW(ShippedPage("<html><body></body></html>", "x", {}), std::runtime_error);
  // A page that links its manifest already keeps one link.
  const std::string Linked =
      ShippedPage("<head><link rel=\"manifest\" href=\"manifest.webmanifest\">\n</head>", "x", {"Main.Vek"});
  EXPECT_EQ(Linked.find("rel=\"manifest\""), Linked.rfind("rel=\"manifest\"")) << Linked;
  // The service worker's version gains the pack's stamp; a worker without one is left as it is.
  EXPECT_EQ(PackedWorker("const Version = \"abc\";\nconst Files = [];\n", "1234"),
            "const Version = \"abc-1234\";\nconst Files = [];\n");
  EXPECT_EQ(PackedWorker("self.x = 1;\n", "1234"), "self.x = 1;\n");
  EXPECT_EQ(JsonString("a\nb\\"), "\"a\\u000ab\\\\\"");
}

// The zip read back as any unzip reads it: the central directory's names, and each entry's bytes.
TEST_F(TPackTest, TheZipHoldsEachFileAsItIs) {
  std::string Large(100000, 'a');
  for (size_t I = 0; I < Large.size(); I += 7) Large[I] = static_cast<char>('a' + I % 26);
  const std::map<std::string, std::string> Files = {{"index.html", "<html></html>"},
                                                    {"game/Main.Vek", Large},
                                                    {"vek.wasm.gz", Gzip("wasm")},
                                                    {"empty", ""}};
  std::vector<TPackEntry> Entries;
  for (const auto& [Path, Data] : Files) Entries.push_back({{}, Path, Data});
  const std::string Zip = ZipArchive(Entries);
  // 22 bytes is the end record without an archive comment; a shorter string would make the
  // subtraction below wrap round.
  ASSERT_GE(Zip.size(), 22u);
  // Little-endian: bytes 50 4b give 0x4b50. The cast to uint8_t comes first because a signed char
  // of 0x80 or more would spread its sign over the upper bits.
  auto U16 = [&](size_t At) {
    return static_cast<uint32_t>(static_cast<uint8_t>(Zip[At]) | static_cast<uint8_t>(Zip[At + 1]) << 8);
  };
  auto U32 = [&](size_t At) { return U16(At) | U16(At + 2) << 16; };
  const size_t End = Zip.size() - 22;
  ASSERT_EQ(U32(End), 0x06054b50u);
  ASSERT_EQ(U16(End + 10), Files.size());
  size_t At = U32(End + 16);
  std::map<std::string, std::string> Read;
  for (size_t I = 0; I < Files.size(); ++I) {
    ASSERT_EQ(U32(At), 0x02014b50u);
    const uint32_t Method = U16(At + 10), Packed = U32(At + 20), Size = U32(At + 24), Local = U32(At + 42);
    const std::string Name = Zip.substr(At + 46, U16(At + 28));
    EXPECT_EQ(U16(At + 8) & 0x0800, 0x0800u) << Name;  // UTF-8 names
    // The local header's own name and extra lengths are used, as its extra field may differ in
    // length from the central one.
    const size_t Data = Local + 30 + U16(Local + 26) + U16(Local + 28);
    std::string Bytes = Zip.substr(Data, Packed);
    if (Method == 8) {
      std::string Out(Size, '\0');
      z_stream Stream{};
      // Negative window bits mean raw deflate, since zip entries carry no zlib header or checksum.
      inflateInit2(&Stream, -15);
      Stream.next_in = reinterpret_cast<Bytef*>(Bytes.data());
      Stream.avail_in = Packed;
      Stream.next_out = reinterpret_cast<Bytef*>(Out.data());
      Stream.avail_out = Size;
      // One call must finish within Size bytes, so a recorded size that is too small fails here;
      // one too large leaves zeros that fail the CRC.
      EXPECT_EQ(inflate(&Stream, Z_FINISH), Z_STREAM_END) << Name;
      inflateEnd(&Stream);
      Bytes = Out;
    } else {
      EXPECT_EQ(Method, 0u);
    }
    // The CRC covers the unpacked bytes, whichever method stored them.
    EXPECT_EQ(U32(At + 16),
              crc32(0, reinterpret_cast<const Bytef*>(Bytes.data()), static_cast<uInt>(Bytes.size())));
    Read[Name] = Bytes;
    // Central records vary in length: 46 fixed bytes, then name, extra field and comment.
    At += 46 + U16(At + 28) + U16(At + 30) + U16(At + 32);
  }
  // With the count checked above, a repeated name would leave Read one entry short.
  EXPECT_EQ(Read, Files);
  // Already compressed: stored as it is.
  EXPECT_NE(Zip.find(Files.at("vek.wasm.gz")), std::string::npos);
}

// The pack's manifest is the site's under the game's title, whatever the title holds.
TEST(Pack, TheManifestIsTheSitesUnderTheGamesTitle) {
  EXPECT_EQ(
      PackedManifest("{ \"name\": \"VEK\", \"short_name\" : \"V\\\"K\", \"icons\": [] }", "a $1 $& \"b\" <"),
      "{ \"name\": \"a $1 $\\u0026 \\\"b\\\" \\u003c\", \"short_name\": \"a $1 $\\u0026 \\\"b\\\" \\u003c\", "
      "\"icons\": [] }");
}

// The page is taken as the site's list names it, and only from inside the site.
TEST_F(TPackTest, ThePageIsTakenAsItsListNamesIt) {
  const fs::path Site = Folder / "site";
  MakeSite(Site);
  Write(Site / "extra.js", "x");  // not listed: not the page's
  EXPECT_EQ(PathsOf(SiteEntries(Site)),
            (std::vector<std::string>{"index.html", "manifest.webmanifest", "vek.wasm"}));
  Write(Folder / "secret.txt", "x");
  for (const char* List :
       {"index.html\n../secret.txt\n", "/etc/passwd\n", "index.html\nmissing.js\n", "a//b\n"}) {
    SCOPED_TRACE(List);
    Write(Site / "site-files.txt", List);
    EXPECT_THROW(SiteEntries(Site), std::runtime_error);
  }
  fs::remove(Site / "site-files.txt");
  EXPECT_THROW(SiteEntries(Site), std::runtime_error);
}

TEST_F(TPackTest, AnExistingFolderIsReplacedOnlyWhenItHoldsAnEarlierPack) {
  const fs::path Game = Folder / "game", Site = Folder / "site";
  Write(Game / "Main.Vek", "halt program()\r\n");
  MakeSite(Site);
  Write(Folder / "mine" / "letter.txt", "keep");
  const std::vector<TPackEntry> Files = GameEntries(Game, Folder / "out");
  EXPECT_THROW(WritePack(Game, Files, Site, "T", Folder / "mine"), std::runtime_error);
  EXPECT_TRUE(fs::exists(Folder / "mine" / "letter.txt"));
  EXPECT_THROW(WritePack(Game, Files, Site, "T", Folder), std::runtime_error);  // the game inside OUT
  const TPackSummary First = WritePack(Game, Files, Site, "T", Folder / "out");
  Write(Folder / "out" / "stale.txt", "old");
  const TPackSummary Second = WritePack(Game, Files, Site, "T", Folder / "out");
  EXPECT_FALSE(fs::exists(Folder / "out" / "stale.txt"));
  EXPECT_EQ(First.Files, Second.Files);
  EXPECT_TRUE(fs::exists(Folder / "out" / "vek.wasm.gz"));
  EXPECT_TRUE(fs::exists(Folder / "out.zip"));
  EXPECT_FALSE(fs::exists(Folder / "out.zip.part"));
}

// The whole command: what it leaves out is said, and nothing of the files outside the game reaches the pack
// or the packer's terminal (the title is not read from them, the check does not read a script there).
TEST_F(TPackTest, ThePackSaysWhatItLeftOutAndCarriesNothingFromOutside) {
  const fs::path Game = Folder / "g";
  MakeSite(Folder / "site");
  Write(Folder / "outside" / "secret.txt", "load back ground(\"SecretName\")\r\n");
  Write(Game / "Main.Vek", "halt program()\r\n");
  fs::create_symlink(Folder / "outside" / "secret.txt", Game / "passwd.txt");
  fs::create_symlink("../outside/secret.txt", Game / "README.md");
  int Status = -1;
  std::string Output = Pack("g g/pub", Status);  // an earlier pack inside the game
  ASSERT_EQ(Status, 0) << Output;
  Output = Pack("g out", Status);
  ASSERT_EQ(Status, 0) << Output;
  for (const char* Said : {"passwd.txt: a link that leads out of the game", "README.md: a link",
                           "pub: an earlier pack", "pub.zip: an earlier pack's zip"})
    EXPECT_NE(Output.find(Said), std::string::npos) << Output;
  EXPECT_EQ(Output.find("Secret"), std::string::npos) << Output;
  EXPECT_NE(Output.find("\"g\": out/"), std::string::npos) << Output;  // titled by the folder's name
  std::vector<std::string> Packed;
  for (const fs::directory_entry& Entry : fs::recursive_directory_iterator(Folder / "out" / "game"))
    Packed.push_back(Entry.path().lexically_relative(Folder / "out").generic_string());
  EXPECT_EQ(Packed, std::vector<std::string>{"game/Main.Vek"});
  const std::string Zip = ReadWhole(Folder / "out.zip");
  for (const char* Name : {"passwd.txt", "README.md", "pub/", "pub.zip", "Secret"})
    EXPECT_EQ(Zip.find(Name), std::string::npos) << Name;
  // A script that leads out of the game is refused before anything reads it.
  fs::remove(Game / "Main.Vek");
  fs::create_symlink(Folder / "outside" / "secret.txt", Game / "Main.Vek");
  Output = Pack("--force g out", Status);
  EXPECT_EQ(Status, 1) << Output;
  EXPECT_NE(Output.find("Main.Vek: a link that leads out of the game"), std::string::npos) << Output;
  EXPECT_EQ(Output.find("Secret"), std::string::npos) << Output;
}

// The game's translations go with it, though the run never reads them: the page offers them to its readers.
TEST_F(TPackTest, TheGamesTranslationsAreCarried) {
  const fs::path Game = Folder / "g";
  MakeSite(Folder / "site");
  Write(Game / "Main.Vek", "halt program()\r\n");
  Write(Game / "lang" / "en.po", "msgid \"\"\nmsgstr \"Language: en\\n\"\n");
  Write(Game / "notes.txt", "nothing the game reads\n");
  int Status = -1;
  const std::string Output = Pack("g out", Status);
  ASSERT_EQ(Status, 0) << Output;
  EXPECT_TRUE(fs::exists(Folder / "out" / "game" / "lang" / "en.po")) << Output;
  EXPECT_FALSE(fs::exists(Folder / "out" / "game" / "notes.txt")) << Output;
}

}  // namespace
