// Puts the blanks of a text around punctuation marks the French way.
#pragma once
#include <string>

namespace lv {

// The nine passes, in place. The text ends with a blank and still does.
void space_punctuation(std::string& text);

}  // namespace lv
