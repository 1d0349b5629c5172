// The committed corpus of damaged files, replayed through the fuzz targets' checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/checks.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

fs::path corpus_dir(const char* target) {
  return fs::path(LV_SOURCE_DIR) / "fuzz" / "corpus" / target;
}

// Binary mode keeps line ends and zero bytes as they are in the file. A file that cannot be opened
// gives an empty string, not an error.
std::string bytes_of(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A check takes a file's bytes and returns a message, empty when nothing is wrong; a failure then
// prints that message beside the file's path.
template <typename Check>
void replay(const char* target, Check check) {
  const fs::path dir = corpus_dir(target);
  int files_seen = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    EXPECT_EQ(check(bytes_of(entry.path())), "") << entry.path();
    ++files_seen;
  }
  // Without this count an empty folder would pass, having checked nothing.
  EXPECT_GT(files_seen, 0) << dir;
}

TEST(FuzzCorpus, HandOff) {
  replay("handoff", fuzz::check_handoff);
}
TEST(FuzzCorpus, ClassText) {
  replay("class_text", fuzz::check_class_texts);
}
TEST(FuzzCorpus, Roster) {
  replay("roster", fuzz::check_roster);
}
TEST(FuzzCorpus, ExportFile) {
  replay("export_file", fuzz::check_export_file);
}

TEST(FuzzCorpus, Settings) {
  replay("settings", fuzz::check_settings);
}

TEST(FuzzCorpus, History) {
  replay("history", fuzz::check_history);
}

TEST(FuzzCorpus, Document) {
  replay("document", fuzz::check_document);
}

TEST(FuzzCorpus, TextMove) {
  replay("text_move", fuzz::check_text_move);
}

// Rosters whose count is out of range or not a plain number are refused as damaged.
TEST(FuzzCorpus, RostersWithABadCountAreRefused) {
  for (const char* name : {"count_40", "count_minus", "count_text", "count_2x"}) {
    const std::string bytes = bytes_of(corpus_dir("roster") / name);
    // The full size shows that the file was read and that its length is not what gets it refused;
    // a file that could not be opened would have 0 bytes here.
    ASSERT_EQ(bytes.size(), std::size_t(kRosterSize)) << name;
    EXPECT_EQ(roster_state(bytes), RosterState::damaged) << name;
    EXPECT_THROW(decode_roster(bytes), RunError) << name;
  }
}

}  // namespace
}  // namespace lv
