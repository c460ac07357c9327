// The look of the player's screens in the reader's settings.
#include "host/reader/ScreenLook.h"

#include "host/reader/Settings.h"
#include "platform/Cp949.h"

namespace {

constexpr std::string_view LargeKey = "large-text";
constexpr std::string_view ContrastKey = "high-contrast";

}  // namespace

TScreenLook LookOf(const TSettings& Settings) {
  return {Settings.Flag(LargeKey, false), Settings.Flag(ContrastKey, false)};
}

std::string Remember(TSettings& Settings, const TScreenLook& Look) {
  if (std::string Why = Settings.SetFlag(LargeKey, Look.Large); !Why.empty()) return Why;
  return Settings.SetFlag(ContrastKey, Look.HighContrast);
}

std::string ScreenText(std::string_view Utf8) { return Utf8ToCp949Shown(Utf8); }
