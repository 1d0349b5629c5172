// The teacher's class report: the demo class's CSV against its expected file,
// the table's layout, and the command's refusals.
#include "suite/class_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "common/class_text.h"
#include "common/roster.h"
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

}  // namespace
}  // namespace lv
