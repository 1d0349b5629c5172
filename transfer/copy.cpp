// The copies of a class's text file and roster file between classes/ and
// drive A:. The program copies the files itself: each one is read whole and
// replaces its destination atomically. The two files of a class change
// together: into classes/, under the class's lock (which mark recording and
// the text editor share) and with the journal that the next holder of the lock
// completes; onto the stick, both written whole before either takes its name.
// Copies into classes/ keep the spelling of the files found there.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "common/roster.h"
#include "common/text_library.h"
#include "common/toolkit.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "transfer/program.h"

namespace lv::transfer {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kFileLimit = 1 << 20;
constexpr std::size_t kBoxInside = 70;  // the existing-class box's width

// What to copy of a class.
struct Copied {
  bool texts = true;
  bool pupils = true;
};

fs::path classes_dir(Platform& pf) {
  return pf.data_dir / "classes";
}

// A class whose text file is missing on the source, or whose roster there is
// damaged, is not copied at all: row 23 says why; then the program starts again.
[[noreturn]] void nothing_copied_notice(Ui& ui, const std::string& why) {
  Console& con = ui.con;
  con.beep();
  blank_row23(ui, ui.pal.light_red, ui.pal.black);
  con.locate(23, 2);
  con.print(why + " : rien n'a été copié."_cp + "  ");
  con.color(ui.pal.grey);
  con.print(enter_symbol());
  con.color(ui.pal.white);
  if (key_or_click_wait(ui) == keys::kEscape) start_program(ui.pf, programs::kLauncher);
  restart(ui);
}

std::string missing_file(const std::string& name) {
  return "Il manque le fichier " + name + ".TXT";
}

// What an import brings from drive A:.
struct Incoming {
  std::string roster, texts;
};

// Reads what is to be copied from drive A:. With nothing read, the reason when
// the text file that should go with the roster is not on the drive, or when
// the roster there is damaged (it would replace the class's pupils and marks);
// empty otherwise.
std::string read_from_drive(Platform& pf, const std::string& name, Copied what, Incoming& in) {
  drive::Drive d(pf.drive_a, pf.sys);
  const drive::Drive::Lock lock(d);  // the pair as one writer left it
  const std::optional<std::string> roster_on_drive = d.find(name + ".LVE");
  const std::optional<std::string> texts_on_drive = d.find(name + ".TXT");
  if (what.texts && !texts_on_drive) return missing_file(name);
  if (what.pupils && !roster_on_drive)
    throw RunError(err::kFileNotFound, "no " + name + ".LVE on " + pf.drive_a.string());
  in.texts = what.texts ? d.read(*texts_on_drive, kFileLimit) : std::string();
  in.roster = what.pupils ? d.read(*roster_on_drive, kFileLimit) : std::string();
  if (what.pupils && !is_sound_roster(in.roster))
    return "Le fichier " + name + ".LVE de la disquette est abîmé"_cp;
  return {};
}

// The number of texts of a text file, or nothing when it cannot be read as one.
std::optional<int> text_count(const std::string& texts) {
  try {
    return static_cast<int>(parse_class_texts(texts, ParagraphForm::as_read).size());
  } catch (const RunError& e) {
    if (e.code != err::kInputPastEnd) throw;
    return std::nullopt;
  }
}

// Whether a pupil of the roster has a mark or a read marker on a text past
// the last of `texts`: the two files were not written together.
bool marks_past_texts(const std::string& roster, const std::string& texts) {
  const std::optional<int> n = text_count(texts);
  const RosterState state = roster_state(roster);
  if (!n || state == RosterState::damaged) return false;
  const Roster r =
      state == RosterState::current ? decode_roster(roster) : upgrade_previous_layout(roster);
  for (int i = 0; i < r.count; ++i) {
    const PupilRecord& p = r.records[std::size_t(i)];
    for (int t = *n + 1; t <= kMarkBlocks; ++t) {
      if (text_read(p, t)) return true;
      for (int k = 1; k <= kScoredActivities; ++k)
        if (mark_value(mark_cell(p, t, k))) return true;
    }
  }
  return false;
}

// The file of classes/ as it is now, or nothing when it cannot be read.
std::optional<std::string> class_file_now(const files::System& sys, const fs::path& path) {
  try {
    return files::read_file(path, kFileLimit, sys);
  } catch (const RunError&) {
    return std::nullopt;
  }
}

// Whether the class would hold a roster and a text file that do not go
// together once the import is done: the stick's pair, or what is copied beside
// the file of classes/ that stays.
bool import_looks_mixed(Platform& pf, const std::string& name, Copied what, const Incoming& in) {
  const fs::path dir = classes_dir(pf);
  const auto roster = what.pupils ? std::optional(in.roster)
                                  : class_file_now(pf.sys, files::find_dos(dir, name + ".LVE"));
  const auto texts = what.texts ? std::optional(in.texts)
                                : class_file_now(pf.sys, files::find_dos(dir, name + ".TXT"));
  return roster && texts && marks_past_texts(*roster, *texts);
}

// The question on row 23; true to go on.
bool go_on_with_mixed_pair(Ui& ui) {
  Console& con = ui.con;
  con.beep();
  for (;;) {
    blank_row23(ui, ui.pal.white, ui.pal.black);
    con.locate(23, 4);
    con.print("Des notes portent sur des textes absents. Continuer ");
    const int answer = yes_no_prompt(ui);
    if (answer == 'O') return true;
    if (answer == 'N' || answer == keys::kEscape) return false;
  }
}

// Into classes/, under the class's lock: both files as a pair, or the one chosen.
void store_in_classes(Platform& pf, const std::string& name, Copied what, const Incoming& in) {
  const fs::path dir = classes_dir(pf);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec)
    throw RunError(files::data_error_from_errno(ec.value()), "cannot create " + dir.string(),
                   dir.string());
  const fs::path roster_path = files::find_dos(dir, name + ".LVE");
  const fs::path texts_path = files::find_dos(dir, name + ".TXT");
  files::Lock lock(roster_path, 5.0, pf.sys);
  finish_text_move_locked(roster_path, pf.sys);  // a deletion or a copy cut short comes first
  sweep_class_temporaries_locked(roster_path, texts_path, pf.sys);
  pf.write_unconfirmed = false;  // only this copy's own writes are told
  if (what.texts && what.pupils) {
    if (!replace_class_pair_locked(roster_path, texts_path, in.roster, in.texts, pf.sys))
      pf.write_unconfirmed = true;
    return;
  }
  const fs::path& path = what.texts ? texts_path : roster_path;
  files::replace_file(path, what.texts ? in.texts : in.roster, {}, {}, pf.sys);
  // The file has its name: a folder the disk did not flush is said, not an error.
  if (!files::try_sync_directory(path.parent_path(), pf.sys)) pf.write_unconfirmed = true;
}

