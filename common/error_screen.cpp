// The error screen: one handler per program catches every run-time error, names
// the problem in French and lets the user fix it and restart, or leave.
#include "common/error_screen.h"

#include <algorithm>
#include <array>
#include <exception>
#include <filesystem>
#include <new>
#include <string>

#include "common/toolkit.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/scripted_backend.h"

namespace lv {
namespace {

struct KnownError {
  int code;
  const char* message;  // UTF-8
};

constexpr std::array<KnownError, 16> kKnownErrors = {{
    {err::kDiskNotReady, "Disque non prêt"},
    {err::kPermissionDenied, "Disquette protégée"},
    {err::kFileNotFound, "Problème sur le disque"},
    {err::kDeviceIo, "Problème sur le disque"},
    {err::kDiskMedia, "Problème sur le disque"},
    {err::kDiskFull, "Disque plein"},
    {err::kDeviceFault, "Imprimante non prête"},
    {26, "Imprimante non prête"},  // no printer
    {err::kDeviceUnavailable, "Imprimante non prête"},
    {err::kOutOfPaper, "Imprimante sans papier"},
    // A mark about to be stored for a pupil whose record now holds someone else.
    {err::kBadRecordNumber, "Élève introuvable dans la classe"},
    // A mark about to be stored for a text that the teacher changed meanwhile.
    {err::kTextChanged, "Le texte a été modifié pendant l'exercice"},
    {err::kClassInUse, "Classe occupée par un autre ordinateur, réessayez"},
    {err::kSettingsUnreadable, "Fichier livralo.ini illisible ou abîmé"},
    {err::kAccessRefused, "Accès refusé"},
    {0, nullptr},
}};

// The widest line of the error box (70 columns, its frame and a blank each side).
constexpr std::size_t kBoxLine = 66;

// Blue screen, red box, "ATTENTION".
void draw_frame(Ui& ui) {
  Console& con = ui.con;
  con.view_print_reset();
  con.color(-1, ui.pal.blue);
  con.cls();
  con.beep();
  shadow_box(ui, 8, 5, 70, 9, ui.pal.red);
  con.color(-1, ui.pal.red);
  centred_message(ui, 10, ui.pal.grey, "ATTENTION");
}

// The exercise program reads the keyboard only; the pupil program takes a
// click as Enter.
bool escape_typed(Ui& ui) {
  if (ui.style.error_screen_takes_clicks) return key_or_click_wait(ui) == keys::kEscape;
  const Key k = key_wait(ui);
  return !k.extended && k.code == keys::kEscape;
}

void end_on_black(Ui& ui) {
  ui.con.color(-1, ui.pal.black);
  ui.con.cls();
}

}  // namespace

std::string error_message(int code) {
  for (const KnownError& e : kKnownErrors)
    if (e.message != nullptr && e.code == code) return cp850::from_utf8(e.message);
  return {};
}

std::string refused_file_line(const Platform& pf, const std::string& prefix,
                              const std::string& file, std::size_t width) {
  const std::filesystem::path path(file);
  const std::filesystem::path relative = path.lexically_relative(pf.data_dir);
  const bool inside = !relative.empty() && *relative.begin() != "..";
  const std::string name = cp850::from_utf8(inside ? relative.string() : path.string());
  if (prefix.size() + name.size() <= width) return prefix + name;
  const std::string cut = "...";
  const std::size_t room =
      width > prefix.size() + cut.size() ? width - prefix.size() - cut.size() : 0;
  return prefix + cut + name.substr(name.size() - std::min(room, name.size()));
}

std::string access_refused_advice() {
  return "Dossier de groupe et chmod g+w nécessaires (voir le guide)"_cp;
}

void error_screen(Ui& ui, int code, const std::string& file) {
  draw_frame(ui);
  std::string message = error_message(code);
  if (code == err::kAccessRefused) {
    message = refused_file_line(ui.pf, message + " : ", file, kBoxLine);
    centred_message(ui, 13, ui.pal.white, access_refused_advice());
  }
  if (message.empty()) {
    centred_message(ui, 12, ui.pal.white, "Erreur système n°"_cp + std::to_string(code));
    centred_message(ui, 14, ui.pal.white, "Essayez de relancez le programme.");
    key_wait(ui);
    end_on_black(ui);
    return;
  }
  centred_message(ui, 12, ui.pal.white, message);
  centred_message(ui, 14, ui.pal.white,
                  "Corrigez puis tapez  " + enter_symbol() + "        [Echap] = Fin");
  if (escape_typed(ui)) {
    end_on_black(ui);
    return;
  }
  ui.con.color(-1, ui.pal.blue);
  ui.con.cls();
  // A changed text is chosen again in the pupil program: its number may now
  // name another text, or none.
  const bool choose_again = code == err::kTextChanged && ui.style.changed_text_chosen_again;
  start_program(ui.pf, choose_again ? programs::kPupils : ui.self_program);
}

bool retry_screen(Ui& ui, int code) {
  draw_frame(ui);
  centred_message(ui, 12, ui.pal.white, error_message(code));
  centred_message(ui, 14, ui.pal.white,
                  "Pour réessayer tapez  "_cp + enter_symbol() + "        [Echap] = Menu");
  return !escape_typed(ui);
}

void with_error_screen(Ui& ui, const std::function<void()>& body) {
  int code = 0;
  std::string file;
  try {
    body();
    return;
  } catch (const RunError& e) {
    code = e.code;
    file = e.path;
  } catch (const ScriptExhausted&) {
    throw;  // a test's script has ended: no fault of the program
  } catch (const std::bad_alloc&) {
    code = err::kOutOfMemory;
  } catch (const std::exception&) {
    // A fault of the program itself: it ends on the screen, never off it.
    code = err::kInternalError;
  }
  // The restart itself can fail (a program missing from the executables'
  // directory): the screen then names that error, again after a key each time,
  // without nesting handlers.
  for (;;) {
    try {
      error_screen(ui, code, file);
      return;
    } catch (const RunError& e) {
      code = e.code;
      file = e.path;
    }
  }
}

}  // namespace lv
