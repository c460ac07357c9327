// The one form of a line-bound diagnostic: the player's and vektool's all come through here.
#include "base/Diagnostic.h"

#include "base/Printable.h"

std::string FileLine(std::string_view File, int32_t Line) {
  std::string Text(File);
  if (Line > 0) Text += ":" + std::to_string(Line);
  return Text;
}

std::string DiagnosticLine(std::string_view File, int32_t Line, std::string_view Severity,
                           std::string_view Message) {
  std::string Text = FileLine(File, Line);
  Text += ": ";
  Text += Severity;
  Text += ": ";
  Text += Message;
  return Printable(Text);
}
