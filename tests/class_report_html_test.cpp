// The HTML class report: its grids, what it escapes, and how it follows each
// pupil through the history (renames, deletions, resets, gaps).
#include "suite/class_report_html.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/history.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// The search resumes one character after the start of each match, so overlapping matches would
// count too. The strings counted below open a tag and keep the space after its name, which stops a
// longer tag name from matching.
int count_of(const std::string& s, const std::string& what) {
  int n = 0;
  for (std::size_t at = s.find(what); at != std::string::npos; at = s.find(what, at + 1)) ++n;
  return n;
}

// A history line for one exercise on text 1. The event field keeps its default, which the cases
// below rely on to have the line read as a mark. The first name is UTF-8 here, while roster
// records hold theirs in code page 850, hence the _cp suffix on those.
HistoryLine mark(const std::string& when, const std::string& surname, int counter, int k, int m) {
  HistoryLine h;
  h.when = when;
  h.surname = surname;
  h.first_name = "Léa";
  h.counter = counter;
  h.text = 1;
  h.title = "Un";
  h.activity = k;
  h.mark = m;
  return h;
}

// Without a surname the line concerns the whole class, as the two resets do, so the first name is
// left empty as well.
HistoryLine event(HistoryEvent e, const std::string& when, const std::string& surname = {},
                  int counter = 0) {
  HistoryLine h;
  h.event = e;
  h.when = when;
  h.surname = surname;
  h.first_name = surname.empty() ? "" : "Léa";
  h.counter = counter;
  return h;
}