// classes/ to drive A:. False, with nothing copied, when the class has no text file.
bool copy_to_drive(Platform& pf, const std::string& name) {
  const fs::path dir = classes_dir(pf);
  const fs::path roster_path = files::find_dos(dir, name + ".LVE");
  const fs::path texts_path = files::find_dos(dir, name + ".TXT");
  std::error_code ec;
  if (!fs::exists(texts_path, ec)) return false;
  std::string roster, texts;
  {
    // The pair as it stood at one moment: no mark is recorded while it is read.
    files::Lock lock(roster_path, 5.0, pf.sys);
    finish_text_move_locked(roster_path, pf.sys);
    roster = files::read_file(roster_path, kFileLimit, pf.sys);
    texts = files::read_file(texts_path, kFileLimit, pf.sys);
  }
  // A class that has never had a pupil may still have an empty roster, which
  // every program here reads as an empty class; another computer refuses an
  // empty file from a stick, so it travels as a roster of no pupils.
  if (roster.empty()) roster = encode_roster(Roster{});
  drive::Drive d(pf.drive_a, pf.sys);
  const drive::Drive::Lock lock(d);
  // Both files whole on the stick before either takes its name.
  d.write_atomic_together({{d.find(name + ".LVE").value_or(name + ".LVE"), roster},
                           {d.find(name + ".TXT").value_or(name + ".TXT"), texts}});
  return true;
}

