// The transfer program's parts: the class lists and the class chooser, the
// copies between classes/ and drive A:, and the program's own error screen.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "common/name_grid.h"
#include "common/ui.h"
#include "platform/drive.h"

namespace lv::transfer {

// One run of the program.
struct TransferProgram {
  Ui& ui;
  std::string directory_path;  // CP850, the data directory without a trailing slash
};

// The program's screens: lists give Escape back to it, and Escape at an
// Enter-key prompt leaves for the launcher.
inline ScreenStyle screen_style() {
  return {.list_escape = ListEscape::returns_zero,
          .escape_at_prompt_to_launcher = true,
          .changed_text_chosen_again = false};
}

// The monochrome set, used when the hand-off file's colour flag is not 1.
Palette monochrome_palette();
// The program's four-arrow legend: up, down, right and left arrows, each but
// the last followed by a blank, then " puis " and the Enter symbol.
const std::string& transfer_four_arrow_legend();

// --- Class lists ---

// The classes among a directory's file names: roster files (extension LVE,
// any case) whose name is a plain DOS name, in capitals, each once, in
// ascending order of their codes, at most 39.
std::vector<std::string> class_names(const std::vector<std::string>& file_names);
// The classes of classes/ (none when the directory is missing).
std::vector<std::string> disk_classes(Platform& pf);
// The classes on drive A:.
std::vector<std::string> floppy_classes(const drive::Drive& d);

// Where the chooser puts n names of width w (pure): one column of n rows, or
// two or three columns as even as they go.
struct ClassGrid : NameGrid {
  int box_width = 0;  // the shadow box's width argument
};
ClassGrid class_grid(int n, int width);
// The chooser: the chosen index from 1, 0 for Escape.
int choose_class(Ui& ui, const std::vector<std::string>& names);

// --- Copies ---

// Imports class `name` from drive A: into classes/, asking first what to copy
// when the class is already in `disk`. Returns after a transfer whose
// completion box the driver shows; the other ends restart or leave.
void import_class(TransferProgram& t, const std::string& name,
                  const std::vector<std::string>& disk);
// Exports class `name` from classes/ to drive A:.
void export_class(TransferProgram& t, const std::string& name);
// "Transfert effectué." and the Enter-key prompt.
void completion_box(Ui& ui);
// "Transfert annulé", the Enter-key prompt, then the launcher.
[[noreturn]] void cancelled_transfer(Ui& ui);

// --- Error screen ---

// Thrown when the user leaves from the error screen: the program ends.
struct TransferEnds {};

// The program's error screen for `code`. Returns when the failing step is to
// run again (after the correction prompt); otherwise restarts the program,
// starts the launcher, or ends the program (TransferEnds).
// An access refused on the class folder names `file`.
void transfer_error(Ui& ui, int code, const std::string& file = {});
// Runs a step that reads or writes a disk; a disk error shows the error
// screen, whose correction prompt runs the step again.
void disk_step(Ui& ui, const std::function<void()>& step);
// Restarts the program from the top.
[[noreturn]] void restart(Ui& ui);

}  // namespace lv::transfer
