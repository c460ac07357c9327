// The transcript's HTML file.
#include "host/reader/Transcript.h"

#include "base/Escape.h"
#include "base/Words.h"
#include "host/reader/TextOut.h"

namespace {

// One paragraph of the game's words, its lines kept.
void AppendParagraph(std::string& Out, const char* Class, std::string_view Text) {
  // No empty paragraph is left for a page without a name or printed lines.
  if (Text.empty()) return;
  Out += "<p class=\"";
  Out += Class;
  Out += "\">";
  // With "ab\ncd" End is 2, then 5, and Start goes 0, 3, 6, which ends the loop. The <= gives a
  // last line feed its empty line too.
  for (size_t Start = 0; Start <= Text.size();) {
    const size_t End = std::min(Text.find('\n', Start), Text.size());
    if (Start > 0) Out += "<br>";
    AppendHtmlText(Out, Text.substr(Start, End - Start));
    Start = End + 1;
  }
  Out += "</p>";
}

}  // namespace

std::string TranscriptHtml(const std::string& Title, const std::vector<TTranscriptPage>& Pages) {
  // Only the line about the page count is marked with this language; the document itself is marked
  // Korean.
  const std::string Language = CurrentLanguage().empty() ? "en" : CurrentLanguage();
  std::string Out =
      "<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>";
  AppendHtmlText(Out, Title);
  Out +=
      "</title>\n<style>\nbody { font: 1.1rem/1.6 sans-serif; max-width: 42rem; margin: 2rem auto; padding: "
      "0 "
      "1rem; color: #202124; background: #fff; }\n.about { color: #5f6368; }\nol { padding-left: 2.5rem; }\n"
      "li { margin: 0 0 1.2rem; }\nli p { margin: 0; }\n.printed { font-style: italic; }\n.name { "
      "font-weight: bold; }\n@media (prefers-color-scheme: dark) { body { color: #e8eaed; background: "
      "#202124; "
      "} .about { color: #9aa0a6; } }\n</style>\n</head>\n<body>\n<main>\n<h1>";
  AppendHtmlText(Out, Title);
  Out += "</h1>\n<p class=\"about\" lang=\"" + Language + "\">";
  // The sentence is filled in first and then escaped as a whole. It gives the number of pages in
  // the list, which can be less than the last page's number.
  AppendHtmlText(Out, Pages.empty() ? Tr("No page has been read yet.")
                                    : Filled(Tr("Pages read so far, in reading order: {1}."),
                                             {std::to_string(Pages.size())}));
  Out += "</p>\n<ol>\n";
  for (const TTranscriptPage& Page : Pages) {
    // The page's own number is set on its item, since numbers may have gaps: pages 3 and 7 are
    // shown as 3 and 7, where the list by itself would count 1 and 2.
    Out += "<li value=\"" + std::to_string(Page.Number) + "\">";
    AppendParagraph(Out, "printed", Page.Printed);
    AppendParagraph(Out, "name", Page.Name);
    AppendParagraph(Out, "text", Page.Text);
    Out += "</li>\n";
  }
  Out += "</ol>\n</main>\n</body>\n</html>\n";
  return Out;
}