// Reads and copies in disk steps (each retried after a correction); a
// missing text file or a damaged roster ends the transfer with its notice, and
// a pair that does not go together is copied only once the teacher agrees.
void import_files(TransferProgram& t, const std::string& name, Copied what) {
  Platform& pf = t.ui.pf;
  Incoming in;
  std::string refused;
  bool mixed = false;
  disk_step(t.ui, [&] {
    refused = read_from_drive(pf, name, what, in);
    mixed = refused.empty() && import_looks_mixed(pf, name, what, in);
  });
  if (!refused.empty()) nothing_copied_notice(t.ui, refused);
  if (mixed && !go_on_with_mixed_pair(t.ui)) cancelled_transfer(t.ui);
  disk_step(t.ui, [&] { store_in_classes(pf, name, what, in); });
}

// name + " existe déjà sur le disque " + the directory path, its start cut off
// when the line would not fit in the box.
std::string exists_line(const std::string& name, const std::string& path) {
  const std::string head = name + " existe déjà sur le disque "_cp;
  if (head.size() + path.size() <= kBoxInside) return head + path;
  const std::string cut = "...";
  const std::size_t room =
      kBoxInside > head.size() + cut.size() ? kBoxInside - head.size() - cut.size() : 0;
  return head + cut + path.substr(path.size() - std::min(room, path.size()));
}

// What to do with a class that is already on the hard disk.
int existing_class_choice(TransferProgram& t, const std::string& name) {
  Ui& ui = t.ui;
  ui.con.beep();
  shadow_box(ui, 7, 5, 70, 2, ui.pal.grey);
  ui.con.color(-1, ui.pal.grey);
  centred_message(ui, 8, ui.pal.black, exists_line(name, t.directory_path));
  ui.con.color(ui.pal.grey, ui.pal.black);
  ui.con.locate(23, 35);
  ui.con.print(vertical_arrow_legend());
  const std::vector<std::string> items = {"Transfert des textes", "Transfert des élèves"_cp,
                                          "Transfert élèves et textes"_cp, "Fin"};
  const int choice = choice_list(ui, 13, 27, items, ui.pal.red, ListFrame::boxed, 23, 35);
  title_frame(ui, "TRANSFERT");
  ui.con.locate(4, 1);
  return choice;
}

// The message on row 12 of a box, and a note on row 13 when there is one.
void colour_box(Ui& ui, int colour, int text_colour, const std::string& text,
                const std::string& note = {}) {
  title_frame(ui, "TRANSFERT");
  shadow_box(ui, 10, 20, 40, 4, colour);
  ui.con.color(-1, colour);
  centred_message(ui, 12, text_colour, text);
  if (!note.empty()) centred_message(ui, 13, ui.pal.red, note);
  enter_prompt(ui, ui.pal.black, PromptEscape::ends_prompt);
}

}  // namespace

void import_class(TransferProgram& t, const std::string& name,
                  const std::vector<std::string>& disk) {
  Ui& ui = t.ui;
  const bool exists = std::find(disk.begin(), disk.end(), name) != disk.end();
  if (exists) {
    const int choice = existing_class_choice(t, name);
    if (choice == 0 || choice == 4) cancelled_transfer(ui);
    if (choice == 1 || choice == 2) {
      import_files(t, name, Copied{choice == 1, choice == 2});
      completion_box(ui);
      restart(ui);
    }
  }
  title_frame(ui, "TRANSFERT");
  ui.con.locate(4, 1);
  import_files(t, name, Copied{});
}

void export_class(TransferProgram& t, const std::string& name) {
  bool copied = true;
  disk_step(t.ui, [&] { copied = copy_to_drive(t.ui.pf, name); });
  if (!copied) nothing_copied_notice(t.ui, missing_file(name));
}

void completion_box(Ui& ui) {
  // A copy whose folder the disk did not flush is made: said once, in the box.
  const bool unconfirmed = std::exchange(ui.pf.write_unconfirmed, false);
  colour_box(ui, ui.pal.grey, ui.pal.black, "Transfert effectué."_cp,
             unconfirmed ? "(écriture non confirmée par le disque)"_cp : std::string());
}

void cancelled_transfer(Ui& ui) {
  colour_box(ui, ui.pal.red, ui.pal.white, "Transfert annulé"_cp);
  start_program(ui.pf, programs::kLauncher);
}

}  // namespace lv::transfer
