// Moments as the reader's clock shows them.
#pragma once

#include <cstdint>
#include <string>

// Seconds since 1970 in local time, written by strftime's Format; empty when the moment has no local time.
std::string LocalTimeText(int64_t Seconds, const char* Format);
