// The dialog box's word wrap.
#include "host/Dialog.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

std::vector<std::string> WrapDialogText(std::string_view Text, int64_t Width, const TTextMeasure& Measure) {
  // A line breaks before its first character whose prefix (the line so far with that character) is wider
  // than Width. Measuring every prefix costs time quadratic in the line's length, and lines can be tens of
  // thousands of bytes long. A prefix never gets narrower as it grows, so the break is searched for
  // instead: each probe measures one exact prefix, and the break found lies between a measured too wide
  // prefix and a measured fitting one (or the line's start), so the lines are those of a scan that
  // measures every prefix. Probes are placed where the characters' own widths, added to the widest prefix
  // known to fit, predict the break: in a font that is nearly always right, so a line costs two
  // measurements. Should the prediction miss a few times, a galloping and binary search take over.
  std::vector<std::string> Lines;
  std::unordered_map<unsigned, int64_t> CharWidths;  // by the character's bytes
  std::vector<size_t> Ends;  // Ends[I]: where the line's first I + 1 characters end; grown on demand
  size_t Guess = 1;          // lines tend to be alike: a search starts at the last line's length
  while (!Text.empty()) {
    Ends.clear();
    // The count of characters up to Count, fewer if the text ends sooner (it has at least one).
    const auto Available = [&](size_t Count) {
      while (Ends.size() < Count && (Ends.empty() || Ends.back() < Text.size())) {
        const size_t From = Ends.empty() ? 0 : Ends.back();
        const size_t Size = static_cast<unsigned char>(Text[From]) >= 128 ? 2 : 1;
        Ends.push_back(std::min(From + Size, Text.size()));  // a lead byte at the very end stands alone
      }
      return std::min(Count, Ends.size());
    };
    const auto WidthOfCharacter = [&](size_t Index) {  // the character after the first Index ones
      const size_t From = Index == 0 ? 0 : Ends[Index - 1];
      const std::string_view Character = Text.substr(From, Ends[Index] - From);
      const unsigned Key = Character.size() == 1 ? static_cast<unsigned char>(Character[0])
                                                 : 256 + (static_cast<unsigned char>(Character[0]) << 8 |
                                                          static_cast<unsigned char>(Character[1]));
      const auto [Entry, New] = CharWidths.try_emplace(Key, 0);
      if (New) Entry->second = Measure(Character);
      return Entry->second;
    };

    size_t Fits = 0;         // the first Fits characters fit
    int64_t FitsWidth = 0;   // and are this wide
    size_t Over = 0;         // the first Over characters do not; 0 while no such prefix is known
    bool WholeFits = false;  // the rest of the text is the last line
    const auto Probe = [&](size_t Count) {
      const int64_t Measured = Measure(Text.substr(0, Ends[Count - 1]));
      if (Measured > Width) {
        Over = Count;
      } else {
        Fits = Count;
        FitsWidth = Measured;
        WholeFits = Ends[Count - 1] == Text.size();
      }
    };
    const auto Found = [&] { return WholeFits || (Over != 0 && Over - Fits == 1); };

    for (int Guided = 0; Guided < 3 && !Found(); ++Guided) {
      size_t Last = Fits;  // the predicted last character to fit
      int64_t Predicted = FitsWidth;
      while ((Over == 0 || Last + 1 < Over) && Available(Last + 1) > Last) {
        Predicted += WidthOfCharacter(Last);
        if (Predicted > Width) break;
        ++Last;
      }
      Probe(std::max(Last, Fits + 1));
    }
    // Probe changes Over and WholeFits: a while loop, which clang does not take for one whose condition
    // never changes.
    size_t Step = Guess;
    while (Over == 0 && !WholeFits) {
      Probe(Available(Fits + Step));
      Step *= 2;
    }
    if (WholeFits) {
      Lines.emplace_back(Text);
      break;
    }
    while (Over - Fits > 1) Probe(Fits + (Over - Fits) / 2);
    // A character too wide for a line of its own still takes one line, so the wrap always ends.
    Guess = std::max<size_t>(Fits, 1);
    const size_t Cut = Ends[Guess - 1];
    Lines.emplace_back(Text.substr(0, Cut));
    Text = Text.substr(Cut, DialogRestLimit);
  }
  return Lines;
}
