// lv_report: the class report, run in the data directory.
//   lv_report CLASS              every pupil's marks, averages and texts read, as a table
//   lv_report CLASS --csv FILE   the same table, and FILE written as CSV for a spreadsheet
#include <filesystem>
#include <iostream>
#include <string>

#include "common/class_text.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "suite/class_report.h"
#include "suite/terminal_text.h"
#include "suite/unforeseen_end.h"

namespace {

namespace fs = std::filesystem;

// Messages go to the terminal in its own character set.
const bool kUtf8Terminal = lv::utf8_locale();

void say(std::ostream& out, const std::string& utf8) {
  out << lv::for_terminal(utf8, kUtf8Terminal) << std::flush;
}

int usage() {
  say(std::cerr, "usage : lv_report CLASSE [--csv FICHIER]\n");
  return 2;
}

// classes/<class><ext> whatever its case.
fs::path class_file(const std::string& class_name, const char* ext) {
  return lv::files::find_dos(fs::current_path() / "classes", class_name + ext);
}

// Why a file could not be read or written, in the teacher's words.
std::string reason(const lv::RunError& e) {
  switch (e.code) {
    case lv::err::kFileNotFound:
    case lv::err::kPathNotFound:
      return "fichier ou dossier introuvable";
    case lv::err::kPermissionDenied:
    case lv::err::kAccessRefused:
    case lv::err::kPathAccess:
      return "accès refusé";
    case lv::err::kDiskFull:
      return "disque plein";
    case lv::err::kInputPastEnd:
      return "fichier endommagé";
    case lv::err::kClassInUse:
      return "classe occupée par un autre ordinateur, réessayez";
    case lv::err::kDeviceIo:
      return "erreur de lecture ou d'écriture";
    default:
      return "erreur n° " + std::to_string(e.code);
  }
}

}  // namespace

constexpr char kCommandName[] = "lv_report";

int main(int argc, char** argv) {
  std::set_terminate(lv::end_on_unforeseen_exception<kCommandName>);
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--csv")) return usage();
  const std::string class_name = lv::files::ascii_upper(argv[1]);
  if (class_name.find('.') != std::string::npos || !lv::files::is_dos_name(class_name + ".LVE")) {
    say(std::cerr, "lv_report : " + std::string(argv[1]) +
                       " n'est pas un nom de classe (1 à 8 lettres ou chiffres)\n");
    return 2;
  }
  const fs::path roster_file = class_file(class_name, ".LVE");
  std::error_code ec;
  if (!fs::exists(roster_file, ec)) {
    say(std::cerr, "lv_report : classe " + class_name + " introuvable dans classes/\n");
    return 1;
  }
  std::string reading = roster_file.filename().string();
  try {
    // A deletion of a text cut short by a crash is completed first, as the
    // programs do, so that no text is shown with the next one's marks.
    if (fs::exists(roster_file.string() + ".jnl", ec)) {
      lv::files::Lock lock(roster_file);
      lv::finish_text_move_locked(roster_file);
    }
    const fs::path aside = lv::damaged_journal_of(roster_file);
    if (fs::exists(aside, ec))
      say(std::cerr,
          "lv_report : journal de suppression abîmé mis de côté, rien n'y a été repris : "
          "classes/" +
              aside.filename().string() + "\n");
    const std::string roster_bytes = lv::files::read_file(roster_file);
    if (lv::roster_state(roster_bytes) != lv::RosterState::current) {
      say(std::cerr, "lv_report : la liste des élèves de " + class_name +
                         " est endommagée ou dans l'ancien format ; ouvrez d'abord la classe dans "
                         "« Lecture : travail des élèves »\n");
      return 1;
    }
    const lv::Roster roster = lv::decode_roster(roster_bytes);
    reading = class_name + ".TXT";
    const std::vector<lv::ClassText> texts = lv::parse_class_texts(
        lv::files::read_file(class_file(class_name, ".TXT")), lv::ParagraphForm::trimmed);
    say(std::cout, lv::report_table(class_name, roster, texts));
    if (argc == 4) {
      reading.clear();
      lv::files::write_file_atomic(argv[3], lv::report_csv(roster, texts));
      say(std::cout, "\nFichier CSV écrit : " + std::string(argv[3]) + "\n");
    }
  } catch (const lv::RunError& e) {
    say(std::cerr,
        reading.empty()
            ? "lv_report : impossible d'écrire " + std::string(argv[3]) + " (" + reason(e) + ")\n"
            : "lv_report : impossible de lire classes/" + reading + " (" + reason(e) + ")\n");
    return 1;
  }
  return 0;
}
