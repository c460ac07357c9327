// The language server's answers: diagnostics from check, definitions, uses, hovers, completions and outlines.
#include "tools/vektool/LanguageServer.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "base/Utf8.h"
#include "engine/Syntax.h"
#include "host/VEKMain.h"
#include "text/Cp949.h"
#include "tools/vektool/Check.h"
#include "tools/vektool/CheckWriting.h"
#include "tools/vektool/MessageFramer.h"
#include "tools/vektool/PageAt.h"
#include "tools/vektool/Tool.h"

using nlohmann::json;

namespace {

// The protocol's error codes.
constexpr int ParseError = -32700;
constexpr int InvalidRequest = -32600;
constexpr int MethodNotFound = -32601;
constexpr int InvalidParams = -32602;
constexpr int InternalError = -32603;
// Sent for any request except initialize that arrives before initialize has been answered;
// notifications get no reply in that state, they are dropped.
constexpr int ServerNotInitialized = -32002;

// Thrown while a message's parameters are read: why they cannot be used.
struct TBadParams {
  std::string Why;
};
// Thrown by Answer and turned into a MethodNotFound reply in Dispatch. Only requests reach Answer,
// so there is an id to reply to.
struct TUnknownMethod {};

// Returns a reference into Object, so Object has to outlive the result. The throw unwinds to
// Dispatch, which knows the method's name and adds it to the message.
const json& Member(const json& Object, const char* Name) {
  if (!Object.is_object()) throw TBadParams{std::string("\"") + Name + "\" is wanted in an object"};
  const auto Found = Object.find(Name);
  if (Found == Object.end()) throw TBadParams{std::string("\"") + Name + "\" is missing"};
  return *Found;
}

std::string TextMember(const json& Object, const char* Name) {
  const json& Value = Member(Object, Name);
  if (!Value.is_string()) throw TBadParams{std::string("\"") + Name + "\" is not a string"};
  return Value.get<std::string>();
}

// A number written as 3.0 is refused because it is not stored as an integer. An unsigned value
// above the int64_t range turns negative in the conversion and is refused by the same test.
int64_t CountMember(const json& Object, const char* Name) {
  const json& Value = Member(Object, Name);
  if (!Value.is_number_integer() || Value.get<int64_t>() < 0)
    throw TBadParams{std::string("\"") + Name + "\" is not a count (an integer from 0)"};
  return Value.get<int64_t>();
}

// Id is null when the message's own id could not be read or has a type the protocol does not
// allow.
json ErrorReply(const json& Id, int Code, const std::string& Message) {
  return {{"jsonrpc", "2.0"}, {"id", Id}, {"error", {{"code", Code}, {"message", Message}}}};
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

// The bytes the player would read for the editor's Text: the file on disk tells whether the script is
// kept as UTF-8 (a byte-order mark, or UTF-8 that is no CP949); otherwise the text goes back to the CP949
// it was decoded from, and a text with a character CP949 lacks stays UTF-8, as the player would meet it.
std::string ScriptBytes(const std::string& Text, const std::string& Path) {
  // With an empty Path the disk is left alone and the text goes straight to the CP949 attempt
  // below.
  if (!Path.empty()) {
    std::ifstream File(Path, std::ios::binary);
    const std::string OnDisk{std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
    // The mark is put back in front because the bytes have to begin as the file on disk does.
    if (OnDisk.starts_with(ByteOrderMark)) return std::string(ByteOrderMark) + Text;
    // The CP949 test comes first, so a file whose bytes pass as both encodings counts as CP949,
    // and only UTF-8 that fails it keeps the editor's text as it is.
    if (!IsCp949Text(OnDisk) && IsValidUtf8(OnDisk)) return Text;
  }
  std::string Cp949;
  return Utf8ToCp949(Text, Cp949) ? Cp949 : Text;
}

// Moves into the folder of the file at Path, when there is one.
void EnterFolderOf(const std::string& Path) {
  // The working folder belongs to the whole process and stays changed after the call, so each
  // piece of work that depends on it has to enter its own folder first.
  if (Path.empty()) return;
  std::error_code Failure;
  const std::filesystem::path Folder = std::filesystem::path(Path).parent_path();
  // Both calls take an error code instead of throwing: a folder that is missing or cannot be
  // entered leaves the working folder as it was. A bare file name has an empty parent and changes
  // nothing either.
  if (std::filesystem::is_directory(Folder, Failure)) std::filesystem::current_path(Folder, Failure);
}

// Turns a byte offset into the protocol's column, which counts UTF-16 units: after one Hangul
// syllable the byte is 3 but the character is 1. A line outside the text is treated as empty
// rather than read out of bounds.
json PositionOf(const std::vector<std::string>& Lines, int32_t Line, size_t Byte) {
  const std::string_view Text = static_cast<size_t>(Line) < Lines.size()
                                    ? std::string_view(Lines[static_cast<size_t>(Line)])
                                    : std::string_view();
  return {{"line", Line}, {"character", Utf16Column(Text, Byte)}};
}

// A place lies on a single line, so both ends share Place.Line; Last is the byte after the last
// one covered.
json RangeOf(const std::vector<std::string>& Lines, const TTextPlace& Place) {
  return {{"start", PositionOf(Lines, Place.Line, Place.First)},
          {"end", PositionOf(Lines, Place.Line, Place.Last)}};
}

// Where a finding points in its line: the character its column names; a jump's label that is not there;
// else the first quoted name of its message where the line holds it (a command's, a bitmap's); else the
// line without its indentation.
TTextPlace PlaceOfFinding(const TFinding& Finding, const std::vector<std::string>& Lines,
                          const TScriptIndex& Index) {
  const int32_t Line = std::clamp<int32_t>(Finding.Line - 1, 0, static_cast<int32_t>(Lines.size()) - 1);
  const std::string& Text = Lines[static_cast<size_t>(Line)];
  // Columns count characters from 1, and 0 means the finding has none. Column 5 marks the fifth
  // character alone, from the byte where character 4 (from 0) begins to the byte where the next
  // begins.
  if (Finding.Column > 0)
    return {Line, ByteOfCharacter(Text, Finding.Column - 1), ByteOfCharacter(Text, Finding.Column)};
  if (Finding.Kind == "missing-label") {
    // A use that resolves to no symbol is the broken jump. If a line holds several, the first in
    // the index's order is marked.
    for (const TReference& Use : Index.References())
      if (Use.Place.Line == Line && (Use.Kind == TSymbolKind::Label || Use.Kind == TSymbolKind::Sub) &&
          Index.SymbolAt(Line, Use.Place.First) == nullptr)
        return Use.Place;
  }
  // Without a first quote Close stays npos, and the test below also turns away an empty pair of
  // quotes, so both cases fall through to the whole line.
  const size_t Open = Finding.Message.find('"');
  const size_t Close = Open == std::string::npos ? Open : Finding.Message.find('"', Open + 1);
  if (Close != std::string::npos && Close > Open + 1) {
    std::string_view Name = std::string_view(Finding.Message).substr(Open + 1, Close - Open - 1);
    // The message may name the file while the script writes the bare name: "title.Bmp" is cut to
    // "title" when the line does not contain the longer form.
    if (Text.find(Name) == std::string::npos && Name.ends_with(".Bmp"))
      Name.remove_suffix(4);  // a bitmap's file
    const size_t At = Text.find(Name);
    if (At != std::string::npos) return {Line, At, At + Name.size()};
  }
  const std::string_view Trimmed = Trim(Text);
  // The subtraction gives the indentation because Trim returns a view into Text itself. For "
  // else" First is 4 and the place runs from 4 to 8; a blank line gives an empty place at 0.
  const size_t First = Trimmed.empty() ? 0 : static_cast<size_t>(Trimmed.data() - Text.data());
  return {Line, First, First + Trimmed.size()};
}

// The protocol's severities: 1 is an error, 2 a warning and 3 information, which takes whatever
// SeverityOf calls by another name.
int SeverityNumber(const TFinding& Finding) {
  const std::string_view Severity = SeverityOf(Finding);
  return Severity == "error" ? 1 : Severity == "warning" ? 2 : 3;
}

// A command's call as a script writes it, with its arguments' names: "print(X, Y, TEXT)".
std::string Signature(const THostCommand& Command) {
  return std::string(Command.Name) + "(" + Command.Parameters + ")";
}

// The same as a snippet for completion, each argument a place to fill in, texts and file names quoted.
std::string Snippet(const THostCommand& Command) {
  // With no fixed number of arguments there are no separate places to offer, so the cursor simply
  // goes between the parentheses.
  if (Command.TakesAnyCount()) return std::string(Command.Name) + "($1)";
  std::string Out = std::string(Command.Name) + "(";
  std::string_view Names = Command.Parameters;
  // Walks the argument kinds and the comma-separated names in step. For a command print with
  // parameters "X, Y, TEXT", two numbers and a text, the result is print(${1:X}, ${2:Y},
  // "${3:TEXT}"). Places count from 1 because $0 is the snippet's final cursor position.
  for (size_t I = 0; I < Command.Arguments.size(); ++I) {
    const size_t Comma = Names.find(',');
    const std::string_view Name = Names.substr(0, Comma);
    // After the last name the rest becomes empty, so if there are more arguments than names the
    // extra ones get places without a name.
    Names = Comma == std::string_view::npos ? std::string_view() : Trim(Names.substr(Comma + 1));
    const bool Quoted = Command.Arguments[I] != THostCommand::Number;
    if (I > 0) Out += ", ";
    Out += std::string(Quoted ? "\"" : "") + "${" + std::to_string(I + 1) + ":" + std::string(Name) + "}" +
           (Quoted ? "\"" : "");
  }
  return Out + ")";
}

// The engine's own statements, as hovers and completions describe them.
struct TStatementDoc {
  std::string_view Name;
  // Shown as code at the top of a hover and as the detail beside a completion.
  const char* Usage;
  const char* Doc;
  // The text a completion inserts, with ${n:...} for the places to fill in; it is sent as a
  // snippet, so a literal dollar sign would need escaping.
  const char* Snippet;
};
constexpr TStatementDoc StatementDocs[] = {
    {KeywordGoto, "goto(LABEL)", "Goes on after the line `LABEL:`.", "goto(${1:LABEL})"},
    {KeywordGosub, "gosub(NAME)",
     "Goes on after the line `sub NAME`; its `return` comes back to the line after the gosub.",
     "gosub(${1:NAME})"},
    {KeywordReturn, "return", "Goes back to the line after the last gosub.", "return"},
    {KeywordHaltScript, "halt script", "Ends the script; the picture stays as it is.", "halt script"},
    {"if", "if CONDITION(A, B)", "Runs the lines indented below when the condition holds.",
     "if ${1:equal to}(${2:A}, ${3:B})"},
    {"if not", "if not CONDITION(A, B)", "Runs the lines indented below when the condition does not hold.",
     "if not ${1:equal to}(${2:A}, ${3:B})"},
    {"else", "else", "Runs the lines indented below when the if above did not.", "else"},
    {"for", "for NAME = FIRST to LAST step STEP",
     "Runs the lines indented below for each value of the variable NAME; `step` is optional.",
     "for ${1:x} = ${2:1} to ${3:10}"},
    {"variable", "variable NAME, ...", "Declares variables (50 at most), each 0 at first.",
     "variable ${1:NAME}"},
    {"#define", "#define NAME TEXT", "Replaces NAME, as a whole word, by TEXT everywhere below.",
     "#define ${1:NAME} ${2:TEXT}"},
};

// The match is exact, case and inner blanks included, and null means the name is no statement of
// the engine. The pointer leads into the constant table and stays valid.
const TStatementDoc* FindStatementDoc(std::string_view Name) {
  for (const TStatementDoc& Doc : StatementDocs)
    if (Doc.Name == Name) return &Doc;
  return nullptr;
}

// The newline after the closing fence matters: callers append their description directly, and it
// has to begin on its own line.
std::string Code(std::string_view Text) { return "```\n" + std::string(Text) + "\n```\n"; }

// Empty texts are left out of the item instead of being sent as empty strings.
json CompletionItem(std::string_view Label, int Kind, std::string_view Detail, std::string_view Doc) {
  json Item = {{"label", Label}, {"kind", Kind}};
  if (!Detail.empty()) Item["detail"] = Detail;
  if (!Doc.empty()) Item["documentation"] = {{"kind", "markdown"}, {"value", Doc}};
  return Item;
}

// A completion that replaces Range (from a name's start to the cursor) with NewText, a snippet.
void ReplaceWith(json& Item, const json& Range, const std::string& NewText) {
  // The explicit range is what lets names with blanks, such as "halt script", replace all that was
  // typed; an editor left to itself may replace only the last word.
  Item["textEdit"] = {{"range", Range}, {"newText", NewText}};
  // Format 2 marks the new text as a snippet; without it the editor would insert the ${1:...}
  // places literally.
  Item["insertTextFormat"] = 2;
  // The label must already be set, since what the user typed in the range is to be matched against
  // it and not against the snippet.
  Item["filterText"] = Item["label"];
}

// The protocol's kinds of completion and of symbol.
constexpr int CompletionFunction = 3;
constexpr int CompletionVariable = 6;
constexpr int CompletionKeyword = 14;
constexpr int CompletionConstant = 21;
constexpr int CompletionReference = 18;

int SymbolNumber(TSymbolKind Kind) {
  switch (Kind) {
    case TSymbolKind::Label:
      return 20;  // Key
    case TSymbolKind::Sub:
      return 12;  // Function
    case TSymbolKind::Variable:
      return 13;  // Variable
    case TSymbolKind::Define:
      return 14;  // Constant
    case TSymbolKind::Person:
      return 2;  // Module
    case TSymbolKind::Marker:
      return 24;  // Event
  }
  // Reached only by a value outside the enumeration; it is shown as a variable.
  return 13;
}

}  // namespace

struct TLanguageServer::TDocument {
  // Also the key in Documents, and sent back to the client exactly as it came.
  std::string Uri;
  std::string Path;  // empty for a text with no file
  std::string Text;
  // Text split into lines. It must be split again after each change of Text, because every
  // position sent out is computed from it.
  std::vector<std::string> Lines;
  // Kept as JSON because a client may leave it out, in which case it is null; only an integer is
  // published with the diagnostics.
  json Version;
  bool Waiting = false;  // changed since it was last checked
  // Has a meaning only while Waiting is set.
  TClock::time_point Due{};
  // Built from Lines by the last Analyze. While Waiting is set it describes an older text, so
  // Answer runs the check before reading it.
  TScriptIndex Index;
};

std::string PathOfFileUri(std::string_view Uri) {
  constexpr std::string_view Scheme = "file://";
  if (!Uri.starts_with(Scheme)) return {};
  Uri.remove_prefix(Scheme.size());
  // Removes the nine letters of the host and keeps the slash, which starts the path. Any other
  // host fails the next test and gives an empty path.
  if (Uri.starts_with("localhost/")) Uri.remove_prefix(9);
  if (!Uri.starts_with('/')) return {};
  std::string Path;
  for (size_t At = 0; At < Uri.size(); ++At) {
    const auto Hex = [](char Ch) {
      return Ch >= '0' && Ch <= '9'   ? Ch - '0'
             : Ch >= 'a' && Ch <= 'f' ? Ch - 'a' + 10
             : Ch >= 'A' && Ch <= 'F' ? Ch - 'A' + 10
                                      : -1;
    };
    // A percent sign without two hex digits after it is copied as it stands. "%41" gives 4 * 16 +
    // 1 = 65, the letter A.
    if (Uri[At] == '%' && At + 2 < Uri.size() && Hex(Uri[At + 1]) >= 0 && Hex(Uri[At + 2]) >= 0) {
      Path += static_cast<char>(Hex(Uri[At + 1]) * 16 + Hex(Uri[At + 2]));
      // Skips the two digits; the loop's own step passes the percent sign.
      At += 2;
    } else {
      Path += Uri[At];
    }
  }
  // A "%00" decodes to a zero byte, at which system calls would cut the path short and so open a
  // different file.
  if (Path.find('\0') != std::string::npos) return {};
  return Path;
}

TLanguageServer::TLanguageServer(TSend Send, TLanguageServerOptions Options)
    : Send(std::move(Send)), Options(Options) {
  // mkstemp writes the unique name over the six X's in place, which is why it needs a mutable
  // string. It also creates the file, so that no other server process gets the same name.
  std::string Template = (std::filesystem::temp_directory_path() / "vektool-lsp-XXXXXX").string();
  const int File = ::mkstemp(Template.data());
  if (File < 0) throw std::runtime_error("vektool lsp: cannot make a file in the temporary folder");
  ::close(File);
  // Only the name is kept, as the descriptor is already closed; the destructor removes the file.
  StandIn = Template;
}

TLanguageServer::~TLanguageServer() {
  // The error code keeps a failed removal from throwing out of the destructor.
  std::error_code Failure;
  std::filesystem::remove(StandIn, Failure);
}

// The id is null because a message that does not parse has no readable one. Dumping with the
// replace handler puts a replacement character for invalid UTF-8, where the default would throw.
void TLanguageServer::Malformed(const std::string& Why) {
  Send(ErrorReply(nullptr, ParseError, "Parse error: " + Why)
           .dump(-1, ' ', false, json::error_handler_t::replace));
}

void TLanguageServer::Receive(std::string_view Body, TClock::time_point Now) {
  json Message;
  std::string Why;
  if (!ParseMessage(Body, Message, Why)) {
    Malformed(Why);
    return;
  }
  Dispatch(Message, Now);
}

void TLanguageServer::Dispatch(const json& Message, TClock::time_point Now) {
  const auto Reply = [this](const json& Out) {
    Send(Out.dump(-1, ' ', false, json::error_handler_t::replace));
  };
  // Stands for the id in replies to messages whose own id is absent or unusable.
  const json NoId = nullptr;
  if (!Message.is_object()) {
    Reply(ErrorReply(NoId, InvalidRequest, "Invalid request: a message is a JSON object"));
    return;
  }
  // The presence of an id alone separates a request, which must be answered, from a notification,
  // which must not.
  const auto IdAt = Message.find("id");
  const bool IsRequest = IdAt != Message.end();
  const json Id = IsRequest && (IdAt->is_string() || IdAt->is_number_integer()) ? *IdAt : NoId;
  const auto MethodAt = Message.find("method");
  if (MethodAt == Message.end() || !MethodAt->is_string()) {
    // An answer to a request of ours (the server sends none) or nothing at all.
    if (!IsRequest || Message.contains("result") || Message.contains("error")) return;
    Reply(ErrorReply(Id, InvalidRequest, "Invalid request: \"method\" is missing or not a string"));
    return;
  }
  const std::string Method = MethodAt->get<std::string>();
  const auto ParamsAt = Message.find("params");
  // Missing parameters become an empty object, so the handlers' Member calls report which name is
  // missing.
  const json Params = ParamsAt != Message.end() ? *ParamsAt : json::object();
  // Refused before anything runs, so a request with an id such as null or 1.5 changes no state.
  if (IsRequest && !(IdAt->is_string() || IdAt->is_number_integer())) {
    Reply(ErrorReply(NoId, InvalidRequest, "Invalid request: \"id\" is neither a number nor a string"));
    return;
  }
  try {
    // Notifications pass before the two state checks below, so exit works both before initialize
    // and after shutdown.
    if (!IsRequest) {
      Notified(Method, Params, Now);
      return;
    }
    if (!Initialized && Method != "initialize") {
      Reply(ErrorReply(Id, ServerNotInitialized, "the server is not initialized: initialize comes first"));
      return;
    }
    // Stands after the initialize check, so a second initialize following shutdown is refused here
    // too.
    if (ShutDown) {
      Reply(ErrorReply(Id, InvalidRequest, "the server is shut down: only exit is left"));
      return;
    }
    Reply({{"jsonrpc", "2.0"}, {"id", Id}, {"result", Answer(Method, Params, Now)}});
  } catch (const TBadParams& Bad) {
    // A notification has no id to answer, so the complaint goes to the client's log instead; type
    // 1 is an error.
    if (IsRequest) {
      Reply(ErrorReply(Id, InvalidParams, "Invalid params of " + Method + ": " + Bad.Why));
    } else {
      Reply({{"jsonrpc", "2.0"},
             {"method", "window/logMessage"},
             {"params", {{"type", 1}, {"message", "vektool lsp: " + Method + ": " + Bad.Why}}}});
    }
  } catch (const TUnknownMethod&) {
    Reply(ErrorReply(Id, MethodNotFound, "Method not found: " + Method));
  } catch (const std::exception& Fault) {
    Reply(ErrorReply(Id, InternalError, std::string("vektool lsp: ") + Fault.what()));
  }
}

void TLanguageServer::Notified(const std::string& Method, const json& Params, TClock::time_point Now) {
  if (Method == "exit") {
    HasExited = true;
    return;
  }
  if (!Initialized) return;  // notifications before initialize are dropped
  if (Method == "textDocument/didOpen") {
    const json& Item = Member(Params, "textDocument");
    const std::string Uri = TextMember(Item, "uri");
    auto Document = std::make_unique<TDocument>();
    Document->Uri = Uri;
    Document->Path = PathOfFileUri(Uri);
    Document->Text = TextMember(Item, "text");
    Document->Lines = SplitLines(Document->Text);
    // The version is optional here and null stands for its absence.
    Document->Version = Item.contains("version") ? Item["version"] : json(nullptr);
    // Opening a URI that is already open replaces its old text. The text is checked at once,
    // without the delay that changes get.
    TDocument& Opened = *(Documents[Uri] = std::move(Document));
    Analyze(Opened);
  } else if (Method == "textDocument/didChange") {
    TDocument& Document = Fresh(TextMember(Member(Params, "textDocument"), "uri"));
    const json& Changes = Member(Params, "contentChanges");
    if (!Changes.is_array()) throw TBadParams{"\"contentChanges\" is not an array"};
    // Changes apply in order, and each one's positions refer to the text its predecessors left, so
    // the offsets have to be worked out anew for each.
    for (const json& Change : Changes) {
      const std::string NewText = TextMember(Change, "text");
      if (!Change.contains("range")) {
        Document.Text = NewText;
      } else {
        // A change of a stretch: its ends as bytes of the text as it stands.
        const json& Range = Change["range"];
        size_t Ends[2] = {0, 0};
        const char* Names[2] = {"start", "end"};
        for (int E = 0; E < 2; ++E) {
          const json& Position = Member(Range, Names[E]);
          const int64_t Line = CountMember(Position, "line");
          const int64_t Column = CountMember(Position, "character");
          size_t At = 0;
          for (int64_t L = 0; L < Line && At < Document.Text.size(); ++L) {
            const size_t Break = Document.Text.find_first_of("\r\n", At);
            if (Break == std::string::npos) {
              At = Document.Text.size();
              break;
            }
            At = Break + (Document.Text.compare(Break, 2, "\r\n") == 0 ? 2 : 1);
          }
          // On the last line the search finds nothing and returns npos, which the minimum turns
          // into the text's size.
          const size_t LineEnd = std::min(Document.Text.find_first_of("\r\n", At), Document.Text.size());
          Ends[E] = At + ByteOfUtf16Column(std::string_view(Document.Text).substr(At, LineEnd - At), Column);
        }
        // Ends in reverse order would make the length below wrap around to a huge number, since
        // the offsets are unsigned.
        if (Ends[1] < Ends[0]) std::swap(Ends[0], Ends[1]);
        Document.Text.replace(Ends[0], Ends[1] - Ends[0], NewText);
      }
    }
    Document.Lines = SplitLines(Document.Text);
    if (Member(Params, "textDocument").contains("version"))
      Document.Version = Params["textDocument"]["version"];
    Document.Waiting = true;
    // Each change moves the check further off, so typing causes one check after a pause. With a
    // delay of 300 ms, changes at 0 and 200 ms make it due at 500 ms, unless a save or a request
    // brings it forward.
    Document.Due = Now + Options.Debounce;
  } else if (Method == "textDocument/didSave") {
    // A bitmap may have come or gone with the save: check again at once.
    TDocument& Document = Fresh(TextMember(Member(Params, "textDocument"), "uri"));
    // This also clears Waiting, so a change still pending is not checked a second time by RunDue.
    Analyze(Document);
  } else if (Method == "textDocument/didClose") {
    const std::string Uri = TextMember(Member(Params, "textDocument"), "uri");
    // The empty list takes the closed text's diagnostics off the editor's screen. A URI that was
    // not open gets no message.
    if (Documents.erase(Uri) > 0)
      Send(json{{"jsonrpc", "2.0"},
                {"method", "textDocument/publishDiagnostics"},
                {"params", {{"uri", Uri}, {"diagnostics", json::array()}}}}
               .dump(-1, ' ', false, json::error_handler_t::replace));
  }
  // Any other notification ($/cancelRequest, initialized, workspace/didChangeConfiguration) asks nothing.
}

// Only looks the text up: it may still be waiting for a check, with an index older than its lines.
// The reference holds until the text is closed or opened again.
TLanguageServer::TDocument& TLanguageServer::Fresh(const std::string& Uri) {
  const auto Found = Documents.find(Uri);
  if (Found == Documents.end()) throw TBadParams{"no open text has the URI " + Uri};
  return *Found->second;
}

void TLanguageServer::Analyze(TDocument& Document) {
  // Cleared before the work, so that a script whose check throws is not tried again at every
  // RunDue until it changes.
  Document.Waiting = false;
  json Diagnostics = json::array();
  try {
    // Relative file names used during the check resolve against the working folder, which another
    // document may have changed since.
    if (Options.UseFiles) EnterFolderOf(Document.Path);
    const std::string Bytes = ScriptBytes(Document.Text, Options.UseFiles ? Document.Path : std::string());
    // The check gets the editor's unsaved bytes. A text without a file is named by its URI.
    const TCheckResult Result =
        CheckGame(StandIn, Document.Path.empty() ? Document.Uri : Document.Path, &Bytes);
    // Built before the loop, because PlaceOfFinding looks for unresolved jumps in it.
    Document.Index = TScriptIndex(Document.Lines, *Result.Engine);
    for (const TFinding& Finding : Result.Findings) {
      json Diagnostic = {
          {"range", RangeOf(Document.Lines, PlaceOfFinding(Finding, Document.Lines, Document.Index))},
          {"severity", SeverityNumber(Finding)},
          {"code", Finding.Kind},
          {"source", "vektool check"},
          {"message", Finding.HintForAuthor().empty()
                          ? Finding.MessageForAuthor()
                          : Finding.MessageForAuthor() + "; " + Finding.HintForAuthor()}};
      Diagnostics.push_back(std::move(Diagnostic));
    }
  } catch (const std::exception& Fault) {
    // The old index may describe lines that have since changed or gone; an empty one makes the
    // requests find nothing instead of wrong places.
    Document.Index = TScriptIndex();
    Diagnostics.push_back({{"range", RangeOf(Document.Lines, {0, 0, 0})},
                           {"severity", 1},
                           {"source", "vektool check"},
                           {"message", std::string("the script cannot be checked: ") + Fault.what()}});
  }
  json Params = {{"uri", Document.Uri}, {"diagnostics", std::move(Diagnostics)}};
  // The version lets the editor recognize diagnostics that belong to an older text.
  if (Document.Version.is_number_integer()) Params["version"] = Document.Version;
  Send(json{{"jsonrpc", "2.0"}, {"method", "textDocument/publishDiagnostics"}, {"params", std::move(Params)}}
           .dump(-1, ' ', false, json::error_handler_t::replace));
}

// Checks what is due and returns when to call again: the earliest time still ahead, or the clock's
// maximum when nothing waits. A caller must not add to that maximum, as it would overflow.
TLanguageServer::TClock::time_point TLanguageServer::RunDue(TClock::time_point Now) {
  TClock::time_point Next = TClock::time_point::max();
  for (auto& [Uri, Document] : Documents) {
    if (!Document->Waiting) continue;
    if (Document->Due <= Now) {
      Analyze(*Document);
    } else {
      Next = std::min(Next, Document->Due);
    }
  }
  return Next;
}

// The returned value becomes the reply's "result"; every refusal is thrown and given its error
// code by Dispatch.
json TLanguageServer::Answer(const std::string& Method, const json& Params, TClock::time_point) {
  if (Method == "initialize") {
    Initialized = true;
    // Change kind 1 asks for the whole text with each change, though didChange takes stretches as
    // well. An opening parenthesis or a quote brings up completion without a key press.
    return {{"capabilities",
             {{"positionEncoding", "utf-16"},
              {"textDocumentSync", {{"openClose", true}, {"change", 1}, {"save", true}}},
              {"definitionProvider", true},
              {"referencesProvider", true},
              {"hoverProvider", true},
              {"documentSymbolProvider", true},
              {"completionProvider", {{"triggerCharacters", {"(", "\""}}}}}},
            {"serverInfo", {{"name", "vektool lsp"}}}};
  }
  if (Method == "shutdown") {
    ShutDown = true;
    return nullptr;
  }
  if (Method == "vek/pageAt") {
    // The page the player's --page starts at for a line of the saved file ("Play from here").
    const std::string Uri = TextMember(Member(Params, "textDocument"), "uri");
    const std::string Path = PathOfFileUri(Uri);
    const int64_t Line = CountMember(Member(Params, "position"), "line");
    if (Path.empty()) throw TBadParams{"the page is found for a file's URI only, not " + Uri};
    if (!Options.UseFiles) throw TBadParams{"this server looks at no files"};
    // Entered only after the parameters are accepted, so a refused request leaves the working
    // folder alone.
    EnterFolderOf(Path);
    // The protocol counts lines from 0 and the search from 1. The cap is applied in 64 bits,
    // before the narrowing, so a huge line becomes INT32_MAX instead of a wrapped number.
    const TPageAt Found =
        FindPageAt(Path, static_cast<int32_t>(std::min<int64_t>(Line + 1, INT32_MAX)), DefaultMaxSteps);
    return {{"page", Found.Page}, {"reached", Found.Reached}};
  }
  const bool AtPosition = Method == "textDocument/definition" || Method == "textDocument/references" ||
                          Method == "textDocument/hover" || Method == "textDocument/completion";
  // Comes before the parameters are read, so an unknown method is reported as such and not as a
  // missing "textDocument".
  if (!AtPosition && Method != "textDocument/documentSymbol") throw TUnknownMethod{};

  TDocument& Document = Fresh(TextMember(Member(Params, "textDocument"), "uri"));
  // Brings the index in line with the text before any place is looked up. The client therefore
  // receives the new diagnostics ahead of this reply.
  if (Document.Waiting) Analyze(Document);
  const TScriptIndex& Index = Document.Index;
  const std::vector<std::string>& Lines = Document.Lines;
  const auto Location = [&Document, &Lines](const TTextPlace& Place) {
    return json{{"uri", Document.Uri}, {"range", RangeOf(Lines, Place)}};
  };

  if (Method == "textDocument/documentSymbol") {
    json Symbols = json::array();
    for (const TSymbol& Symbol : Index.Symbols()) {
      const std::string& Last = Lines[static_cast<size_t>(std::max(Symbol.EndLine, Symbol.Place.Line))];
      const TTextPlace Whole{Symbol.Place.Line, 0, 0};
      json Range = RangeOf(Lines, Whole);
      Range["end"] = PositionOf(Lines, std::max(Symbol.EndLine, Symbol.Place.Line), Last.size());
      json Entry = {{"name", Symbol.Kind == TSymbolKind::Sub ? "sub " + Symbol.Name : Symbol.Name},
                    {"kind", SymbolNumber(Symbol.Kind)},
                    {"range", Range},
                    {"selectionRange", RangeOf(Lines, Symbol.Place)}};
      if (!Symbol.Detail.empty()) Entry["detail"] = Symbol.Detail;
      Symbols.push_back(std::move(Entry));
    }
    return Symbols;
  }

  const json& Position = Member(Params, "position");
  const int64_t LineNumber = CountMember(Position, "line");
  // Tested on the 64-bit number, so the narrowing below cannot change it. References answer with
  // an empty list, the other methods with null.
  if (LineNumber >= static_cast<int64_t>(Lines.size()))
    return Method == "textDocument/references" ? json::array() : json(nullptr);
  const int32_t Line = static_cast<int32_t>(LineNumber);
  const std::string& Text = Lines[static_cast<size_t>(Line)];
  const size_t Byte = ByteOfUtf16Column(Text, CountMember(Position, "character"));
  const TSymbol* Symbol = Index.SymbolAt(Line, Byte);

  if (Method == "textDocument/definition") return Symbol != nullptr ? Location(Symbol->Place) : json(nullptr);
  if (Method == "textDocument/references") {
    json Places = json::array();
    if (Symbol == nullptr) return Places;
    // The type is tested first because value throws on anything but an object. Without the flag
    // the declaration is left out.
    const bool WithDeclaration = Params.contains("context") && Params["context"].is_object() &&
                                 Params["context"].value("includeDeclaration", false);
    if (WithDeclaration) Places.push_back(Location(Symbol->Place));
    for (const TTextPlace& Use : Index.UsesOf(*Symbol)) Places.push_back(Location(Use));
    return Places;
  }
  if (Method == "textDocument/hover") {
    std::string Markdown;
    TTextPlace Place;
    TCallName Call;
    if (Symbol != nullptr) {
      // Hover tries three sources in turn: a symbol of the script, then the name of a call, then
      // the whole line as a statement of the engine.
      const size_t Uses = Index.UsesOf(*Symbol).size();
      const std::string Where = "line " + std::to_string(Symbol->Place.Line + 1);
      switch (Symbol->Kind) {
        case TSymbolKind::Label:
          Markdown = Code(Symbol->Name + ":") + "Label on " + Where + "; " + std::to_string(Uses) + " goto(" +
                     Symbol->Name + ") in the script.";
          break;
        case TSymbolKind::Sub:
          Markdown = Code("sub " + Symbol->Name) + "Subroutine on " + Where + "; " + std::to_string(Uses) +
                     " gosub(" + Symbol->Name + ") in the script.";
          break;
        case TSymbolKind::Variable:
          Markdown = Code("variable " + Symbol->Name) + "Variable declared on " + Where + ".";
          break;
        case TSymbolKind::Define:
          Markdown = Code("#define " + Symbol->Name + " " + Symbol->Detail) + "Definition on " + Where + ".";
          break;
        // The remaining kinds, persons and markers, leave the text empty, so they get no hover.
        default:
          break;
      }
      // The highlighted range is the use under the cursor. If there is none the cursor is on the
      // declaration itself; Last is still 0 then, which no use with a name in it can have.
      for (const TReference& Use : Index.References())
        if (Use.Place.Holds(Line, Byte)) Place = Use.Place;
      if (Place.Last == 0) Place = Symbol->Place;
    } else if (FindCallName(Text, Line, Byte, Call)) {
      Place = Call.Place;
      if (Call.Condition) {
        for (const THostCondition& Condition : HostConditions())
          if (Call.Name == Condition.Name) Markdown = Code("if " + Call.Name + "(A, B)") + Condition.Doc;
      } else if (const TStatementDoc* Doc = FindStatementDoc(Call.Name)) {
        Markdown = Code(Doc->Usage) + Doc->Doc;
      } else {
        // Searched only after the engine's statements, which win when a command has the same name.
        // Commands with an empty name are passed over.
        for (const THostCommand& Command : HostCommands())
          if (Command.Name[0] != '\0' && Call.Name == Command.Name)
            Markdown = Code(Signature(Command)) + Command.Doc;
      }
    } else {
      // Serves statements written without parentheses, such as "else" or "halt script": the whole
      // trimmed line has to equal the name. For "   return" the place runs from 3 to 9.
      const std::string_view Statement = Trim(Text);
      if (const TStatementDoc* Doc = FindStatementDoc(Statement)) {
        Markdown = Code(Doc->Usage) + Doc->Doc;
        const size_t First = static_cast<size_t>(Statement.data() - Text.data());
        Place = {Line, First, First + Statement.size()};
      }
    }
    if (Markdown.empty()) return nullptr;
    return {{"contents", {{"kind", "markdown"}, {"value", Markdown}}}, {"range", RangeOf(Lines, Place)}};
  }

  // Completion: what may stand where the cursor is, from what is written before it on its line.
  const std::string_view Before = std::string_view(Text).substr(0, Byte);
  json Items = json::array();
  const auto RangeFrom = [&](size_t First) { return RangeOf(Lines, {Line, First, Byte}); };
  // The statement begins after the indentation, or after the last "[" that no "]" closes yet.
  size_t Start = 0;
  while (Start < Before.size() && Before[Start] == ' ') ++Start;
  // Only the last "[" counts. In "[a] [pri" it is still open, so the statement is "pri"; in "[a]
  // pri" it is closed and Start stays at the indentation.
  const size_t Bracket = Before.rfind('[');
  if (Bracket != std::string_view::npos && Before.find(']', Bracket) == std::string_view::npos) {
    Start = Bracket + 1;
    while (Start < Before.size() && Before[Start] == ' ') ++Start;
  }
  const std::string_view Statement = Before.substr(std::min(Start, Before.size()));
  // In a goto's or gosub's argument: the labels or the subroutines.
  for (const auto& [Keyword, Kind] :
       {std::pair{KeywordGoto, TSymbolKind::Label}, std::pair{KeywordGosub, TSymbolKind::Sub}}) {
    const std::string Opening = std::string(Keyword) + "(";
    const size_t At = Before.rfind(Opening);
    // A closing parenthesis or a comma after the opening means the cursor has left the argument.
    if (At == std::string_view::npos || Before.find_first_of("),", At) != std::string_view::npos) continue;
    // Passes blanks and an opening quote, so the edit replaces the name alone and a quote already
    // typed stays.
    size_t First = At + Opening.size();
    while (First < Before.size() && (Before[First] == ' ' || Before[First] == '"')) ++First;
    for (const TSymbol& Symbol : Index.Symbols()) {
      if (Symbol.Kind != Kind) continue;
      json Item = CompletionItem(Symbol.Name, CompletionReference,
                                 "line " + std::to_string(Symbol.Place.Line + 1), "");
      Item["textEdit"] = {{"range", RangeFrom(std::min(First, Byte))}, {"newText", Symbol.Name}};
      Items.push_back(std::move(Item));
    }
    // Returned even when empty, so a script without labels is not offered commands in this place.
    return Items;
  }
  const auto AddNames = [&Items, &Index]() {
    for (const TSymbol& Symbol : Index.Symbols()) {
      if (Symbol.Kind == TSymbolKind::Variable)
        Items.push_back(CompletionItem(Symbol.Name, CompletionVariable, "variable", ""));
      if (Symbol.Kind == TSymbolKind::Define)
        Items.push_back(CompletionItem(Symbol.Name, CompletionConstant, Symbol.Detail, ""));
    }
  };
  // After "if " or "if not ": the conditions.
  for (const std::string_view Head : {std::string_view("if not "), std::string_view("if ")}) {
    // "if not " is tried first because its lines also begin with "if ". Once a parenthesis is open
    // the cursor is in the arguments, which are handled further down.
    if (!Statement.starts_with(Head) || Statement.find('(') != std::string_view::npos) continue;
    // For "    if not eq" this is 4 + 7 = 11, the start of "eq", so the edit leaves the keywords
    // standing.
    const size_t First = Start + Head.size();
    for (const THostCondition& Condition : HostConditions()) {
      json Item = CompletionItem(Condition.Name, CompletionFunction, std::string(Condition.Name) + "(A, B)",
                                 Condition.Doc);
      ReplaceWith(Item, RangeFrom(First), std::string(Condition.Name) + "(${1:A}, ${2:B})");
      Items.push_back(std::move(Item));
    }
    return Items;
  }
  // Inside an argument list: the values a script can name.
  if (Statement.find('(') != std::string_view::npos || Statement.find('=') != std::string_view::npos) {
    // An equals sign leads here too, which covers the right side of an assignment and the bounds
    // of a for.
    AddNames();
    return Items;
  }
  // At a statement's start: the commands, the engine's statements, and the names (for an assignment).
  for (const THostCommand& Command : HostCommands()) {
    if (Command.Name[0] == '\0') continue;
    json Item = CompletionItem(Command.Name, CompletionFunction, Signature(Command), Command.Doc);
    // The range begins at the statement and not at the last word, so a half-typed name of several
    // words is replaced as a whole.
    ReplaceWith(Item, RangeFrom(Start), Snippet(Command));
    Items.push_back(std::move(Item));
  }
  for (const TStatementDoc& Doc : StatementDocs) {
    json Item = CompletionItem(Doc.Name, CompletionKeyword, Doc.Usage, Doc.Doc);
    ReplaceWith(Item, RangeFrom(Start), Doc.Snippet);
    Items.push_back(std::move(Item));
  }
  // Names go in without an edit of their own, so the editor decides which typed letters they
  // replace.
  AddNames();
  return Items;
}
