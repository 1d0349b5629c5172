// The results table ("bilan") in the exercise program and the pupil program.
#include "common/results_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/roster.h"
#include "platform/cp850.h"
#include "tests/support/golden.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::Rig;

// Marks as (activity k, text t, mark).
struct Mark {
  // The activity comes first here, whereas set_mark takes the text first, so {11, 10, 8} means
  // activity 11, text 10, mark 8.
  int k, t, mark;
};

// Starts from 400 blanks, so a cell that is not listed stays without a mark, which differs from a
// cell holding 0. The counter is set on its own and need not match the number of marks, which lets
// a test pair marks with a counter of 0.
PupilRecord record_with(const std::vector<Mark>& marks, int counter = 3) {
  PupilRecord p{"MARTIN", "Léa"_cp, counter, std::string(400, ' ')};
  for (const Mark& m : marks) set_mark(p, m.t, m.k, m.mark);
  return p;
}

// The single pupil goes into records[0], which the tests then ask for as pupil 1.
void write_class(Rig& rig, const PupilRecord& p) {
  Roster r;
  r.count = 1;
  r.records[0] = p;
  write_roster(rig.pf, "CM1.LVE", r);
}

// Means that end in one half tell the two roundings apart: 7 and 8 give 7 down but 8 to even,
// while 6 and 7 give 6 both ways, where rounding halves up would give 7. The overall average is
// cut to one decimal, not rounded: 23 / 3 = 7.66... becomes 7.6. A lone 0 gives the same figures
// as no mark at all.
TEST(ResultsTable, Averages) {
  const struct {
    const char* name;
    std::vector<Mark> marks;
    int text1_down, text1_even;
    double overall;
    int total;
  } cases[] = {
      {"7 and 8", {{1, 1, 7}, {2, 1, 8}}, 7, 8, 7.5, 15},
      {"6 and 7", {{1, 1, 6}, {2, 1, 7}}, 6, 6, 6.5, 13},
      {"0 and 1", {{1, 1, 0}, {2, 1, 1}}, 0, 0, 0.5, 1},
      {"10, 9, 8", {{1, 1, 10}, {2, 2, 9}, {3, 3, 8}}, 10, 10, 9, 27},
      {"7, 8, 8", {{1, 1, 7}, {2, 1, 8}, {3, 4, 8}}, 7, 8, 7.6, 23},
      {"a lone 0", {{5, 1, 0}}, 0, 0, 0, 0},
      {"no mark", {}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const PupilRecord p = record_with(c.marks);
    const Averages down = compute_averages(p, Rounding::down);
    const Averages even = compute_averages(p, Rounding::half_even);
    EXPECT_EQ(down.per_text[0], c.text1_down) << c.name;
    EXPECT_EQ(even.per_text[0], c.text1_even) << c.name;
    // The tolerance absorbs the inexact binary form of 7.6 yet still rejects an uncut 7.666...
    EXPECT_NEAR(down.overall, c.overall, 1e-6) << c.name;
    EXPECT_EQ(down.total, c.total) << c.name;
  }
}

TEST(ResultsTable, LabelsAreTheScoredActivities) {
  const char* const expected[] = {"Recopier", "Ecrire",       "Séparer",  "Recoller",
                                  "Deviner",  "Compter",      "Chercher", "Repérer",
                                  "Trouver",  "Reconstituer", "Ponctuer"};
  for (int i = 0; i < kScoredActivities; ++i)
    EXPECT_EQ(cp850::to_utf8(table_labels()[std::size_t(i)]), expected[i]) << i;
  // The full list of names begins with "Lire", which has no row in the table, so the two lists are
  // not indexed alike.
  EXPECT_EQ(activity_names()[0], "Lire");
}

TEST(ResultsTable, TheExerciseProgramsTable) {
  Rig rig;
  write_class(rig, record_with({{1, 1, 10}, {1, 2, 9}, {2, 1, 7}, {11, 10, 8}, {10, 5, 0}}, 5));
  // The key has to be queued before the call, because the table waits for one; the check after the
  // call proves that it was consumed.
  rig.sb.key(13);
  results_table(rig.ui, "CM1.LVE", 1);
  EXPECT_EQ(rig.sb.remaining(), 0u);

  test::expect_golden_screen(rig, "results_table_exercise");
  const std::string heading = " Léa MARTIN a fait 5 exercices de lecture. ";
  const int at = rig.find_on_row(4, heading);
  EXPECT_EQ(at, 19);  // INT(41 - 43 / 2)
  EXPECT_EQ(rig.bg_at(4, at), 6);
  EXPECT_EQ(rig.text_at(17, 7, 28), "│    Reconstituer ........ │") << "8 dots after 12 letters";
  // Marks: 10 one column left, 9 at the digit column.
  EXPECT_EQ(rig.text_at(8, 35, 2), "10");
  // Activity k stands on row 7 + k and the units digit of text t in column 32 + 4t, so activity 1,
  // text 1 is read at row 8, column 36, and the 10 starts one column earlier.
  EXPECT_EQ(rig.fg_at(8, 35), 7);
  EXPECT_EQ(rig.text_at(8, 39, 2), " 9");
  EXPECT_EQ(rig.text_at(9, 36, 1), "7");
  EXPECT_EQ(rig.text_at(18, 72, 1), "8");
  EXPECT_EQ(rig.text_at(17, 52, 1), "0");
  EXPECT_EQ(rig.text_at(10, 36, 1), " ") << "a blank cell shows nothing";
  // Averages per text: 8 (10 and 7 rounded down), 9, "-" for texts without marks
  // and for text 5, whose only mark is 0.
  EXPECT_EQ(rig.text_at(20, 36, 1), "8");
  EXPECT_EQ(rig.text_at(20, 40, 1), "9");
  EXPECT_EQ(rig.text_at(20, 44, 1), "-");
  // The 0 of text 5 is printed in its cell and counts among the five marks of the overall average,
  // although the text's own average is a dash.
  EXPECT_EQ(rig.text_at(20, 52, 1), "-");
  EXPECT_EQ(rig.text_at(20, 72, 1), "8");
  // (10 + 9 + 7 + 8 + 0) / 5 = 6.8
  const int avg = rig.find_on_row(23, "Moyenne générale : 6,8 sur 10");
  EXPECT_EQ(avg, 26);  // INT(41 - 29 / 2)
  EXPECT_EQ(rig.fg_at(23, avg), 14);
  EXPECT_EQ(rig.bg_at(23, avg), 0);
}

TEST(ResultsTable, HeadingAndOverallAverageCases) {
  const struct {
    const char* name;
    std::vector<Mark> marks;
    int counter;
    const char* heading;
    const char* overall;  // nullptr: no line
  } cases[] = {
      {"singular",
       {{1, 1, 10}, {2, 2, 9}, {3, 3, 8}},
       1,
       "a fait 1 exercice de lecture.",
       "Moyenne générale : 9 sur 10"},
      {"none",
       {{1, 1, 7}, {2, 1, 8}, {3, 4, 8}},
       0,
       "a fait 0 exercice de lecture.",
       "Moyenne générale : 7,6 sur 10"},
      {"plural", {{5, 1, 0}}, 2, "a fait 2 exercices de lecture.", nullptr},
  };
  for (const auto& c : cases) {
    Rig rig;
    write_class(rig, record_with(c.marks, c.counter));
    rig.sb.key(13);
    results_table(rig.ui, "CM1.LVE", 1);
    EXPECT_GT(rig.find_on_row(4, c.heading), 0) << c.name << ": " << rig.row(4);
    // In the last case the only mark is 0, so the line for the overall average must be absent even
    // though the counter is 2.
    if (c.overall) {
      EXPECT_GT(rig.find_on_row(23, c.overall), 0) << c.name << ": " << rig.row(23);
    } else {
      EXPECT_EQ(rig.row(23).find("Moyenne"), std::string::npos) << c.name;
    }
  }
}

// Unlike the exercise program's table, this one puts the heading on row 5 with the class name in
// it, and rounds the averages per text to even.
TEST(ResultsTable, ThePupilProgramsVariant) {
  Rig rig;
  write_class(rig, record_with({{1, 1, 7}, {2, 1, 8}}, 2));
  rig.sb.key(13);
  results_table(rig.ui, "CM1.LVE", 1, ResultsVariant::pupils);
  test::expect_golden_screen(rig, "results_table_pupils");
  EXPECT_EQ(rig.text_at(2, 38, 5), "BILAN");
  EXPECT_EQ(rig.text_at(2, 43, 3), "   ");
  EXPECT_GT(rig.find_on_row(5, " Léa MARTIN (CM1) a fait 2 exercices "), 0) << rig.row(5);
  EXPECT_EQ(rig.row(4).find("Léa"), std::string::npos);
  EXPECT_EQ(rig.text_at(20, 36, 1), "8") << "7 and 8 round to the even 8";
  EXPECT_GT(rig.find_on_row(23, "Moyenne générale : 7,5 sur 10"), 0);

  // The second run reuses the same screen, which still shows the first table, so the blank row 7
  // checked at the end proves that Escape cleared it. If nothing is thrown, `started` stays empty
  // and the comparison fails.
  rig.sb.key(27);
  std::string started;
  try {
    results_table(rig.ui, "CM1.LVE", 1, ResultsVariant::pupils);
  } catch (const StartProgram& s) {
    started = s.name;
  }
  EXPECT_EQ(started, "eleve_lv") << "Escape restarts the pupil program";
  EXPECT_EQ(rig.row(7).find("┌"), std::string::npos) << "cleared before the restart";
}

// Each case isolates one reason for showing no table: the first has a mark of 7 but a counter of
// 0, the second a counter of 1 but marks that add up to 0. They also leave different screens: the
// first keeps the title and background 1, the second has neither.
TEST(ResultsTable, ThePupilProgramShowsNoTableWithoutMarksOrExercises) {
  const struct {
    const char* name;
    std::vector<Mark> marks;
    int counter;
    bool title_left;
  } cases[] = {
      {"counter 0", {{1, 1, 7}}, 0, true},
      {"a lone 0", {{1, 1, 0}}, 1, false},
  };
  for (const auto& c : cases) {
    Rig rig;
    write_class(rig, record_with(c.marks, c.counter));
    results_table(rig.ui, "CM1.LVE", 1, ResultsVariant::pupils);  // no script: it must not wait
    // Comparing two booleans checks both outcomes, the title being present in one case and gone in
    // the other.
    EXPECT_EQ(rig.text_at(2, 38, 5) == "BILAN", c.title_left) << c.name;
    EXPECT_EQ(rig.row(7).find("┌"), std::string::npos) << c.name;
    EXPECT_EQ(rig.bg_at(10, 40), c.title_left ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace lv
