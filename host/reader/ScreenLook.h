// How the player's own screens (help, history, slots, notices, the skip and auto marker) are drawn: at the
// usual size or with larger text, in the usual colours or in high contrast. The screens lie over the
// picture, never in it, so neither choice changes anything a script draws or observes.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/reader/Overlay.h"

class TSettings;

struct TScreenLook {
  bool Large = false;
  bool HighContrast = false;

  // A size in points, or a distance in pixels, of the usual look at this look's size: half as large again.
  int Scaled(int Usual) const { return Large ? (Usual * 3 + 1) / 2 : Usual; }
  int TitleSize() const { return Scaled(OverlayStyle::TitleSize); }
  int TextSize() const { return Scaled(OverlayStyle::TextSize); }
  int HintSize() const { return Scaled(OverlayStyle::HintSize); }
  int TitleHeight() const { return Scaled(OverlayStyle::TitleHeight); }

  // In high contrast: white and yellow on opaque black, the chosen slot deep blue, every card outlined.
  TOverlayFill Panel() const { return HighContrast ? TOverlayFill{{0, 0, 0}, 255} : OverlayStyle::Panel; }
  TOverlayFill Card() const { return HighContrast ? TOverlayFill{{0, 0, 0}, 255} : OverlayStyle::Card; }
  TOverlayFill Chosen() const { return HighContrast ? TOverlayFill{{0, 0, 170}, 255} : OverlayStyle::Chosen; }
  TOverlayFill Box() const { return HighContrast ? TOverlayFill{{0, 0, 0}, 255} : OverlayStyle::Box; }
  TOverlayFill Bar() const { return HighContrast ? TOverlayFill{{255, 255, 255}, 255} : OverlayStyle::Bar; }
  TOverlayFill Empty() const { return OverlayStyle::Empty; }
  // Around each card in high contrast, where the cards' ground alone would not tell them apart.
  bool Outlined() const { return HighContrast; }
  TOverlayFill Outline() const { return {{255, 255, 255}, 255}; }
  TColor Title() const { return HighContrast ? TColor{255, 255, 0} : OverlayStyle::Title; }
  TColor Text() const { return HighContrast ? TColor{255, 255, 255} : OverlayStyle::Text; }
  TColor Name() const { return HighContrast ? TColor{255, 255, 0} : OverlayStyle::Name; }
  // Hints and empty slots: dimmer in the usual look, as bright as the text in high contrast.
  TColor Dim() const { return HighContrast ? TColor{255, 255, 255} : OverlayStyle::Dim; }
  TColor Refused() const { return HighContrast ? TColor{255, 170, 170} : OverlayStyle::Refused; }
};

// The look the reader chose, from the reader's settings ("large-text", "high-contrast": on or off); the
// usual look where they say nothing.
TScreenLook LookOf(const TSettings& Settings);
// Keeps the look in the settings; why it could not be written, or empty.
std::string Remember(TSettings& Settings, const TScreenLook& Look);

// The player's own words (CP949) in lines of at most Width: broken at blanks, so that a Korean word (or an
// English one) stays whole, and inside a word only where the word alone is wider than a line.
std::vector<std::string> WrapScreenText(std::string_view Cp949Text, int Width,
                                        const std::function<int(std::string_view)>& Measure);

// The player's own words (UTF-8, from the catalogues) as the overlay's canvas draws them (CP949).
std::string ScreenText(std::string_view Utf8);
