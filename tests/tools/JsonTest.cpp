// The JSON writer: separators placed by nesting, texts escaped and decoded, elements written elsewhere
// joined.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "tools/vektool/Json.h"

namespace {

// What Write makes of a fresh writer, through a buffer of Capacity bytes.
std::string Written(const std::function<void(TJsonWriter&)>& Write, size_t Capacity = 64) {
  // open_memstream grows a heap buffer of its own and stores its address and length through these
  // two pointers. Both are dependable only after a flush or close, so neither is read before
  // fclose.
  char* Memory = nullptr;
  size_t Size = 0;
  std::FILE* File = open_memstream(&Memory, &Size);
  {
    // Out must be destroyed before fclose: nothing here flushes it, so text it still buffers can
    // reach File only as the block ends.
    TOutput Out(File, Capacity);
    TJsonWriter Json(Out);
    Write(Json);
  }
  std::fclose(File);
  // The explicit length keeps the text whole even if it holds a NUL byte; the buffer belongs to
  // the caller, hence the free after the copy.
  std::string Text(Memory, Size);
  std::free(Memory);
  return Text;
}

}  // namespace

// No case writes a comma or colon itself: the writer must place them from its nesting state, and
// each case gets a fresh writer so that none is carried over.
TEST(JsonWriter, PlacesSeparatorsByNesting) {
  struct TCase {
    const char* Name;
    std::function<void(TJsonWriter&)> Write;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"empty object and array",
       [](TJsonWriter& J) {
         J.BeginObject();
         J.Key("a");
         J.BeginArray();
         J.EndArray();
         J.Key("b");
         J.BeginObject();
         J.EndObject();
         J.EndObject();
       },
       R"({"a": [], "b": {}})"},
      {"members and elements",
       [](TJsonWriter& J) {
         J.BeginObject();
         J.Key("n");
         J.Int(-5);
         J.Key("t");
         J.Bool(true);
         J.Key("list");
         J.BeginArray();
         J.Int(1);
         J.Utf8String("x");
         J.Bool(false);
         J.EndArray();
         J.EndObject();
       },
       R"({"n": -5, "t": true, "list": [1, "x", false]})"},
      {"arrays of arrays, then a member after them",
       [](TJsonWriter& J) {
         J.BeginObject();
         J.Key("rows");
         J.BeginArray();
         for (int I = 0; I < 3; ++I) {
           // Closing a row has to bring back the outer array's state: the first row follows the
           // bracket directly, while the second needs ", " before it though its own first element
           // needs none.
           J.BeginArray();
           J.Int(I);
           J.Utf8String("r");
           J.EndArray();
         }
         J.EndArray();
         J.Key("after");
         J.Int(0);
         J.EndObject();
       },
       R"({"rows": [[0, "r"], [1, "r"], [2, "r"]], "after": 0})"},
      {"objects in an array",
       [](TJsonWriter& J) {
         J.BeginArray();
         J.BeginObject();
         J.Key("a");
         J.Int(1);
         J.EndObject();
         J.BeginObject();
         J.EndObject();
         J.EndArray();
       },
       R"([{"a": 1}, {}])"},
      {"one object a line",
       [](TJsonWriter& J) {
         for (int I = 0; I < 2; ++I) {
           J.BeginObject();
           J.Key("i");
           J.Int(I);
           J.EndObject();
           // Ending the line also resets the separator at the top level; otherwise the second
           // object would come out as ", {" after the line feed.
           J.EndLine();
         }
       },
       "{\"i\": 0}\n{\"i\": 1}\n"},
      {"values at the top, one a line",
       [](TJsonWriter& J) {
         J.Int(1);
         J.EndLine();
         J.BeginArray();
         J.EndArray();
         J.EndLine();
       },
       "1\n[]\n"},
      {"set members",
       [](TJsonWriter& J) {
         // The set is written first empty, giving [], then with both ends of its range, 0 and 255,
         // as an array of the set positions in rising order.
         std::bitset<256> Set;
         J.BeginArray();
         J.Members(Set);
         Set.set(0).set(7).set(255);
         J.Members(Set);
         J.EndArray();
       },
       "[[], [0, 7, 255]]"},
  };
  for (const TCase& Case : Cases) EXPECT_EQ(Written(Case.Write), Case.Expected) << Case.Name;
}

TEST(JsonWriter, EscapesAndDecodesTexts) {
  struct TCase {
    // A std::string rather than a C string, so that the control character case can carry a NUL as
    // its third byte.
    std::string Text;
    bool Cp949;
    const char* Expected;
  };
  const TCase Cases[] = {
      {"quote \" backslash \\", false, R"("quote \" backslash \\")"},
      {"\n\r\t\b\f", false, R"("\n\r\t\b\f")"},
      {std::string("\x01\x1f\0", 3), false, R"("\u0001\u001f\u0000")"},
      {"\xC7\xD1", true, "\"\xED\x95\x9C\""},       // CP949 "han" as UTF-8
      {"\xEA\xB0\x80", false, "\"\xEA\xB0\x80\""},  // UTF-8 passes as it is
      {"", true, R"("")"},
  };
  for (const TCase& Case : Cases) {
    const std::string Text = Written([&](TJsonWriter& J) {
      if (Case.Cp949)
        J.String(Case.Text);
      else
        J.Utf8String(Case.Text);
    });
    EXPECT_EQ(Text, Case.Expected);
  }
  // A text too long for the buffer goes out piecewise, escaped the same.
  const std::string Long(300, '"');
  // 300 quotes become 600 escaped bytes, 602 with the enclosing pair, so a 64-byte buffer must be
  // emptied several times without losing or splitting up an escape.
  std::string Expected = "\"";
  for (int I = 0; I < 300; ++I) Expected += "\\\"";
  Expected += "\"";
  EXPECT_EQ(Written([&](TJsonWriter& J) { J.Utf8String(Long); }, 64), Expected);
}

// Elements written by another writer (as dump writes the loader's errors to a file first) join the array
// with the separators they need, on either side.
TEST(JsonWriter, JoinsElementsWrittenElsewhere) {
  char* Memory = nullptr;
  size_t Size = 0;
  std::FILE* File = open_memstream(&Memory, &Size);
  {
    TOutput Out(File);
    // This writer starts as if an array were already open: it puts commas between elements but
    // writes no outer brackets, so its text is a fragment to be placed in another array.
    TJsonWriter Inside = TJsonWriter::InsideArray(Out);
    for (int I = 0; I < 2; ++I) {
      Inside.BeginArray();
      Inside.Utf8String("m");
      Inside.Int(I);
      Inside.EndArray();
    }
  }
  std::fclose(File);
  const std::string Errors(Memory, Size);
  std::free(Memory);
  EXPECT_EQ(Errors, R"(["m", 0], ["m", 1])");

  // The copied bytes bypass the JSON writer, which therefore cannot tell whether elements were
  // added; the flag given to Elements tells it.
  auto Copy = [&Errors](TOutput& To) { To.Write(Errors); };
  EXPECT_EQ(Written([&](TJsonWriter& J) {
              J.BeginArray();
              J.Elements(true, Copy);
              J.EndArray();
            }),
            R"([["m", 0], ["m", 1]])");
  EXPECT_EQ(Written([&](TJsonWriter& J) {
              J.BeginArray();
              J.Int(9);
              // True means there are elements: one comma goes before them, after the 9, and the
              // next value gets its own. The false call adds neither text nor separator, so 10
              // follows after a single comma.
              J.Elements(true, Copy);
              J.Elements(false, Copy);
              J.Int(10);
              J.EndArray();
            }),
            R"([9, ["m", 0], ["m", 1], 10])");
}
