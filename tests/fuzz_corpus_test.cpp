// The committed corpus of damaged files, replayed through the fuzz targets' checks.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fuzz/checks.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

template <typename Check>
void replay(const char* target, Check check) {
  const fs::path dir = fs::path(LV_SOURCE_DIR) / "fuzz" / "corpus" / target;
  int files_seen = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(check(bytes.str()), "") << entry.path();
    ++files_seen;
  }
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

}  // namespace
}  // namespace lv
