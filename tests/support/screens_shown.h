// A scripted backend that keeps a copy of every distinct screen shown, colours
// included, so that a screen a wait later replaces can still be compared with
// a golden file.
#pragma once
#include <string_view>
#include <vector>

#include "platform/scripted_backend.h"

namespace lv::test {

struct ScreensShown : ScriptedBackend {
  std::vector<Screen> screens;
  std::vector<double> shown_at_s;  // the virtual time each screen appeared
  void present(const Screen& s) override;
  // The first (last) screen showing the text on the row, or nullptr.
  const Screen* first(int row, std::string_view utf8) const;
  const Screen* last(int row, std::string_view utf8) const;
};

}  // namespace lv::test
