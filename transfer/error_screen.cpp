// The transfer program's error screen: a write-protected disk or an absent
// device restarts the program after a message; the other disk errors let the
// user correct the cause on row 23 and run the failing step again.
#include "common/error_screen.h"

#include <array>
#include <string>

#include "common/toolkit.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "transfer/program.h"

namespace lv::transfer {
namespace {

struct CorrectableError {
  int code;
  const char* message;  // UTF-8, shown on row 23
};

// The widest message that leaves room on row 23 for the short prompt.
constexpr std::size_t kShortPromptMessage = 56;

constexpr std::array<CorrectableError, 5> kCorrectable = {{
    {err::kDiskNotReady, "Disque non prêt."},
    {err::kFileNotFound, "Problème sur le disque. "},
    {err::kDeviceIo, "Problème sur le disque. "},
    {err::kDiskMedia, "Problème sur le disque. "},
    {err::kDiskFull, "Disque plein. "},
}};

// Error numbers from here on are the suite's own, not BASIC's.
constexpr int kSuiteErrors = 100;

// The message on row 23 (and `advice` above it on row 22), then a key
// (keyboard only): Escape ends the program.
void correction_prompt(Ui& ui, const std::string& message, const std::string& advice = {}) {
  Console& con = ui.con;
  con.view_print_reset();
  con.color(ui.pal.light_red, ui.pal.black);
  con.beep();
  if (!advice.empty()) centred_message(ui, 22, ui.pal.light_red, advice);
  blank_row23(ui, -1, -1);
  con.locate(23, 2);
  std::string prompt = "  Corrigez puis tapez " + enter_symbol() + "    " + "[Echap] = Fin";
  // A longer message keeps the row: the prompt is cut to its keys.
  if (message.size() + prompt.size() > 78) prompt = "  " + enter_symbol() + "  [Echap] = Fin";
  con.print(message + prompt);
  con.color(ui.pal.white);
  const Key k = key_wait(ui);
  if (!k.extended && k.code == keys::kEscape) {
    con.color(-1, ui.pal.black);
    con.cls();
    throw TransferEnds{};
  }
  if (!advice.empty()) blank_rows(ui, 22, 22, 1, 80);
  blank_row23(ui, -1, -1);
  con.locate(23, 1);
}

[[noreturn]] void restart_after(Ui& ui, const std::string& line12, const std::string& line14) {
  title_frame(ui, "TRANSFERT");
  ui.con.beep();
  centred_message(ui, 12, ui.pal.light_red, line12);
  if (!line14.empty()) centred_message(ui, 14, ui.pal.light_red, line14);
  enter_prompt(ui, ui.pal.black, PromptEscape::ends_prompt);
  restart(ui);
}

[[noreturn]] void system_error(Ui& ui, int code) {
  Console& con = ui.con;
  con.view_print_reset();
  con.color(ui.pal.white, ui.pal.black);
  con.cls();
  con.locate(11, 1);
  con.print_line("Erreur système n°"_cp + std::to_string(code));
  con.newline();
  con.print_line("Essayez de relancer le programme.");
  // The program ends once the message has been read.
  key_wait(ui);
  con.cls();
  throw TransferEnds{};
}

}  // namespace

void restart(Ui& ui) {
  ui.con.color(-1, ui.pal.black);
  ui.con.cls();
  start_program(ui.pf, programs::kTransfer);
}

void transfer_error(Ui& ui, int code, const std::string& file) {
  // The class folder or the data directory, not the floppy: the file and what to do.
  if (code == err::kAccessRefused) {
    correction_prompt(
        ui, refused_file_line(ui.pf, error_message(code) + " : ", file, kShortPromptMessage) + ".",
        access_refused_advice());
    return;
  }
  if (code == err::kDeviceUnavailable) restart_after(ui, "Périphérique absent."_cp, "");
  if (code == err::kPermissionDenied)
    restart_after(ui, "Vous devez déprotéger la disquette"_cp, "pour continuer le transfert.");
  for (const CorrectableError& e : kCorrectable) {
    if (e.code == code) {
      correction_prompt(ui, cp850::from_utf8(e.message));
      return;
    }
  }
  // The suite's own errors, numbered past BASIC's (a class another computer
  // holds locked), can be waited out: their message, and the step again.
  const std::string message = error_message(code);
  if (code >= kSuiteErrors && !message.empty()) {
    correction_prompt(ui, message);
    return;
  }
  system_error(ui, code);
}

void disk_step(Ui& ui, const std::function<void()>& step) {
  for (;;) {
    try {
      step();
      return;
    } catch (const RunError& e) {
      transfer_error(ui, e.code, e.path);
    }
  }
}

}  // namespace lv::transfer
