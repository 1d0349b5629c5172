// lv_report: the class report, run in the data directory.
//   lv_report CLASS              every pupil's marks, averages and texts read, as a table
//   lv_report CLASS --csv FILE   the same table, and FILE written as CSV for a spreadsheet
//   lv_report CLASS --html FILE  the same table, and FILE written as a page to look at and print
//   lv_report --help | --version
// The data directory is --data DIR, else $LIVRALO_DATA, else the current one.
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/history.h"
#include "common/roster.h"
#include "common/text_library.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "suite/class_report.h"
#include "suite/class_report_html.h"
#include "suite/command_line.h"
#include "suite/terminal_text.h"
#include "suite/unforeseen_end.h"

namespace {

namespace fs = std::filesystem;

using lv::say;

constexpr const char* kUsage =
    "Usage : lv_report [--data DOSSIER] CLASSE [--csv FICHIER] [--html FICHIER]\n"
    "        lv_report --help | --version\n"
    "Affiche le bilan d'une classe de Livralo : pour chaque élève, ses notes, ses\n"
    "moyennes et les textes lus.\n"
    "\n"
    "  --data DOSSIER  le dossier de données (sinon $LIVRALO_DATA, sinon le dossier\n"
    "                  courant) ; la classe est lue dans son dossier classes/\n"
    "  --csv FICHIER   écrit aussi le bilan dans FICHIER, pour un tableur\n"
    "  --html FICHIER  écrit aussi la classe d'un coup d'œil dans FICHIER, une page\n"
    "                  à regarder dans un navigateur et à imprimer\n"
    "  --help          cette aide\n"
    "  --version       la version\n";

// The options; a new one is a row here and a look at args.value() in main.
const std::vector<lv::Option> kOptions = {
    {"--help"}, {"-h"}, {"--version"}, {"--data", true}, {"--csv", true}, {"--html", true}};

int usage_error(const std::string& what) {
  say(std::cerr, "lv_report : " + what + "\nEssayez « lv_report --help ».\n");
  return 2;
}

// <data>/classes/<class><ext> whatever its case.
fs::path class_file(const fs::path& data, const std::string& class_name, const char* ext) {
  return lv::files::find_dos(data / "classes", class_name + ext);
}

// The class's history of marks; a missing one is empty, and one that cannot be
// read leaves the page without charts rather than without its grids.
lv::History read_history(const fs::path& roster_file) {
  const fs::path path = lv::history_path(roster_file);
  std::error_code ec;
  if (!fs::exists(path, ec)) return {};
  try {
    return lv::parse_history(lv::files::read_file(path, std::size_t(64) << 20));
  } catch (const lv::RunError& e) {
    say(std::cerr, "lv_report : historique " + path.filename().string() + " illisible (" +
                       lv::reason(e) + ") : la page n'aura pas de graphiques\n");
    return {};
  }
}

// Today as the page prints it, "01/01/2027".
std::string today() {
  const std::string now = lv::history_time_now();
  return now.substr(8, 2) + "/" + now.substr(5, 2) + "/" + now.substr(0, 4);
}

}  // namespace

constexpr char kCommandName[] = "lv_report";

int main(int argc, char** argv) {
  std::set_terminate(lv::end_on_unforeseen_exception<kCommandName>);
  const lv::Arguments args = lv::parse_arguments(argc, argv, kOptions);
  if (!args.error.empty()) return usage_error(args.error);
  if (const auto done = lv::help_or_version(args, "lv_report", kUsage, LV_VERSION)) return *done;
  if (args.operands.empty()) return usage_error("il manque le nom de la classe");
  if (args.operands.size() > 1) return usage_error("argument en trop « " + args.operands[1] + " »");
  const std::string given = args.operands[0];
  const std::optional<std::string> csv = args.value("--csv");
  const std::optional<std::string> html = args.value("--html");
  std::string writing;  // the file being written, for the message when it fails
  const std::string class_name = lv::files::ascii_upper(given);
  if (class_name.find('.') != std::string::npos || !lv::files::is_dos_name(class_name + ".LVE")) {
    say(std::cerr,
        "lv_report : " + given + " n'est pas un nom de classe (1 à 8 lettres ou chiffres)\n");
    return 2;
  }
  const fs::path data = lv::data_directory(args);
  std::error_code ec;
  if (!fs::is_directory(data, ec)) {
    say(std::cerr, "lv_report : " + data.string() + " n'est pas un dossier\n");
    return 1;
  }
  const fs::path roster_file = class_file(data, class_name, ".LVE");
  if (!fs::exists(roster_file, ec)) {
    say(std::cerr, "lv_report : classe " + class_name + " introuvable dans " +
                       (data / "classes").string() + "/\n");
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
        lv::files::read_file(class_file(data, class_name, ".TXT")), lv::ParagraphForm::trimmed);
    say(std::cout, lv::report_table(class_name, roster, texts));
    reading.clear();
    if (csv) {
      writing = *csv;
      lv::files::write_file_atomic(*csv, lv::report_csv(roster, texts));
      say(std::cout, "\nFichier CSV écrit : " + *csv + "\n");
    }
    if (html) {
      writing = *html;
      lv::files::write_file_atomic(*html, lv::report_html(class_name, roster, texts,
                                                          read_history(roster_file), today()));
      say(std::cout, "\nFichier HTML écrit : " + *html + "\n");
    }
  } catch (const lv::RunError& e) {
    say(std::cerr,
        reading.empty()
            ? "lv_report : impossible d'écrire " + writing + " (" + lv::reason(e) + ")\n"
            : "lv_report : impossible de lire classes/" + reading + " (" + lv::reason(e) + ")\n");
    return 1;
  }
  return 0;
}
