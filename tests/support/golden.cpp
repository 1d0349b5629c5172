/*
 * Turns a screen into three labelled text grids and compares them with a stored file.
 * expect_golden_screen() builds the text first; then it either writes it to the file, when the
 * environment asks for an update, or reads the file and compares. Equal texts end the check at
 * once, and only a mismatch is split into lines to report the rows that differ.
 */
#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace lv::test {
namespace {

const char kHex[] = "0123456789abcdef";

// The shift picks half of the attribute byte: 0x1E gives "e" with shift 0 (foreground) and "1"
// with shift 4 (background).
std::string grid_row(const Screen& s, int row, int shift) {
  std::string out;
  for (int c = 1; c <= kCols; ++c) out += kHex[(cell_at(s, row, c).attr >> shift) & 15];
  return out;
}

std::string row_label(int row) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d|", row);
  return buf;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::filesystem::path golden_path(const std::string& name) {
  return std::filesystem::path(LV_SOURCE_DIR) / "tests" / "golden" / (name + ".txt");
}

}  // namespace

std::string golden_text(const Screen& s) {
  const struct {
    const char* title;
    int shift;  // -1: the characters
  } grids[] = {{"text", -1}, {"fg", 0}, {"bg", 4}};
  std::string out;
  for (const auto& g : grids) {
    out += std::string(g.title) + "\n";
    for (int r = 1; r <= kRows; ++r) {
      const std::string cells = g.shift < 0 ? screen_row_utf8(s, r) : grid_row(s, r, g.shift);
      out += row_label(r) + cells + "|\n";
    }
  }
  return out;
}

void expect_golden_screen(const Screen& s, const std::string& name) {
  const std::string actual = golden_text(s);
  const std::filesystem::path path = golden_path(name);
  const char* update = std::getenv("LV_UPDATE_GOLDEN");
  // An unset variable, an empty one and "0" all mean compare; an update returns without checking
  // anything.
  if (update && *update && std::string(update) != "0") {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << actual;
    return;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no golden screen " << path << "; run with LV_UPDATE_GOLDEN=1 to write it";
    return;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  const std::string expected = ss.str();
  if (expected == actual) return;

  const std::vector<std::string> want = lines_of(expected), got = lines_of(actual);
  std::string diff, grid;
  // The longer text sets the count, so lines missing from a shortened file are reported too, as
  // empty ones.
  for (std::size_t i = 0; i < std::max(want.size(), got.size()); ++i) {
    const std::string w = i < want.size() ? want[i] : "", g = i < got.size() ? got[i] : "";
    // Rows hold bars and titles do not, which is how the loop knows the grid that a differing row
    // belongs to.
    if (g.find('|') == std::string::npos) grid = g;  // a grid title
    if (w == g) continue;
    diff += grid + " row " + g.substr(0, 2) + "\n- " + w + "\n+ " + g + "\n";
  }
  ADD_FAILURE() << "screen differs from " << path << " (expected -, actual +;"
                << " LV_UPDATE_GOLDEN=1 rewrites it):\n"
                << diff;
}

}  // namespace lv::test
