// Numbers as BASIC prints them: a blank before a number that is not negative,
// no zero before the point, at most 7 significant digits.
#pragma once
#include <string>

namespace lv {

// PRINT form: " 9", "-3", " .5", " 7.6".
std::string basic_number(double v);
// STR$ without its sign blank: "9", ".5".
std::string basic_number_bare(double v);

}  // namespace lv
