// lv_report: the class report, run in the data directory.
//   lv_report CLASS              every pupil's marks, averages and texts read, as a table
//   lv_report CLASS --csv FILE   the same table, and FILE written as CSV for a spreadsheet
#include <filesystem>
#include <iostream>
#include <string>

#include "common/class_text.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "suite/class_report.h"

namespace {

namespace fs = std::filesystem;

int usage() {
  std::cerr << "usage: lv_report CLASS [--csv FILE]\n";
  return 2;
}

// classes/<class><ext> whatever its case.
fs::path class_file(const std::string& class_name, const char* ext) {
  return lv::files::find_dos(fs::current_path() / "classes", class_name + ext);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--csv")) return usage();
  const std::string class_name = lv::files::ascii_upper(argv[1]);
  if (class_name.find('.') != std::string::npos || !lv::files::is_dos_name(class_name + ".LVE")) {
    std::cerr << "lv_report: " << argv[1] << " is not a class name (1 to 8 letters or digits)\n";
    return 2;
  }
  try {
    const std::string roster_bytes = lv::files::read_file(class_file(class_name, ".LVE"));
    if (lv::roster_state(roster_bytes) != lv::RosterState::current) {
      std::cerr << "lv_report: the roster of " << class_name
                << " is damaged or in the old layout; open the class in the pupil program first\n";
      return 1;
    }
    const lv::Roster roster = lv::decode_roster(roster_bytes);
    const std::vector<lv::ClassText> texts = lv::parse_class_texts(
        lv::files::read_file(class_file(class_name, ".TXT")), lv::ParagraphForm::trimmed);
    std::cout << lv::report_table(class_name, roster, texts);
    if (argc == 4) {
      lv::files::write_file_atomic(argv[3], lv::report_csv(roster, texts));
      std::cout << "\nCSV written to " << argv[3] << "\n";
    }
  } catch (const lv::RunError& e) {
    std::cerr << "lv_report: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
