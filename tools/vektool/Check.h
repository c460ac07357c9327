// `vektool check`: the nearest-name guess behind its hints, shared with the tests.
#pragma once

#include "tools/vektool/NearestName.h"