TEST(ClassReportHtml, EachCellShowsTheGradeLetterInItsColour) {
  Roster r;
  r.count = 1;
  // The 400 blanks are a record with no mark at all; set_mark then fills single cells of it.
  r.records[0] = {"MARTIN", "Léa"_cp, 4, std::string(400, ' ')};
  // The marks sit on both sides of each change of letter: 9 is still A and 8 is B, 7 is B and 6 is
  // C, 5 is C and 4 is D.
  const struct {
    int k, mark;
    const char* cell;
  } cases[] = {{1, 10, "<td class=\"A\">A <small>10</small></td>"},
               {2, 9, "<td class=\"A\">A <small>9</small></td>"},
               {3, 8, "<td class=\"B\">B <small>8</small></td>"},
               {4, 7, "<td class=\"B\">B <small>7</small></td>"},
               {5, 6, "<td class=\"C\">C <small>6</small></td>"},
               {6, 5, "<td class=\"C\">C <small>5</small></td>"},
               {7, 4, "<td class=\"D\">D <small>4</small></td>"},
               {8, 0, "<td class=\"D\">D <small>0</small></td>"}};
  for (const auto& c : cases) set_mark(r.records[0], 1, c.k, c.mark);
  // Cell 0 is no activity: storing 0 there flags the text as read, which gives the "oui" that ends
  // the row expected below.
  set_mark(r.records[0], 1, 0, 0);  // text 1 read
  const std::string page = report_html("CM1", r, {{"Un", {"Un. "}}}, {}, "01/01/2027");
  for (const auto& c : cases) EXPECT_NE(page.find(c.cell), std::string::npos) << c.cell;
  // 49 / 8 = 6.125: the pupil's average 6 (C); the two cells left empty.
  EXPECT_NE(page.find("<td></td><td></td><td class=\"C\">C <small>6</small></td><td>oui</td>"),
            std::string::npos);
  // With a single pupil each activity's mean is that pupil's own mark, here 10 and 9, written with
  // a decimal comma.
  EXPECT_NE(page.find("<td>10,0</td><td>9,0</td>"), std::string::npos)
      << "the activities' means, one decimal";
  EXPECT_NE(page.find("Classe CM1 : bilan du 01/01/2027"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}

TEST(ClassReportHtml, TheActivitiesMeansRoundHalvesUpAndThePupilsToEven) {
  Roster r;
  r.count = 4;
  const int marks[] = {7, 8, 8, 6};  // Recopier: 29 / 4 = 7.25, shown 7,3
  for (int i = 0; i < 4; ++i) {
    r.records[std::size_t(i)] = {"ELEVE" + std::string(1, char('A' + i)), "Paul", 1,
                                 std::string(400, ' ')};
    set_mark(r.records[std::size_t(i)], 1, 1, marks[i]);
  }
  set_mark(r.records[0], 1, 2, 8);  // ELEVEA: 7 and 8 give 8 (halves to even)
  // The second activity now has two marks, 8 and 7, among four pupils. Its mean is 15 / 2 = 7,5,
  // because pupils without a mark are left out; dividing by four would give 3.75.
  set_mark(r.records[3], 1, 2, 7);  // ELEVED: 6 and 7 give 6
  const std::string page = report_html("CM1", r, {{"Un", {"Un. "}}}, {}, "01/01/2027");
  EXPECT_NE(page.find("Moyenne de l'activité</td><td>7,3</td><td>7,5</td>"), std::string::npos);
  // Cuts one pupil's row from its name cell up to, but not including, the closing tag, so that
  // ends_with sees the last two cells: the average, then the text-read cell, empty here. If the
  // name is not on the page, substr throws and the test fails there.
  const auto row_of = [&](const std::string& name) {
    const std::size_t at = page.find("<td class=\"eleve\">" + name);
    return page.substr(at, page.find("</tr>", at) - at);
  };
  EXPECT_TRUE(row_of("ELEVEA").ends_with("<td class=\"B\">B <small>8</small></td><td></td>"))
      << row_of("ELEVEA");
  // This row tells the two rules apart: 6.5 gives 6 to even but 7 with halves up, whereas ELEVEA's
  // 7.5 gives 8 either way.
  EXPECT_TRUE(row_of("ELEVED").ends_with("<td class=\"C\">C <small>6</small></td><td></td>"))
      << row_of("ELEVED");
}

TEST(ClassReportHtml, NamesAndTitlesAreEscaped) {
  Roster r;
  r.count = 1;
  r.records[0] = {"O<B>", "A&\"'"_cp, 1, std::string(400, ' ')};
  set_mark(r.records[0], 1, 1, 5);
  History h;
  // The history has to carry the same raw name as the roster for the mark to reach this pupil's
  // chart; escaping belongs to the output, not to the comparison of names.
  HistoryLine m = mark("2027-01-03 10:00:00", "O<B>", 1, 1, 5);
  m.first_name = "A&\"'";
  m.title = "<script>x</script>";
  h.lines.push_back(m);
  // The text's title goes in as code page 850 and is expected back as UTF-8, so conversion and
  // escaping are both exercised on the same string.
  const std::string page =
      report_html("CM1", r, {{"Le <i>chat</i> & \"Léa\""_cp, {"Un. "}}}, h, "01/01/2027");
  EXPECT_EQ(page.find("<i>"), std::string::npos);
  EXPECT_EQ(page.find("<B>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("Le &lt;i&gt;chat&lt;/i&gt; &amp; &quot;Léa&quot;"), std::string::npos);
  EXPECT_NE(page.find("O&lt;B&gt; A&amp;&quot;&#39;"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;x&lt;/script&gt;"), std::string::npos)
      << "the title of a mark in a chart's tooltip";
}

TEST(ClassReportHtml, APupilIsFollowedThroughRenamesAndGaps) {
  History h;
  h.lines = {mark("2027-01-03 10:00:00", "DUBOIT", 1, 1, 4),
             event(HistoryEvent::rename, "2027-01-04 10:00:00", "DUBOIT", 1),
             mark("2027-01-05 10:00:00", "DUBOIS", 2, 1, 6),
             mark("2027-01-09 10:00:00", "DUBOIS", 5, 1, 9)};  // 3 and 4 are not here
  // A rename line keeps the old name in its usual fields and the new one in these two. They link
  // the mark made as DUBOIT to the pupil now called DUBOIS.
  h.lines[1].new_surname = "DUBOIS";
  h.lines[1].new_first_name = "Léa";
  // The lookup takes the current name. Counters 1 and 2 follow each other across the rename, while
  // 2 to 5 leaves 5 - 2 - 1 = 2 exercises unaccounted for, dated by the lines on either side.
  const PupilHistory p = pupil_history(h, "DUBOIS", "Léa");
  ASSERT_EQ(p.marks.size(), 3u);
  EXPECT_EQ(p.marks[0].mark, 4);
  EXPECT_EQ(p.marks[2].mark, 9);
  ASSERT_EQ(p.gaps.size(), 1u);
  EXPECT_EQ(p.gaps[0].missing, 2);
  EXPECT_EQ(p.gaps[0].from, "2027-01-05 10:00:00");
  EXPECT_EQ(p.gaps[0].to, "2027-01-09 10:00:00");
  EXPECT_TRUE(pupil_history(h, "DUBOIT", "Léa").marks.empty()) << "the old name is no one now";

  Roster r;
  r.count = 1;
  r.records[0] = {"DUBOIS", "Léa"_cp, 5, std::string(400, ' ')};
  set_mark(r.records[0], 1, 1, 9);
  const std::string page = report_html("CM1", r, {{"Un", {"Un. "}}}, h, "01/01/2027");
  // The page rewrites the history's year-first times as day/month/year and drops the seconds.
  EXPECT_NE(page.find("ordinateur) : 2 exercices entre le 05/01/2027 10:00 et le 09/01/2027 "
                      "10:00.</p>"),
            std::string::npos)
      << page;
  EXPECT_NE(page.find("Recopier (3 notes)"), std::string::npos);
  EXPECT_EQ(count_of(page, "<svg "), 1) << "one chart: the only activity with marks";
  // One circle a mark, the one made under the old name included, with a polyline joining them.
  EXPECT_EQ(count_of(page, "<circle "), 3);
  EXPECT_NE(page.find("<polyline "), std::string::npos);
}

TEST(ClassReportHtml, DeletionsAndResetsEndOrRestartAHistory) {
  const std::string a = "MARTIN";
  struct Case {
    const char* what;
    std::vector<HistoryLine> lines;
    std::size_t marks;
    std::size_t gaps;
  };
  // A gap needs an earlier line to compare with and a counter that jumps by more than one. So 40
  // as a first line says nothing of the 39 before it, 999 after 999 is no jump, and 1 after 7 is a
  // restart. A removal or class reset drops the earlier marks, leaving one; a marks reset keeps
  // them, leaving two.
  const Case cases[] = {
      {"a deleted pupil's marks are not a new one's of the same name",
       {mark("2027-01-03 10:00:00", a, 7, 1, 4),
        event(HistoryEvent::removal, "2027-01-04 10:00:00", a, 7),
        mark("2027-01-05 10:00:00", a, 1, 1, 6)},
       1,
       0},
      {"after a reset of the class, nobody's past remains",
       {mark("2027-01-03 10:00:00", a, 7, 1, 4), event(HistoryEvent::class_reset, "2027-01-04"),
        mark("2027-01-05 10:00:00", a, 1, 1, 6)},
       1,
       0},
      {"after a reset of the marks the counter starts again without a gap",
       {mark("2027-01-03 10:00:00", a, 7, 1, 4),
        event(HistoryEvent::marks_reset, "2027-01-04 10:00:00"),
        mark("2027-01-05 10:00:00", a, 1, 1, 6)},
       2,
       0},
      {"a counter held at 999 is no gap",
       {mark("2027-01-03 10:00:00", a, 999, 1, 4), mark("2027-01-05 10:00:00", a, 999, 1, 6)},
       2,
       0},
      {"a first line with a high counter is no gap",
       {mark("2027-01-03 10:00:00", a, 40, 1, 4), mark("2027-01-05 10:00:00", a, 41, 2, 6)},
       2,
       0},
  };
  for (const Case& c : cases) {
    History h;
    h.lines = c.lines;
    const PupilHistory p = pupil_history(h, a, "Léa");
    EXPECT_EQ(p.marks.size(), c.marks) << c.what;
    EXPECT_EQ(p.gaps.size(), c.gaps) << c.what;
  }
}

TEST(ClassReportHtml, TheHistorysStateIsSaidOnThePage) {
  Roster r;
  r.count = 1;
  r.records[0] = {"MARTIN", "Léa"_cp, 0, std::string(400, ' ')};
  History damaged;
  // The count of lines set aside is given directly, without any damaged text to parse; two of them
  // call for the plural sentence.
  damaged.skipped = 2;
  EXPECT_NE(report_html("CM1", r, {{"Un", {"Un. "}}}, damaged, "x")
                .find("2 lignes de l'historique, endommagées ou coupées, ont été laissées de côté"),
            std::string::npos);
  History newer;
  newer.other_version = true;
  // This mark is valid and belongs to the pupil, yet a history flagged as another version must not
  // be drawn: the page shows no chart and says there is no mark so far.
  newer.lines.push_back(mark("2027-01-03 10:00:00", "MARTIN", 1, 1, 4));
  const std::string page = report_html("CM1", r, {{"Un", {"Un. "}}}, newer, "x");
  EXPECT_NE(page.find("version plus récente"), std::string::npos);
  EXPECT_EQ(page.find("<svg "), std::string::npos);
  EXPECT_NE(page.find("Pas encore de note dans l'historique."), std::string::npos);
  EXPECT_NE(
      report_html("CM1", Roster{}, {{"Un", {"Un. "}}}, {}, "x").find("Aucun élève dans la classe."),
      std::string::npos);
}

// The command writes the page from the class's files, its history included.
TEST(ClassReportHtml, TheCommandWritesThePageWithTheHistory) {
  test::TempDir dir;
  // The folder has to exist before the class's files are written into it.
  fs::create_directories(dir.path / "classes");
  Roster r;
  r.count = 1;
  r.records[0] = {"MARTIN", "Léa"_cp, 2, std::string(400, ' ')};
  set_mark(r.records[0], 1, 1, 9);
  files::write_file_atomic(dir.path / "classes/CM1.LVE", encode_roster(r));
  files::write_file_atomic(dir.path / "classes/CM1.TXT", format_class_texts({{"Un", {"Un."}}}));
  // The trailing "cut" stands for a last line whose writing was interrupted. It must be counted as
  // one line left out, in the singular sentence, without losing the two whole lines before it.
  files::write_file_atomic(
      dir.path / "classes/CM1.HIS",
      history_header() + format_history_line(mark("2027-01-03 10:00:00", "MARTIN", 1, 1, 4)) +
          format_history_line(mark("2027-01-04 10:00:00", "MARTIN", 2, 1, 9)) + "cut");
  // The command looks for the classes folder under the current directory, hence the cd; it also
  // accepts the class name in lower case for files named CM1.
  const std::string cmd = "cd " + dir.path.string() + " && " + LV_BIN_DIR +
                          "/lv_report cm1 --html page.html >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const std::string page = files::read_file(dir.path / "page.html");
  EXPECT_NE(page.find("Recopier (2 notes)"), std::string::npos);
  EXPECT_NE(page.find("1 ligne de l'historique, endommagée ou coupée, a été laissée de côté"),
            std::string::npos);
  // Without a history the page still has its grids.
  fs::remove(dir.path / "classes/CM1.HIS");
  // The second run replaces page.html. The 9 looked for next comes from the roster, so it must
  // appear even with no history file.
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_NE(files::read_file(dir.path / "page.html").find("<td class=\"A\">A <small>9</small>"),
            std::string::npos);
}

}  // namespace
}  // namespace lv
