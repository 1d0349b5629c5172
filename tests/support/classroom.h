// Classrooms and recorders shared by the tests of the activities and screens.
#pragma once
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/roster.h"
#include "exercise/state.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "platform/scripted_backend.h"
#include "tests/support/rig.h"

namespace lv::test {

// A class CM1 of one pupil (MARTIN Léa, record 1) and one text "Le jardin" of
// the given CP850 paragraphs, handed over as after an activity (entry flag 2:
// no advice box).
void write_one_pupil_class(Rig& rig, const std::vector<std::string>& paragraphs);
// The same class in any data directory.
void write_one_pupil_class(const std::filesystem::path& data_dir,
                           const std::vector<std::string>& paragraphs);
// The same with paragraphs written in UTF-8.
void write_one_pupil_class_utf8(Rig& rig, const std::vector<std::string>& paragraphs);
// That pupil's record as the file now holds it.
PupilRecord first_pupil(const Rig& rig);

// Another process that holds the class's lock, as a computer frozen while it
// records would: until it is dropped, or for `hold_s` seconds.
// Given `slot` (a Platform's table), the file layer's waits run on a clock of
// the holder's own that moves only when they pause, so that the test waits no
// real seconds; the holder lets the lock go once that clock has run `hold_s`
// seconds (never, for 0).
struct LockHolder {
  explicit LockHolder(const std::filesystem::path& roster, unsigned hold_s = 0);
  LockHolder(const std::filesystem::path& roster, unsigned hold_s, files::System& slot);
  ~LockHolder();
  LockHolder(const LockHolder&) = delete;
  LockHolder& operator=(const LockHolder&) = delete;
  void release();  // ends the holding process, which lets the lock go
  pid_t pid = -1;
  std::chrono::milliseconds waited{0};  // on the holder's clock
  std::optional<files::ScopedSystem> clock;
};

// A scripted backend that keeps every distinct row 23 the program showed, so a
// message that a wait later clears can still be seen.
struct Row23Recorder : ScriptedBackend {
  std::vector<std::string> seen;
  void present(const Screen& s) override;
  bool showed(std::string_view text) const;
};

// A scripted backend that keeps every distinct screen the program showed.
struct ScreenRecorder : ScriptedBackend {
  std::vector<std::string> screens;  // UTF-8, 25 rows each
  void present(const Screen& s) override;
  // Index of the first (last) screen showing the text, or -1.
  int first(std::string_view text) const;
  int last(std::string_view text) const;
  bool showed(std::string_view text) const { return first(text) >= 0; }
};

// What an activity runs on in a test: a console over the given scripted
// backend, a temporary data directory and an exercise state.
template <class Backend = ScriptedBackend>
struct ExerciseDesk {
  Backend sb;
  Console con{sb};
  TempDir dir;
  Platform pf{con, dir.path, dir.path / "floppy", {}, {}, 4242};
  Random rnd{4242};
  Ui ui{pf, con, rnd};
  exercise::ExerciseState st{ui};

  // Row r of the screen as UTF-8, n cells of it from column c, and a cell's colours.
  std::string row(int r) const { return screen_row_utf8(con.screen(), r); }
  std::string text_at(int r, int c, std::size_t n) const {
    std::string bytes;
    for (std::size_t i = 0; i < n; ++i)
      bytes += static_cast<char>(con.char_at(r, c + static_cast<int>(i)));
    return cp850::to_utf8(bytes);
  }
  int fg_at(int r, int c) const { return con.attr_at(r, c) & 15; }
  int bg_at(int r, int c) const { return (con.attr_at(r, c) >> 4) & 7; }
};

}  // namespace lv::test
