/*
 * Records the screens a program presents, with the virtual time of each, and finds one by text on
 * a given row. The two vectors grow together, so an index means the same screen in both.
 */
#include "tests/support/screens_shown.h"

#include <algorithm>

namespace lv::test {
namespace {

bool same_cells(const Screen& a, const Screen& b) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      if (cell_at(a, r, c).ch != cell_at(b, r, c).ch ||
          cell_at(a, r, c).attr != cell_at(b, r, c).attr)
        return false;
  return true;
}

bool shows(const Screen& s, int row, std::string_view utf8) {
  return screen_row_utf8(s, row).find(utf8) != std::string::npos;
}

}  // namespace

void ScreensShown::present(const Screen& s) {
  ScriptedBackend::present(s);
  // Only the latest copy is compared: screens A, A, B, A are kept as A, B, A.
  if (!screens.empty() && same_cells(screens.back(), s)) return;
  screens.push_back(s);
  shown_at_s.push_back(now_s());
}

// The pointer leads into the vector, so a later present() that adds a screen can invalidate it.
const Screen* ScreensShown::first(int row, std::string_view utf8) const {
  const auto it = std::find_if(screens.begin(), screens.end(),
                               [&](const Screen& s) { return shows(s, row, utf8); });
  return it == screens.end() ? nullptr : &*it;
}

const Screen* ScreensShown::last(int row, std::string_view utf8) const {
  const auto it = std::find_if(screens.rbegin(), screens.rend(),
                               [&](const Screen& s) { return shows(s, row, utf8); });
  return it == screens.rend() ? nullptr : &*it;
}

}  // namespace lv::test
