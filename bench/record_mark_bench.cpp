// Time to record one mark on the local disk: lock, read the roster, rewrite it
// beside the old one, fsync, rename, fsync the directory. Prints the median and
// the maximum over 1,000 recordings.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "common/roster.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/program.h"
#include "platform/scripted_backend.h"

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  // The data directory: the first argument, or a new one in the current directory
  // (which is on the local disk, unlike /tmp on some systems).
  fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::current_path() / "record_mark_bench.XXXXXX";
  if (argc <= 1) {
    std::string tmpl = dir.string();
    if (!::mkdtemp(tmpl.data())) return 1;
    dir = tmpl;
  }
  fs::create_directories(dir / "classes");
  lv::ScriptedBackend backend;
  lv::Console con(backend);
  lv::Platform pf{con, dir, dir / "floppy", {}, {}, 1};
  lv::Roster r;
  r.count = 30;
  for (int i = 0; i < r.count; ++i)
    r.records[std::size_t(i)] = {"ELEVE" + std::to_string(i + 1), "Prenom", 0,
                                 std::string(400, ' ')};
  lv::files::write_file_atomic(dir / "classes" / "BENCH.LVE", lv::encode_roster(r));

  constexpr int kRecordings = 1000;
  std::vector<double> ms;
  ms.reserve(kRecordings);
  for (int n = 0; n < kRecordings; ++n) {
    const int pupil = n % r.count + 1;
    const auto start = std::chrono::steady_clock::now();
    lv::record_mark(pf, "BENCH.LVE", pupil, "ELEVE" + std::to_string(pupil), "Prenom", n % 10 + 1,
                    n % 11 + 1, n % 11);
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  std::sort(ms.begin(), ms.end());
  std::printf("record_mark on %s: %d recordings, median %.3f ms, p99 %.3f ms, max %.3f ms\n",
              dir.c_str(), kRecordings, ms[ms.size() / 2], ms[ms.size() * 99 / 100], ms.back());
  if (argc <= 1) fs::remove_all(dir);
  return 0;
}
