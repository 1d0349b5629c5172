// The exercise program's activity menu on a pty (xterm-256color, 80 x 25):
// - start-up time, from the start of the program to the menu drawn (median);
// - bytes sent to move the highlight by one item, against the fewest that
//   could do it (changed cells, one cursor move per run, colour changes);
// - bytes of a full redraw (after a resize).
// Prints figures; asserts nothing.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/pty_harness.h"
#include "platform/cp850.h"

namespace {

namespace fs = std::filesystem;
using lvbench::Pty;

constexpr double kMenuLimit_s = 5.0;
constexpr const char* kDown = "\033OB";  // Down in keypad-transmit mode

fs::path own_directory() {
  return fs::read_symlink("/proc/self/exe").parent_path();
}

// A data directory with one class text and a hand-off file of an earlier run
// (entry flag 2), so that the menu comes up without the advice box.
fs::path make_data_dir() {
  char tmpl[] = "/tmp/lv-bench-XXXXXX";
  const fs::path dir = ::mkdtemp(tmpl);
  fs::create_directories(dir / "classes");
  std::ofstream(dir / "point_lv.dat", std::ios::binary) << "0,1,1,0,0,2,1,\"CM1.LVE\"\r\n";
  std::ofstream(dir / "classes" / "CM1.TXT", std::ios::binary)
      << "1\r\n"
      << lv::cp850::from_utf8("La forêt\r\n") << "1\r\n"
      << lv::cp850::from_utf8(
             "Le petit écureuil saute de branche en branche dans la forêt enneigée.\r\n");
  return dir;
}

// The menu is drawn: heading, last item, and the highlight on item 1.
bool menu_drawn(const Pty& p) {
  return p.row_text(3).find("ACTIVITES de LIVRALO") != std::string::npos &&
         p.row_text(19).find("Ponctuer") != std::string::npos && p.cell(9, 26).bg == 47;
}

std::unique_ptr<Pty> start_menu(const fs::path& bin, const fs::path& dir, double* startup_s) {
  const double t0 = lvbench::mono_s();
  auto p = Pty::spawn({(bin / "activ_lv").string()}, dir.string());
  const bool ok = p->wait_until([&] { return menu_drawn(*p); }, kMenuLimit_s);
  *startup_s = lvbench::mono_s() - t0;
  if (!ok) return nullptr;
  return p;
}

}  // namespace

int main() {
  const fs::path bin = own_directory();
  const fs::path dir = make_data_dir();

  // Start-up time.
  std::vector<double> startups_ms;
  std::size_t first_draw_bytes = 0;
  for (int i = 0; i < 15; ++i) {
    double s = 0;
    auto p = start_menu(bin, dir, &s);
    if (!p) {
      std::printf("activ_lv did not draw its menu within %.0f s; menu benchmarks skipped\n",
                  kMenuLimit_s);
      fs::remove_all(dir);
      return 0;
    }
    startups_ms.push_back(s * 1000.0);
    p->drain(0.2, 2);
    first_draw_bytes = p->bytes();
  }
  std::printf(
      "start-up to menu drawn: median %.1f ms, min %.1f ms, max %.1f ms over %zu runs "
      "(goal: median < 50 ms)\n",
      lvbench::median(startups_ms), *std::min_element(startups_ms.begin(), startups_ms.end()),
      *std::max_element(startups_ms.begin(), startups_ms.end()), startups_ms.size());

  // Highlight moves.
  double s = 0;
  auto p = start_menu(bin, dir, &s);
  p->drain(0.3, 2);
  std::vector<double> sent, minimum, cells;
  for (int i = 0; i < 12; ++i) {
    const auto before = p->snapshot();
    const std::size_t b0 = p->bytes();
    p->send(kDown);
    p->wait_until([&] { return p->snapshot() != before; }, 2);
    p->drain(0.15, 2);
    const auto after = p->snapshot();
    int changed = 0, runs = 0;
    sent.push_back(static_cast<double>(p->bytes() - b0));
    minimum.push_back(
        static_cast<double>(lvbench::minimum_update_bytes(before, after, &changed, &runs)));
    cells.push_back(changed);
  }
  const double sent_med = lvbench::median(sent), min_med = lvbench::median(minimum);
  std::printf(
      "highlight moved by one item: median %.0f bytes sent, minimum %.0f bytes "
      "(%.0f cells changed) -> %.2fx (goal <= 1.5x)\n",
      sent_med, min_med, lvbench::median(cells), sent_med / min_med);

  // Full redraw: the terminal grows by one row and comes back to 80 x 25.
  p->resize(26, 80);
  p->drain(0.2, 2);
  p->resize(25, 80);
  const std::size_t b0 = p->bytes();
  p->drain(0.2, 2);
  const std::size_t redraw = p->bytes() - b0;
  const std::vector<lvbench::ShownCell> blank(Pty::kRows * Pty::kCols);
  int changed = 0, runs = 0;
  const std::size_t full_min = lvbench::minimum_update_bytes(blank, p->snapshot(), &changed, &runs);
  std::printf(
      "full redraw after a resize: %zu bytes (writing the %d cells one by one would "
      "take %zu); first start-up output %zu bytes\n",
      redraw, changed, full_min, first_draw_bytes);
  p.reset();
  fs::remove_all(dir);
  return 0;
}
