// Outside text written as HTML text (an element's content or an attribute's value), for the pages the
// player and its tools write.
#pragma once

#include <string>
#include <string_view>

// Appends Text to Out with &, <, > and " written as entities.
void AppendHtmlText(std::string& Out, std::string_view Text);
