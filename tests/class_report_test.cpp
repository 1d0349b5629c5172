// The teacher's class report: the demo class's CSV against its expected file,
// the table's layout, and the command's refusals.
#include "suite/class_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// Runs a command; its exit status.
int run(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What a command prints on its standard output and error.
std::string output_of(const std::string& command) {
  std::string out;
  FILE* p = ::popen((command + " 2>&1").c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  ::pclose(p);
  return out;
}

bool plain_ascii(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

struct DemoClass {
  test::TempDir dir;
  Roster roster;
  std::vector<ClassText> texts;
  DemoClass() {
    EXPECT_EQ(run(std::string(LV_BIN_DIR) + "/make_demo " + dir.path.string() + " >/dev/null"), 0);
    roster = decode_roster(files::read_file(dir.path / "classes/CM1.LVE"));
    texts =
        parse_class_texts(files::read_file(dir.path / "classes/CM1.TXT"), ParagraphForm::trimmed);
  }
};

TEST(ClassReport, TheDemoClassAsCsv) {
  DemoClass demo;
  const std::string csv = report_csv(demo.roster, demo.texts);
  const fs::path expected = fs::path(LV_SOURCE_DIR) / "tests/golden/demo_report.csv";
  if (std::getenv("LV_UPDATE_GOLDEN") != nullptr) std::ofstream(expected, std::ios::binary) << csv;
  EXPECT_EQ(csv, files::read_file(expected));
  // One row a pupil and text, after the header.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 4 * 3);
}

// The CSV fields of a row, split at ";" (no field of these rows is quoted).
std::vector<std::string> csv_fields(const std::string& row) {
  std::vector<std::string> out;
  std::size_t start = 0;
  for (std::size_t end; (end = row.find(';', start)) != std::string::npos; start = end + 1)
    out.push_back(row.substr(start, end - start));
  out.push_back(row.substr(start));
  return out;
}

// The last four columns: the pupil program's rounding (per text to the nearest,
// halves to even; overall cut to one decimal), then the exact means rounded to
// one decimal with halves up, as ROUND(AVERAGE(...);1) gives them.
TEST(ClassReport, TheCsvAddsTheExactMeansASpreadsheetAgreesWith) {
  const struct {
    std::vector<int> text1, text2;
    const char* text1_average;  // present column: nearest, halves to even
    const char* overall;        // present column: cut to one decimal
    const char* exact_text1;
    const char* exact_overall;
  } cases[] = {
      {{7, 8}, {}, "8", "7,5", "7,5", "7,5"},       {{6, 7}, {}, "6", "6,5", "6,5", "6,5"},
      {{7, 8, 8}, {}, "8", "7,6", "7,7", "7,7"},     // 7.667: cut, then rounded
      {{7, 7, 8, 7}, {}, "7", "7,2", "7,3", "7,3"},  // 7.25: halves up, in integers
      {{10, 9}, {0}, "10", "6,3", "9,5", "6,3"},     // 19 / 3 = 6.333
      {{0}, {}, "0", "0,0", "0,0", "0,0"},          {{}, {5}, "", "5,0", "", "5,0"},
  };
  for (const auto& c : cases) {
    Roster r;
    r.count = 1;
    r.records[0] = {"DURAND", "Théo"_cp, 3, std::string(400, ' ')};
    int k = 1;
    for (int m : c.text1) set_mark(r.records[0], 1, k++, m);
    k = 1;
    for (int m : c.text2) set_mark(r.records[0], 2, k++, m);
    const std::string csv = report_csv(r, {{"Un", {"Un. "}}, {"Deux", {"Deux. "}}});
    const std::string header = csv.substr(0, csv.find("\r\n"));
    EXPECT_TRUE(header.ends_with(
        ";Moyenne du texte;Moyenne générale;Moyenne exacte du texte;Moyenne générale exacte"));
    const std::string row1 =
        csv.substr(header.size() + 2, csv.find("\r\n", header.size() + 2) - header.size() - 2);
    const std::vector<std::string> f = csv_fields(row1);
    ASSERT_EQ(f.size(), 6u + 11u + 4u) << row1;
    EXPECT_EQ(f[17], c.text1_average) << row1;
    EXPECT_EQ(f[18], c.overall) << row1;
    EXPECT_EQ(f[19], c.exact_text1) << row1;
    EXPECT_EQ(f[20], c.exact_overall) << row1;
  }
}

TEST(ClassReport, TheTableShowsMarksAveragesAndTextsRead) {
  DemoClass demo;
  const std::string table = report_table("CM1", demo.roster, demo.texts);
  EXPECT_NE(table.find("Classe CM1 : 4 élèves, 3 textes"), std::string::npos) << table;
  EXPECT_NE(table.find("T2 = La sortie au parc"), std::string::npos);
  EXPECT_NE(table.find("MARTIN Léa : 4 exercices, moyenne générale 7,3"), std::string::npos)
      << table;
  // Recopier 7, Séparer 5, Trouver 10 on text 1: the average to the nearest, 7.
  EXPECT_NE(table.find("Moyenne       7\n"), std::string::npos) << table;
  EXPECT_NE(table.find("Lu            oui\n"), std::string::npos) << table;
}

TEST(ClassReport, TheCommandWritesTheCsvAndRefusesBadClasses) {
  DemoClass demo;
  const std::string report = std::string(LV_BIN_DIR) + "/lv_report";
  const std::string in_dir = "cd " + demo.dir.path.string() + " && ";
  EXPECT_EQ(run(in_dir + report + " cm1 --csv notes.csv >/dev/null"), 0);
  EXPECT_EQ(files::read_file(demo.dir.path / "notes.csv"), report_csv(demo.roster, demo.texts));
  EXPECT_EQ(run(in_dir + report + " ../etc >/dev/null 2>&1"), 2);
  EXPECT_EQ(run(in_dir + report + " CE2 >/dev/null 2>&1"), 1) << "no such class";
  EXPECT_EQ(run(in_dir + report + " >/dev/null 2>&1"), 2);
}

// A terminal without a UTF-8 locale (an SSH login with LANG=C) gets the table
// and the messages in plain letters, as the programs' screens are; the CSV file
// stays UTF-8. The messages are French, as the table is.
TEST(ClassReport, TheCommandSpeaksFrenchAndPlainLettersWithoutUtf8) {
  DemoClass demo;
  const std::string in_dir = "cd " + demo.dir.path.string() + " && env LC_ALL= LANG=";
  const std::string report = " " + std::string(LV_BIN_DIR) + "/lv_report";
  struct Case {
    const char* lang;
    const char* args;
    const char* shown;
  };
  for (const Case& c : {
           Case{"C.UTF-8", " cm1", "Classe CM1 : 4 élèves, 3 textes"},
           Case{"C", " cm1", "Classe CM1 : 4 eleves, 3 textes"},
           Case{"C", " cm1", "MARTIN Lea : 4 exercices, moyenne generale 7,3"},
           Case{"C", " cm1 --csv notes.csv", "Fichier CSV écrit : notes.csv"},
           Case{"C.UTF-8", " ce2", "lv_report : classe CE2 introuvable dans "},
           Case{"C", " ce2", "lv_report : classe CE2 introuvable dans "},
           Case{"C.UTF-8", " cm1 --csv nulle/part.csv", "impossible d'écrire nulle/part.csv"},
           Case{"C.UTF-8", " ../etc", "n'est pas un nom de classe"},
       }) {
    const std::string out = output_of(in_dir + c.lang + report + c.args);
    std::string shown = c.shown;
    if (std::string(c.lang) == "C") {
      shown = cp850::from_utf8(shown);
      for (char& ch : shown) ch = cp850::to_ascii(static_cast<uint8_t>(ch));
      EXPECT_TRUE(plain_ascii(out)) << c.args << "\n" << out;
    }
    EXPECT_NE(out.find(shown), std::string::npos) << c.lang << c.args << "\n" << out;
  }
  EXPECT_EQ(files::read_file(demo.dir.path / "notes.csv"), report_csv(demo.roster, demo.texts))
      << "the CSV is UTF-8 whatever the terminal";
}

// A deletion of text 2 cut short by a crash: the roster already without it,
// the text file still with it. The report completes the move first, so that no
// text is shown with the marks of the next one.
TEST(ClassReport, ADeletionCutShortIsCompletedBeforeTheReport) {
  DemoClass demo;
  const fs::path classes = demo.dir.path / "classes";
  std::vector<ClassText> rest = demo.texts;
  rest.erase(rest.begin() + 1);
  TextMove m;
  m.deleted = 2;
  m.has_roster = true;
  m.old_roster = files::read_file(classes / "CM1.LVE");
  m.new_roster = roster_without_text(m.old_roster, 2);
  m.old_texts = files::read_file(classes / "CM1.TXT");
  m.new_texts = format_class_texts(rest);
  files::write_file_atomic(classes / "CM1.LVE.jnl", encode_text_move(m));
  files::write_file_atomic(classes / "CM1.LVE", m.new_roster);

  const std::string out =
      output_of("cd " + demo.dir.path.string() + " && " + LV_BIN_DIR + "/lv_report cm1");
  EXPECT_EQ(out, report_table("CM1", decode_roster(m.new_roster),
                              parse_class_texts(m.new_texts, ParagraphForm::trimmed)));
  EXPECT_EQ(files::read_file(classes / "CM1.TXT"), m.new_texts);
  EXPECT_FALSE(fs::exists(classes / "CM1.LVE.jnl"));
}

}  // namespace
}  // namespace lv
