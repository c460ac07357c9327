// vektool lsp through its protocol, as an editor drives it: a table of exchanges against the running server,
// and the framing of messages on the stream.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/TestFolder.h"
#include "tests/tools/ProtocolPeer.h"
#include "text/Cp949.h"
#include "tools/vektool/MessageFramer.h"

using nlohmann::json;

namespace {

// Puts \r\n between lines but not after the last, so a list that should end with a line break ends
// with an empty string: "a", "b", "" gives "a\r\nb\r\n".
std::string Joined(const std::vector<std::string>& Lines) {
  std::string Text;
  for (size_t I = 0; I < Lines.size(); ++I) Text += Lines[I] + (I + 1 < Lines.size() ? "\r\n" : "");
  return Text;
}

json Range(int Line, int First, int Last) {
  return {{"start", {{"line", Line}, {"character", First}}}, {"end", {{"line", Line}, {"character", Last}}}};
}

// The parameters shared by the requests that ask about a place: hover, definition, completion and
// vek/pageAt. Line and Character count from 0.
json At(const std::string& Uri, int Line, int Character) {
  return {{"textDocument", {{"uri", Uri}}}, {"position", {{"line", Line}, {"character", Character}}}};
}

// A null Message selects Raw. A null Expected means the loop goes on without waiting, which
// differs from an answer whose result is null, as shutdown's is.
struct TExchange {
  const char* What;
  std::string Raw;  // bytes sent as they are, when there is no Message
  json Message;     // sent framed
  json Expected;    // the answer or notification awaited; null: none
};

// One session whose rows build on each other: the refused hover must come before initialize, and
// the positions in later rows refer to the text as the edits before them left it.
TEST(LspTest, AnEditorsSessionFromOpenToShutdown) {
  const std::filesystem::path Folder = MakeTestFolder("vek-lsp-");
  // A CP949 script with mistakes: a bitmap not there, an extra argument and a quote left open after Hangul
  // (where UTF-16 columns differ from bytes in either code page), a gosub to a misspelt subroutine, a
  // misspelt command, and so a subroutine never called.
  const std::vector<std::string> Lines = {"variable 점수",                 // 0
                                          "init display()",                // 1
                                          "load back ground(\"밤하늘\")",  // 2
                                          "add dialog(\"안녕\", \"하린)",  // 3
                                          "gosub(Rian)",                   // 4
                                          "for 점수 = 1 to 3",             // 5
                                          "   dispaly dialog()",           // 6
                                          "goto(끝)",                      // 7
                                          "sub Rain",                      // 8
                                          "   add dialog(\"비\")",         // 9
                                          "   return",                     // 10
                                          "끝:",                           // 11
                                          "halt script",                   // 12
                                          ""};
  std::string Cp949;
  // Stops the test on failure, since without the converted text there is no script to write.
  ASSERT_TRUE(Utf8ToCp949(Joined(Lines), Cp949));
  // The disk holds CP949 while didOpen sends the same text as UTF-8 within JSON, so both encodings
  // of one script meet in this session.
  std::ofstream(Folder / "Main.Vek", std::ios::binary) << Cp949;
  // The answers to definition and the diagnostics are compared with this very string, so the
  // server has to give the URI back as it was spelt.
  const std::string Uri = "file://" + (Folder / "Main.Vek").string();

  std::vector<std::string> Fixed = Lines;
  Fixed[2] = "load back ground(\"Sky\")";
  Fixed[3] = "add dialog(\"안녕, 하린\")";
  Fixed[4] = "gosub(Rain)";
  Fixed[6] = "   display dialog()";

  const json OpenText = {{"uri", Uri}, {"languageId", "vek"}, {"version", 1}, {"text", Joined(Lines)}};
  // Severity 1 is an error and 2 a warning. The open quote's row is written without this helper
  // because it checks only the range and the code.
  const auto Diagnostic = [](json Range, int Severity, const char* Code, const char* Message) {
    return json{{"range", Range}, {"severity", Severity}, {"code", Code}, {"message", Message}};
  };
  const TExchange Exchanges[] = {
      {"a request before initialize is refused",
       {},
       {{"jsonrpc", "2.0"}, {"id", 0}, {"method", "textDocument/hover"}, {"params", At(Uri, 0, 0)}},
       {{"id", 0}, {"error", {{"code", -32002}}}}},
      {"initialize: the capabilities, positions in UTF-16",
       {},
       {{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", {{"processId", nullptr}}}},
       {{"id", 1},
        {"result",
         {{"capabilities",
           {{"positionEncoding", "utf-16"},
            {"definitionProvider", true},
            {"referencesProvider", true},
            {"hoverProvider", true},
            {"documentSymbolProvider", true}}}}}}},
      {"initialized",
       {},
       {{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}},
       nullptr},
      {"didOpen: every mistake where it stands, in UTF-16 columns",
       {},
       {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"}, {"params", {{"textDocument", OpenText}}}},
       {{"method", "textDocument/publishDiagnostics"},
        {"params",
         {{"uri", Uri},
          {"version", 1},
          {"diagnostics",
           {Diagnostic(Range(2, 18, 21), 1, "missing-bitmap", "bitmap file \"밤하늘.Bmp\" not found"),
            Diagnostic(Range(3, 0, 10), 2, "argument-count",
                       "command \"add dialog\" takes 1 argument, not 2: the extra one is not read; it is "
                       "written add dialog(text)"),
            {{"range", Range(3, 17, 18)}, {"code", "unclosed-quote"}},
            Diagnostic(
                Range(4, 6, 10), 2, "missing-label",
                "gosub(Rian) finds no label \"sub Rian\"; did you mean the label \"sub Rain\" at line 9?"),
            Diagnostic(
                Range(6, 3, 17), 2, "unknown-command",
                "unknown command \"dispaly dialog\": it does nothing; did you mean \"display dialog\"?"),
            Diagnostic(Range(8, 0, 8), 2, "unused-label", "subroutine \"sub Rain\" is never called")}}}}}},
      {"definition of a label after Hangul",
       {},
       {{"jsonrpc", "2.0"}, {"id", 2}, {"method", "textDocument/definition"}, {"params", At(Uri, 7, 5)}},
       {{"id", 2}, {"result", {{"uri", Uri}, {"range", Range(11, 0, 1)}}}}},
      {"definition of a variable",
       {},
       {{"jsonrpc", "2.0"}, {"id", 3}, {"method", "textDocument/definition"}, {"params", At(Uri, 5, 5)}},
       {{"id", 3}, {"result", {{"range", Range(0, 9, 11)}}}}},
      {"references of the variable, with its declaration",
       {},
       {{"jsonrpc", "2.0"},
        {"id", 4},
        {"method", "textDocument/references"},
        {"params",
         {{"textDocument", {{"uri", Uri}}},
          {"position", {{"line", 0}, {"character", 10}}},
          {"context", {{"includeDeclaration", true}}}}}},
       {{"id", 4}, {"result", {{{"range", Range(0, 9, 11)}}, {{"range", Range(5, 4, 6)}}}}}},
      {"hover on a command: its arguments and what it does",
       {},
       {{"jsonrpc", "2.0"}, {"id", 5}, {"method", "textDocument/hover"}, {"params", At(Uri, 9, 6)}},
       {{"id", 5},
        {"result",
         {{"contents",
           {{"kind", "markdown"},
            {"value",
             "```\nadd dialog(TEXT)\n```\nAdds TEXT to the dialog that the next display dialog shows, "
             "after a blank."}}},
          {"range", Range(9, 3, 13)}}}}},
      {"completion in a gosub: the subroutines",
       {},
       {{"jsonrpc", "2.0"}, {"id", 6}, {"method", "textDocument/completion"}, {"params", At(Uri, 4, 7)}},
       {{"id", 6},
        {"result", {{{"label", "Rain"}, {"textEdit", {{"range", Range(4, 6, 7)}, {"newText", "Rain"}}}}}}}},
      {"completion at a statement's start: commands with their arguments, and the variables",
       {},
       {{"jsonrpc", "2.0"}, {"id", 7}, {"method", "textDocument/completion"}, {"params", At(Uri, 6, 5)}},
       {{"id", 7},
        {"result",
         {{"$contains",
           {{{"label", "print"},
             {"textEdit", {{"range", Range(6, 3, 5)}, {"newText", "print(${1:X}, ${2:Y}, \"${3:TEXT}\")"}}}},
            {{"label", "점수"}, {"kind", 6}}}}}}}},
      {"completion after if: the conditions",
       {},
       {{"jsonrpc", "2.0"},
        {"method", "textDocument/didChange"},
        {"params",
         {{"textDocument", {{"uri", Uri}, {"version", 2}}},
          {"contentChanges", {{{"range", Range(12, 0, 0)}, {"text", "if le\r\n"}}}}}}},
       nullptr},
      {"",
       {},
       {{"jsonrpc", "2.0"}, {"id", 8}, {"method", "textDocument/completion"}, {"params", At(Uri, 12, 5)}},
       {{"id", 8},
        {"result",
         {{"$contains",
           {{{"label", "less than"},
             {"textEdit", {{"range", Range(12, 3, 5)}, {"newText", "less than(${1:A}, ${2:B})"}}}}}}}}}},
      {"didChange fixing every mistake: no diagnostics left, after the wait",
       {},
       {{"jsonrpc", "2.0"},
        {"method", "textDocument/didChange"},
        {"params",
         {{"textDocument", {{"uri", Uri}, {"version", 3}}},
          {"contentChanges", {{{"text", Joined(Fixed)}}}}}}},
       {{"method", "textDocument/publishDiagnostics"},
        {"params", {{"version", 3}, {"diagnostics", json::array()}}}}},
      {"a message that is no JSON: a parse error, and the server goes on",
       "Content-Length: 9\r\n\r\n{\"id\": 1,",
       nullptr,
       {{"id", nullptr}, {"error", {{"code", -32700}}}}},
      {"a method the server does not know",
       {},
       {{"jsonrpc", "2.0"}, {"id", 9}, {"method", "textDocument/formatting"}, {"params", json::object()}},
       {{"id", 9}, {"error", {{"code", -32601}}}}},
      {"parameters that do not fit",
       {},
       {{"jsonrpc", "2.0"}, {"id", 10}, {"method", "textDocument/hover"}, {"params", {{"textDocument", 3}}}},
       {{"id", 10}, {"error", {{"code", -32602}}}}},
      {"shutdown",
       {},
       {{"jsonrpc", "2.0"}, {"id", 11}, {"method", "shutdown"}},
       {{"id", 11}, {"result", nullptr}}},
      {"exit", {}, {{"jsonrpc", "2.0"}, {"method", "exit"}}, nullptr},
  };

  std::ofstream(Folder / "Sky.Bmp", std::ios::binary);  // the bitmap the fixed text names
  TProtocolPeer Server(Folder, "lsp", "--stdio");
  for (const TExchange& Exchange : Exchanges) {
    SCOPED_TRACE(Exchange.What);
    if (Exchange.Message.is_null()) {
      Server.SendRaw(Exchange.Raw);
    } else {
      Server.Send(Exchange.Message);
    }
    // Notifications such as initialized, the version 2 change and exit get no direct answer, so
    // waiting here would be waiting for nothing. The next message follows at once, and the
    // completion after version 2 must therefore already see that edit.
    if (Exchange.Expected.is_null()) continue;
    const json Got = Server.Await(Exchange.Expected);
    // A mismatch is reported without ending the test, so the session still goes on to shutdown and
    // exit.
    EXPECT_TRUE(Matches(Exchange.Expected, Got))
        << "wanted " << Exchange.Expected.dump(1) << "\ngot " << Got.dump(1);
  }
  // By the protocol, exit gives status 0 only when a shutdown came before it, so this also checks
  // that the shutdown was taken in.
  EXPECT_EQ(Server.Wait(), 0);
  std::filesystem::remove_all(Folder);
}

TEST(LspTest, ThePageALineLeadsTo) {
  const std::filesystem::path Folder = MakeTestFolder("vek-lsp-");
  // The script is never opened through didOpen, so the server has to take its text from the disk.
  // It is plain ASCII, the same bytes in CP949 and UTF-8, and needs no conversion.
  std::ofstream(Folder / "Main.Vek", std::ios::binary)
      << Joined({"variable x",           // 1
                 "add dialog(\"one\")",  // 2
                 "display dialog()",     // 3: page 1
                 "gosub(Rain)",          // 4: page 2, in the subroutine
                 "goto(Later)",          // 5
                 "display dialog()",     // 6: never met
                 "Later:",               // 7
                 "for x = 1 to 2",       // 8
                 "   press any key()",   // 9: pages 3 and 4
                 "gosub(Rain)",          // 10: page 5
                 "halt script",          // 11
                 "sub Rain",             // 12
                 "   press any key()",   // 13
                 "   return",            // 14
                 ""});
  const std::string Uri = "file://" + (Folder / "Main.Vek").string();
  struct TPageCase {
    int Line;  // from 1
    // When the line is not reached this is one past the last page, 6 in this script.
    int Page;
    bool Reached;
  };
  const TPageCase Cases[] = {
      {1, 1, true},   {3, 1, true},  {4, 2, true},  // a gosub: the page its subroutine shows
      {6, 6, false},  // a line the run never takes: past the last page, which plays to the end
      {7, 3, true},   // a label: the loop below it, at its first turn
      {9, 3, true},   {10, 5, true}, {13, 2, true},  // the subroutine's wait: the first time it is met
      {15, 6, false},                                // below every statement
  };
  TProtocolPeer Server(Folder, "lsp", "--stdio");
  // Has to come first, because requests before initialize are refused. It takes id 0, so the cases
  // count from 1.
  Server.Send({{"jsonrpc", "2.0"}, {"id", 0}, {"method", "initialize"}, {"params", json::object()}});
  int Id = 1;
  for (const TPageCase& Case : Cases) {
    SCOPED_TRACE("line " + std::to_string(Case.Line));
    // The cases count lines from 1 like the script's comments, the protocol from 0.
    Server.Send(
        {{"jsonrpc", "2.0"}, {"id", Id}, {"method", "vek/pageAt"}, {"params", At(Uri, Case.Line - 1, 0)}});
    // Id is raised only here, after the request was sent with it, so both uses in a turn name the
    // same number.
    const json Got = Server.Await({{"id", Id++}});
    // An exact comparison, unlike Matches in the session above: a further field in the result
    // would fail it.
    EXPECT_EQ(Got["result"], json({{"page", Case.Page}, {"reached", Case.Reached}})) << Got.dump();
  }
  std::filesystem::remove_all(Folder);
}

// A case is a whole stream and what must come out of it, with bodies and errors in one list so
// that their order is checked too.
struct TFramingCase {
  const char* What;
  std::string Stream;
  // Cuts the stream within the header, the blank line and a three-byte character, where a framer
  // relying on whole reads would fail.
  bool ByteByByte;
  std::vector<std::string> Expected;  // the bodies, and "error" for each error said
};

// Content-Length counts bytes, not characters, and size() does the same. The body with one Hangul
// syllable below is 10 characters but 12 bytes.
std::string Framed(const std::string& Body) {
  return "Content-Length: " + std::to_string(Body.size()) + "\r\n\r\n" + Body;
}

// Each malformed case is followed by a good message, so it passes only if the framer finds its
// place in the stream again after exactly one error.
TEST(MessageFramerTest, SplitsTheStreamAndGoesOnAfterWhatIsMalformed) {
  const std::string Next = Framed("{\"next\": 1}");
  // The bad cases differ in where reading resumes. A length one byte over the limit is still a
  // usable count, so that many bytes are passed over before the next message. A length of 23
  // digits fits no 64-bit integer and nothing is skipped: the next message starts right after the
  // blank line. The endless header is three times the limit, to show that the error is not
  // repeated as more of it goes by, and reading resumes after its blank line.
  const TFramingCase Cases[] = {
      {"two messages in one read", Framed("{}") + Framed("[1]"), false, {"{}", "[1]"}},
      {"a message a byte at a time",
       Framed("{\"a\": \"\xEB\xB0\xA4\"}"),
       true,
       {"{\"a\": \"\xEB\xB0\xA4\"}"}},
      {"other headers, and the name in any letter case",
       "content-length: 2\r\nContent-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}",
       false,
       {"{}"}},
      {"no Content-Length", "Content-Type: x\r\n\r\n" + Next, false, {"error", "{\"next\": 1}"}},
      {"a length that is no number", "Content-Length: 1x\r\n\r\n" + Next, false, {"error", "{\"next\": 1}"}},
      {"a line without a colon", "hello\r\n\r\n" + Next, false, {"error", "{\"next\": 1}"}},
      {"a header block without end, said once",
       std::string(3 * MaxHeaderBytes, 'x') + "\r\n\r\n" + Next,
       false,
       {"error", "{\"next\": 1}"}},
      {"a message too large is passed over unread",
       "Content-Length: " + std::to_string(MaxMessageBytes + 1) + "\r\n\r\n" +
           std::string(MaxMessageBytes + 1, ' ') + Next,
       false,
       {"error", "{\"next\": 1}"}},
      {"a length beyond any size",
       "Content-Length: 99999999999999999999999\r\n\r\n" + Next,
       false,
       {"error", "{\"next\": 1}"}},
  };
  for (const TFramingCase& Case : Cases) {
    SCOPED_TRACE(Case.What);
    // A new framer for each case, so that bytes or an error state left by one cannot reach the
    // next.
    TMessageFramer Framer;
    std::vector<std::string> Got;
    // Copies the body into a string of its own, since the view does not own its bytes and Got is
    // compared after feeding ends.
    const auto OnMessage = [&Got](std::string_view Body) { Got.emplace_back(Body); };
    // Drops the error's text, so its wording can change without touching the cases.
    const auto OnError = [&Got](const std::string&) { Got.emplace_back("error"); };
    if (Case.ByteByByte) {
      // Ch is a copy that lasts one turn, so the framer must keep the bytes it still needs itself
      // rather than hold on to the view.
      for (const char Ch : Case.Stream) Framer.Feed(std::string_view(&Ch, 1), OnMessage, OnError);
    } else {
      Framer.Feed(Case.Stream, OnMessage, OnError);
    }
    EXPECT_EQ(Got, Case.Expected);
    // Nothing may be left half read: a stream that ends on a message's last byte must leave the
    // framer between messages, also after an error.
    EXPECT_FALSE(Framer.Partial());
  }
}

}  // namespace
