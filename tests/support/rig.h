// A scripted console with a temporary data directory, for tests.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "common/ui.h"
#include "platform/console.h"
#include "platform/errors.h"
#include "platform/program.h"
#include "platform/random.h"
#include "platform/scripted_backend.h"

namespace lv::test {

// A fresh temporary directory, removed at the end of the test.
struct TempDir {
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::filesystem::path path;
};

struct Rig {
  Rig();
  ScriptedBackend sb;
  Console con{sb};
  TempDir dir;
  Platform pf{con, dir.path, dir.path / "floppy", {}, {}, 4242};
  Random rnd{4242};
  Ui ui{pf, con, rnd};

  // Row r of the screen as UTF-8 (80 characters), and the whole screen.
  std::string row(int r) const;
  std::string screen() const;
  // Text from (row, col) of the given length, UTF-8.
  std::string text_at(int r, int c, int length) const;
  int fg_at(int r, int c) const { return con.attr_at(r, c) & 15; }
  int bg_at(int r, int c) const { return (con.attr_at(r, c) >> 4) & 7; }
  // Column of the first occurrence of `utf8` on row r, or 0.
  int find_on_row(int r, std::string_view utf8) const;

  // Files of the data directory: path relative to it, CP850 bytes.
  void write(const std::string& rel, std::string_view bytes) const;
  std::string read(const std::string& rel) const;
};

// The BASIC error number a call raises, or 0 when it raises none.
template <typename F>
int run_error_code(F&& f) {
  try {
    f();
  } catch (const RunError& e) {
    return e.code;
  }
  return 0;
}

// Calls f until it returns (true) or the script runs out while it waits
// (false: the test then reads the screen it left).
template <typename F>
bool runs_to_its_end(F&& f) {
  try {
    f();
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

// The suite's programs run on the rig until one ends or the script runs out.
// Returns the names of the programs started, in order.
std::vector<std::string> run_programs(Rig& rig, const std::string& first);
// The same on any platform, for a test whose console has a backend of its own.
std::vector<std::string> run_programs(Platform& pf, const std::string& first);
// The same with a table of programs of the test's own.
std::vector<std::string> run_programs(Platform& pf, const ProgramTable& programs,
                                      const std::string& first);

// `word` followed by `gap`, n times over: "le le le " for ("le", 3).
std::string repeated(const std::string& word, int n, const std::string& gap = " ");

}  // namespace lv::test
