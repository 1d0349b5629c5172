/*
 * Builds the key legends from CP850 arrow characters. Each string is made on its first call and
 * then shared by reference; the longer ones include enter_symbol, so a change there reaches them
 * all.
 */
#include "common/toolkit.h"

namespace lv {

const std::string& enter_symbol() {
  static const std::string s = {'\x11', static_cast<char>(196), static_cast<char>(217)};
  return s;
}

const std::string& vertical_arrow_legend() {
  static const std::string s = std::string{'\x18', ' ', '\x19'} + " puis " + enter_symbol();
  return s;
}

const std::string& pupils_vertical_arrow_legend() {
  static const std::string s = " " + vertical_arrow_legend() + " ";
  return s;
}

const std::string& four_arrow_legend() {
  static const std::string s =
      std::string{'\x18', ' ', '\x19', ' ', '\x1b', ' ', '\x1a'} + " puis " + enter_symbol();
  return s;
}

}  // namespace lv
