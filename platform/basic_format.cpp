/*
 * Builds the number text with snprintf and then trims it; basic_number only puts the blank before
 * what basic_number_bare returns.
 */
#include "platform/basic_format.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace lv {

std::string basic_number_bare(double v) {
  if (v == 0) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7G", v);
  std::string s = buf;
  // Plain decimal form unless the exponent is large.
  if (s.find('E') != std::string::npos) {
    const double a = std::fabs(v);
    if (a >= 1e-7 && a < 1e7) {
      // %G switches to an exponent below 1E-4, so 0.00001234567 arrives as 1.234567E-05 and is
      // redone here as 0.0000123.
      std::snprintf(buf, sizeof buf, "%.7f", v);
      s = buf;
    }
  }
  // Without the test for a point, 100 would lose its zeros.
  if (s.find('.') != std::string::npos && s.find('E') == std::string::npos) {
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
  }
  // No zero before the point.
  if (s.rfind("0.", 0) == 0) s.erase(0, 1);
  if (s.rfind("-0.", 0) == 0) s.erase(1, 1);
  return s;
}

std::string basic_number(double v) {
  std::string s = basic_number_bare(v);
  return s[0] == '-' ? s : " " + s;
}

}  // namespace lv
