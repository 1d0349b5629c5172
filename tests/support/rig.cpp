/*
 * Gives a test its temporary data directory, reads the scripted screen back as UTF-8 and runs the
 * suite's programs. Screen text is handled as CP850, one byte per cell, and converted on the way
 * out, so byte positions and columns agree. The run_programs overloads end in the one taking a
 * program table.
 */
#include "tests/support/rig.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/cp850.h"
#include "suite/programs.h"

namespace lv::test {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "lv-test-XXXXXX").string();
  // mkdtemp replaces the X's in place, so tmpl holds the real name afterwards.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error_code form keeps a failed removal from throwing out of a destructor.
  std::filesystem::remove_all(path, ec);
}

Rig::Rig() {
  std::filesystem::create_directories(dir.path / "classes");
}

std::string Rig::row(int r) const {
  return screen_row_utf8(con.screen(), r);
}

std::string Rig::screen() const {
  std::string out;
  for (int r = 1; r <= kRows; ++r) out += row(r) + "\n";
  return out;
}

std::string Rig::text_at(int r, int c, int length) const {
  std::string bytes;
  for (int i = 0; i < length && c + i <= kCols; ++i)
    bytes += static_cast<char>(con.char_at(r, c + i));
  return cp850::to_utf8(bytes);
}

int Rig::find_on_row(int r, std::string_view utf8) const {
  const std::string bytes = screen_row_bytes(con.screen(), r);
  // Searched as CP850 because an accented letter takes two bytes in UTF-8 and would shift the
  // column. Offset 0 becomes column 1, which leaves 0 for "not found".
  const auto pos = bytes.find(cp850::from_utf8(utf8));
  return pos == std::string::npos ? 0 : static_cast<int>(pos) + 1;
}

void Rig::write(const std::string& rel, std::string_view bytes) const {
  const auto p = dir.path / rel;
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

std::string Rig::read(const std::string& rel) const {
  std::ifstream in(dir.path / rel, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> run_programs(Rig& rig, const std::string& first) {
  return run_programs(rig.pf, first);
}

std::vector<std::string> run_programs(Platform& pf, const std::string& first) {
  return run_programs(pf, suite_programs(), first);
}

std::vector<std::string> run_programs(Platform& pf, const ProgramTable& programs,
                                      const std::string& first) {
  pf.started.clear();
  // A script that runs out is an ordinary end here; other exceptions reach the test.
  runs_to_its_end([&] { run_suite(pf, programs, first); });
  return pf.started;
}

std::string repeated(const std::string& word, int n, const std::string& gap) {
  std::string s;
  for (int i = 0; i < n; ++i) s += word + gap;
  return s;
}

}  // namespace lv::test
