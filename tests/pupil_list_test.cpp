// The pupil list on the scripted console: its grid of one, two or three
// columns, the moves and their wraps, clicks and the star key.
#include "pupils/pupil_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/mouse.h"
#include "tests/support/rig.h"

namespace lv::pupils {
namespace {

using Script = std::function<void(ScriptedBackend&)>;

// Entries "P01" .. "Pnn".
std::vector<std::string> entries_of(int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back((i < 10 ? "P0" : "P") + std::to_string(i));
  return out;
}

struct ListRun {
  test::Rig rig;
  int result = -1;
  ListRun(int n, StarKey star, ColumnSet set, const Script& script) {
    rig.ui.style = pupil_screen_style();
    mouse_reset(rig.con);
    script(rig.sb);
    result = pick_pupil(rig.ui, entries_of(n), star, set);
  }
};

TEST(PupilList, EntriesRunDownTheColumns) {
  constexpr ColumnSet kNames = ColumnSet::name_choice, kUtilities = ColumnSet::utilities;
  struct Case {
    int n;
    ColumnSet set;
    std::vector<int> cols;  // first column of each grid column
    int rows;               // rows per column
  };
  const Case cases[] = {
      {13, kNames, {28}, 13},       {13, kUtilities, {31}, 13},
      {14, kNames, {15, 45}, 7},    {14, kUtilities, {18, 47}, 7},
      {27, kNames, {5, 33, 61}, 9}, {28, kUtilities, {5, 33, 61}, 10},
  };
  for (const Case& c : cases) {
    ListRun run(c.n, StarKey::ignored, c.set, [](auto& s) { s.key(13); });
    SCOPED_TRACE("n = " + std::to_string(c.n) + (c.set == kNames ? ", names" : ", utilities"));
    EXPECT_EQ(run.result, 1);
    for (int i = 1; i <= c.n; ++i) {
      const int col = c.cols[std::size_t((i - 1) / c.rows)];
      const int row = 6 + (i - 1) % c.rows;
      EXPECT_EQ(run.rig.text_at(row, col, 3), entries_of(c.n)[std::size_t(i - 1)]) << "entry " << i;
    }
    // Nothing below the last entry of the last column.
    const int last_col = c.cols.back();
    const int below = 6 + (c.n - 1) % c.rows + 1;
    if (below <= 5 + c.rows) {
      EXPECT_NE(run.rig.text_at(below, last_col, 1), "P");
    }
    // The first entry highlighted red on grey, the others white on red.
    EXPECT_EQ(run.rig.fg_at(6, c.cols[0]), 4);
    EXPECT_EQ(run.rig.bg_at(6, c.cols[0]), 7);
    EXPECT_EQ(run.rig.fg_at(7, c.cols[0]), 15);
    EXPECT_EQ(run.rig.bg_at(7, c.cols[0]), 4);
  }
}

TEST(PupilList, LegendAndFrame) {
  // One column: " ↑ ↓ puis ◄─┘ " (a blank at each end), 45 characters in all
  // from column 18; the four-arrow legend has none (47 characters from 17).
  ListRun one(5, StarKey::ignored, ColumnSet::name_choice, [](auto& s) { s.key(27); });
  EXPECT_EQ(one.rig.text_at(23, 18, 45), " ↑ ↓ puis ◄─┘ " + std::string(20, ' ') + "[Echap]=Fin")
      << one.rig.row(23);
  // Frame at row 5 from column 26 (C1 - 2), width E + 4 = 7: inside to column 34.
  EXPECT_EQ(one.rig.text_at(5, 26, 9), "▄▄▄▄▄▄▄▄▄");
  EXPECT_EQ(one.rig.text_at(5, 35, 1), " ");
  ListRun three(30, StarKey::ignored, ColumnSet::name_choice, [](auto& s) { s.key(27); });
  EXPECT_EQ(three.rig.text_at(23, 17, 47),
            "↑ ↓ ← → puis ◄─┘" + std::string(20, ' ') + "[Echap]=Fin")
      << three.rig.row(23);
  // 16-character entries in three columns reach column 77: the frame is cut to
  // the screen (width 74 from column 3, shadow on column 79).
  std::vector<std::string> wide(30, std::string(16, 'X'));
  test::Rig rig;
  rig.ui.style = pupil_screen_style();
  rig.sb.key(27);
  EXPECT_EQ(pick_pupil(rig.ui, wide, StarKey::ignored, ColumnSet::name_choice), 0);
  EXPECT_EQ(rig.text_at(5, 3, 1), "▄");
  EXPECT_EQ(rig.text_at(5, 78, 1), "▄");
  EXPECT_EQ(rig.text_at(5, 79, 1), " ");
}

TEST(PupilList, MovesAndWraps) {
  struct Case {
    const char* name;
    int n;
    StarKey star;
    Script script;
    int result;
  };
  const Case cases[] = {
      {"up from entry 1", 5, StarKey::ignored, [](auto& s) { s.ext(72).key(13); }, 5},
      {"down from entry N", 5, StarKey::ignored,
       [](auto& s) { s.ext(80).ext(80).ext(80).ext(80).ext(80).key(13); }, 1},
      {"down past the first column", 15, StarKey::ignored,
       [](auto& s) {
         for (int i = 0; i < 8; ++i) s.ext(80);
         s.key(13);
       },
       9},
      {"right from entry 8 of 15", 15, StarKey::ignored,
       [](auto& s) {
         for (int i = 0; i < 7; ++i) s.ext(80);
         s.ext(77).key(13);
       },
       1},
      {"right from entry 7 of 15", 15, StarKey::ignored,
       [](auto& s) {
         for (int i = 0; i < 6; ++i) s.ext(80);
         s.ext(77).key(13);
       },
       15},
      {"left from column 1 (two)", 15, StarKey::ignored, [](auto& s) { s.ext(80).ext(75).key(13); },
       15},
      {"left from column 1 (three)", 28, StarKey::ignored,
       [](auto& s) { s.ext(80).ext(75).key(13); }, 28},
      {"right then left (three)", 28, StarKey::ignored,
       [](auto& s) { s.ext(77).ext(77).ext(75).key(13); }, 11},
      {"up from column 3 top", 28, StarKey::ignored,
       [](auto& s) { s.ext(77).ext(77).ext(72).key(13); }, 20},
      {"left and right do nothing in one column", 5, StarKey::ignored,
       [](auto& s) { s.ext(80).ext(77).ext(75).key(13); }, 2},
      {"capital P moves down", 5, StarKey::ignored, [](auto& s) { s.key('P').key(13); }, 2},
      {"Escape", 5, StarKey::ignored, [](auto& s) { s.ext(80).key(27); }, 0},
      {"star in star mode", 5, StarKey::picks, [](auto& s) { s.ext(80).key('*'); }, 42},
      {"$ in star mode", 5, StarKey::picks, [](auto& s) { s.key('$'); }, 42},
      {"star without star mode", 5, StarKey::ignored, [](auto& s) { s.ext(80).key('*').key(13); },
       2},
  };
  for (const Case& c : cases) {
    ListRun run(c.n, c.star, ColumnSet::name_choice, c.script);
    EXPECT_EQ(run.result, c.result) << c.name;
  }
}

TEST(PupilList, Clicks) {
  struct Case {
    const char* name;
    int n;
    Script script;
    int result, beeps;
  };
  // One column: entries at column 28, E = 3. Two columns of 8 (15 entries): 15
  // and 45. The clicked cell is taken at once.
  const Case cases[] = {
      {"entry in one column", 5, [](auto& s) { s.click(8, 30); }, 3, 0},
      {"row below the last entry", 5, [](auto& s) { s.click(12, 28).key(13); }, 1, 1},
      {"beside the column", 5, [](auto& s) { s.click(8, 40).key(13); }, 1, 0},
      {"above the list", 5, [](auto& s) { s.click(5, 28).key(13); }, 1, 1},
      {"second column", 15, [](auto& s) { s.click(7, 48); }, 10, 0},
      {"empty cell at the bottom of the last column", 15, [](auto& s) { s.click(13, 45).key(13); },
       1, 1},
      {"frame border outside the spans", 15, [](auto& s) { s.click(8, 13).key(13); }, 1, 0},
      {"below the grid", 15, [](auto& s) { s.click(14, 15).key(13); }, 1, 1},
  };
  for (const Case& c : cases) {
    ListRun run(c.n, StarKey::ignored, ColumnSet::name_choice, c.script);
    EXPECT_EQ(run.result, c.result) << c.name;
    EXPECT_EQ(run.rig.con.beeps, c.beeps) << c.name;
  }
}

}  // namespace
}  // namespace lv::pupils
