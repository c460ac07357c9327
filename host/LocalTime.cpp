// Moments in local time.
#include "host/LocalTime.h"

#include <ctime>

// Converts through localtime_r into its own tm, then formats into 64 bytes, terminator included;
// failed conversion gives empty text.
std::string LocalTimeText(int64_t Seconds, const char* Format) {
  const std::time_t Time = static_cast<std::time_t>(Seconds);
  std::tm Local{};
  char Text[64] = "";
  if (localtime_r(&Time, &Local) == nullptr) return {};
  std::strftime(Text, sizeof Text, Format, &Local);
  return Text;
}
