// vektool debug through its protocol, as an editor drives it: a table of exchanges against the running
// adapter, from launch to the script's end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/TestFolder.h"
#include "tests/tools/ProtocolPeer.h"

using nlohmann::json;

namespace {

// A row sends one message and then awaits its Expected in order. A null Request selects Raw, so
// the malformed row passes nullptr there while the others leave Raw empty. Rows share one session,
// so each relies on the state the rows before it left, and a row added in the middle can change
// what later ones see.
struct TDebugExchange {
  const char* What;
  std::string Raw;             // bytes sent as they are, when there is no Request
  json Request;                // sent framed, its "seq" given here
  std::vector<json> Expected;  // the response and events awaited, in order
};

// The caller gives Seq by hand, so a row can name the same number in the answer it awaits. Without
// Arguments the request carries an empty object, not null.
json Request(int Seq, const char* Command, json Arguments = json::object()) {
  return {{"seq", Seq}, {"type", "request"}, {"command", Command}, {"arguments", std::move(Arguments)}};
}

// Names just the request it answers and the outcome; rows that care about the body write their
// pattern out instead.
json Response(int Seq, bool Success = true) { return {{"request_seq", Seq}, {"success", Success}}; }

// Thread 1 is the one the requests name too. The reason tells a stop at a breakpoint from one
// after a step or a pause.
json Stopped(const char* Reason) {
  return {{"event", "stopped"}, {"body", {{"reason", Reason}, {"threadId", 1}}}};
}

// Line counts from 1, like the numbers beside the script below. A stack lists the innermost frame
// first: "sub Rain" at 10, then "main" at 5.
json Frame(const char* Name, int Line) { return {{"name", Name}, {"line", Line}}; }

// The protocol carries values as strings, hence to_string. The order i, n is that of the script's
// declaration.
json Variables(int Seq, int I, int N) {
  return {
      {"request_seq", Seq},
      {"body",
       {{"variables",
         {{{"name", "i"}, {"value", std::to_string(I)}}, {{"name", "n"}, {"value", std::to_string(N)}}}}}}};
}

// How the script runs: without a window (the adapter told so, or the launch), or in the player's window
// (SDL's window-less driver in the tests: this script never waits for the reader).
struct TDebugMode {
  // Ends the test's name in the report, so it must be unique among the modes and hold no spaces or
  // punctuation.
  const char* Name;
  const char* Option;  // of vektool debug; nullptr: none
  bool Headless;       // the launch's
};

// Holds nothing itself; the parameter picks the mode. One table serves each mode, so an
// expectation added to it must hold with and without a window.
class DebugTest : public testing::TestWithParam<TDebugMode> {};

TEST_P(DebugTest, BreakpointsStepsTheStackAndTheEndOfARun) {
  const std::filesystem::path Folder = MakeTestFolder("vek-debug-");
  // The stream is a temporary, closed at the end of this statement, so the script is whole on disk
  // before the adapter is made. Binary mode keeps the \r\n as written. The line numbers matter:
  // breakpoints, stack frames and the final output all refer to them.
  std::ofstream(Folder / "Main.Vek", std::ios::binary) << "variable i, n\r\n"   // 1
                                                          "n = 0\r\n"           // 2
                                                          "for i = 1 to 3\r\n"  // 3
                                                          "   n = n + i\r\n"    // 4
                                                          "gosub(Rain)\r\n"     // 5
                                                          "gosub(Rain)\r\n"     // 6
                                                          "debug value(n)\r\n"  // 7
                                                          "halt script\r\n"     // 8
                                                          "sub Rain\r\n"        // 9
                                                          "   n = n * 2\r\n"    // 10
                                                          "   return\r\n";      // 11
  const std::string Script = (Folder / "Main.Vek").string();
  const json Source = {{"path", Script}};
  // Starting from json::array() makes an empty Lines an empty list rather than null, which is what
  // the row that clears the breakpoints sends. A setBreakpoints request replaces the source's
  // whole set, so Breakpoints({5}) also drops 4 and 10.
  const auto Breakpoints = [&Source](std::vector<int> Lines) {
    json List = json::array();
    for (const int Line : Lines) List.push_back({{"line", Line}});
    return json{{"source", Source}, {"breakpoints", List}};
  };
  const TDebugExchange Exchanges[] = {
      {"initialize",
       {},
       Request(1, "initialize", {{"adapterID", "vek"}}),
       {{{"request_seq", 1}, {"body", {{"supportsFunctionBreakpoints", true}}}}, {{"event", "initialized"}}}},
      {"launch",
       {},
       Request(2, "launch", {{"program", Folder.string()}, {"headless", GetParam().Headless}}),
       {Response(2)}},
      {"a breakpoint in the loop's body; a line without a statement takes the one below",
       {},
       Request(3, "setBreakpoints", Breakpoints({4, 9})),
       {{{"request_seq", 3},
         {"body",
          {{"breakpoints", {{{"verified", true}, {"line", 4}}, {{"verified", true}, {"line", 10}}}}}}}}},
      {"configurationDone: the run starts and stops at the first turn",
       {},
       Request(4, "configurationDone"),
       {Response(4), Stopped("breakpoint")}},
      {"the stack: the main script at the body",
       {},
       Request(5, "stackTrace", {{"threadId", 1}}),
       {{{"request_seq", 5}, {"body", {{"stackFrames", {Frame("main", 4)}}}}}}},
      {"the loop's variable on the first turn",
       {},
       Request(6, "variables", {{"variablesReference", 1}}),
       {Variables(6, 1, 0)}},
      {"continue: the next turn",
       {},
       Request(7, "continue", {{"threadId", 1}}),
       {Response(7), Stopped("breakpoint")}},
      {"", {}, Request(8, "variables", {{"variablesReference", 1}}), {Variables(8, 2, 1)}},
      {"", {}, Request(9, "continue", {{"threadId", 1}}), {Response(9), Stopped("breakpoint")}},
      {"", {}, Request(10, "variables", {{"variablesReference", 1}}), {Variables(10, 3, 3)}},
      {"the breakpoint moved to the gosub",
       {},
       Request(11, "setBreakpoints", Breakpoints({5})),
       {{{"request_seq", 11}, {"body", {{"breakpoints", {{{"verified", true}, {"line", 5}}}}}}}}},
      {"", {}, Request(12, "continue", {{"threadId", 1}}), {Response(12), Stopped("breakpoint")}},
      {"step into the gosub", {}, Request(13, "stepIn", {{"threadId", 1}}), {Response(13), Stopped("step")}},
      {"the stack: the subroutine, and the gosub it returns after",
       {},
       Request(14, "stackTrace", {{"threadId", 1}}),
       {{{"request_seq", 14}, {"body", {{"stackFrames", {Frame("sub Rain", 10), Frame("main", 5)}}}}}}},
      {"an expression in the engine's evaluator",
       {},
       Request(15, "evaluate", {{"expression", "n * 2 + i"}}),
       {{{"request_seq", 15},
         {"success", true},
         {"body", {{"result", "16"}}}}}},  // i is 4 once the loop is done
      {"an expression with a bracket would run a statement: refused",
       {},
       Request(16, "evaluate", {{"expression", "[debug value(1)]"}}),
       {Response(16, false)}},
      {"step out: back after the gosub",
       {},
       Request(17, "stepOut", {{"threadId", 1}}),
       {Response(17), Stopped("step")}},
      {"",
       {},
       Request(18, "stackTrace", {{"threadId", 1}}),
       {{{"request_seq", 18}, {"body", {{"stackFrames", {Frame("main", 6)}}}}}}},
      {"a breakpoint on the subroutine by its name",
       {},
       Request(19, "setBreakpoints", Breakpoints({})),
       {Response(19)}},
      {"",
       {},
       Request(20, "setFunctionBreakpoints", {{"breakpoints", {{{"name", "Rain"}}}}}),
       {{{"request_seq", 20}, {"body", {{"breakpoints", {{{"verified", true}, {"line", 10}}}}}}}}},
      {"", {}, Request(21, "continue", {{"threadId", 1}}), {Response(21), Stopped("breakpoint")}},
      {"step over the return: the line after the second gosub",
       {},
       Request(22, "next", {{"threadId", 1}}),
       {Response(22), Stopped("step")}},
      {"", {}, Request(23, "next", {{"threadId", 1}}), {Response(23), Stopped("step")}},
      {"",
       {},
       Request(24, "stackTrace", {{"threadId", 1}}),
       {{{"request_seq", 24}, {"body", {{"stackFrames", {Frame("main", 7)}}}}}}},
      {"a message that is no JSON: a failed response, and the adapter goes on",
       "Content-Length: 4\r\n\r\n{\"se",
       nullptr,
       {Response(0, false)}},
      {"a request the adapter does not know", {}, Request(25, "restartFrame"), {Response(25, false)}},
      {"continue to the end: the player's diagnostics, then the end",
       {},
       Request(26, "continue", {{"threadId", 1}}),
       {Response(26),
        {{"event", "output"}, {"body", {{"output", "Main.Vek:7: debug value: n = 24\n"}}}},
        {{"event", "terminated"}},
        {{"event", "exited"}, {"body", {{"exitCode", 0}}}}}},
  };

  TProtocolPeer Adapter(Folder, "debug", GetParam().Option);
  for (const TDebugExchange& Exchange : Exchanges) {
    // Several rows have an empty What, so the request's text is added to tell which one failed.
    SCOPED_TRACE(std::string(Exchange.What) + " " + Exchange.Request.dump());
    if (Exchange.Request.is_null()) {
      Adapter.SendRaw(Exchange.Raw);
    } else {
      Adapter.Send(Exchange.Request);
    }
    // Order counts: the response to a continue or a step is awaited before the stop it leads to.
    // Each pattern has either a request_seq or an event, and these two keys say which message is
    // meant; Matches then compares the rest. A mismatch does not end the test, so later rows still
    // run and may fail in its wake.
    for (const json& Expected : Exchange.Expected) {
      const json Got = Adapter.Await(Expected, {"request_seq", "event"});
      EXPECT_TRUE(Matches(Expected, Got)) << "wanted " << Expected.dump() << "\ngot " << Got.dump();
    }
  }
  // No row sends disconnect: after the script's end the adapter has to finish with status 0. The
  // folder is removed only afterwards, as the script in it belongs to the running session.
  EXPECT_EQ(Adapter.Wait(), 0);
  std::filesystem::remove_all(Folder);
}

// A script that never ends: pause stops it wherever it is, the loop's count shows it ran, and disconnect
// ends the session.
TEST(DebugPauseTest, PauseStopsARunThatNeverEnds) {
  const std::filesystem::path Folder = MakeTestFolder("vek-debug-");
  std::ofstream(Folder / "Main.Vek", std::ios::binary)
      << "variable n\r\nagain:\r\nn = n + 1\r\ngoto(again)\r\n";
  TProtocolPeer Adapter(Folder, "debug", "--headless");
  Adapter.Send(Request(1, "initialize"));
  // Says nothing of headless, since the option given to the adapter already does.
  Adapter.Send(Request(2, "launch", {{"program", Folder.string()}}));
  Adapter.Send(Request(3, "configurationDone"));
  // The first two responses are not checked here; this one is awaited so that the pause goes out
  // after the adapter has answered configurationDone, which starts the run.
  EXPECT_TRUE(Matches(Response(3), Adapter.Await(Response(3), {"request_seq"})));
  Adapter.Send(Request(4, "pause", {{"threadId", 1}}));
  EXPECT_TRUE(Matches(Stopped("pause"), Adapter.Await(Stopped("pause"), {"event"})));
  Adapter.Send(Request(5, "evaluate", {{"expression", "n"}}));
  const json Value = Adapter.Await(Response(5), {"request_seq"});
  // How far the loop got depends on timing, so any count above zero will do. The result arrives as
  // text and is converted first; stoll throws if it is no number.
  EXPECT_GT(std::stoll(Value["body"]["result"].get<std::string>()), 0) << Value.dump();
  Adapter.Send(Request(6, "stackTrace", {{"threadId", 1}}));
  const json Stack = Adapter.Await(Response(6), {"request_seq"});
  const int Line = Stack["body"]["stackFrames"][0]["line"];
  EXPECT_TRUE(Line == 3 || Line == 4) << Stack.dump();
  Adapter.Send(Request(7, "disconnect"));
  // Disconnecting must announce the end although the script itself would never reach one; only
  // then is the exit status looked at.
  EXPECT_TRUE(Matches({{"event", "terminated"}}, Adapter.Await({{"event", "terminated"}}, {"event"})));
  EXPECT_EQ(Adapter.Wait(), 0);
  std::filesystem::remove_all(Folder);
}

// The three modes cover the option alone, the launch argument alone, and neither. The lambda makes
// Name the suffix of each test, as in Modes/DebugTest.<test>/Headless, so one mode can be picked
// with a filter.
INSTANTIATE_TEST_SUITE_P(Modes, DebugTest,
                         testing::Values(TDebugMode{"Headless", "--headless", false},
                                         TDebugMode{"HeadlessByLaunch", nullptr, true},
                                         TDebugMode{"InTheWindow", nullptr, false}),
                         [](const testing::TestParamInfo<TDebugMode>& Info) { return Info.param.Name; });

}  // namespace
