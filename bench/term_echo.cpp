// A probe of the terminal backend: shows every glyph and colour, then echoes
// each input event on row 12 ("key 72 ext", "click 9 26") and counts them on
// row 13. Ctrl+V shows or hides the text cursor; Ctrl+Q ends it. Used by the end-to-end tests and
// the benchmarks.
#include <iostream>
#include <string>

#include "platform/cp850.h"
#include "platform/terminal_backend.h"

namespace {

constexpr uint16_t kCtrlQ = 17;
constexpr uint16_t kCtrlV = 22;  // shows or hides the text cursor at row 20, column 10

void draw_probe(lv::Console& con) {
  using namespace lv;
  con.color(7, 0);
  con.cls();
  con.locate(1, 1);
  con.print("Sonde du terminal : Séparer Repérer ÉÈçà"_cp);
  // Every CP850 byte, 64 a row, on rows 3 to 6.
  for (int b = 0; b < 256; ++b) {
    con.locate(3 + b / 64, 1 + b % 64);
    con.print(std::string(1, static_cast<char>(b)));
  }
  // The 16 foregrounds on the 8 backgrounds, rows 7 to 10 (two per row).
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      con.locate(7 + bg / 2, 1 + (bg % 2) * 40 + fg * 2);
      con.color(fg, bg);
      con.print("X");
    }
  }
  con.color(15, 1);
  con.locate(25, 1);
  con.print(std::string(80, '='));  // the bottom-right cell included
  con.color(7, 0);
}

std::string describe(const lv::Event& e) {
  if (e.is_click())
    return std::string(e.click.left ? "click " : "rclick ") + std::to_string(e.click.row) + " " +
           std::to_string(e.click.col);
  return "key " + std::to_string(e.key.code) + (e.key.extended ? " ext" : "");
}

}  // namespace

int main() {
  std::unique_ptr<lv::TerminalBackend> backend;
  try {
    backend = lv::TerminalBackend::open();
  } catch (const std::exception& e) {
    std::cerr << "term_echo : " << e.what() << "\n";
    return 1;
  }
  lv::Console con(*backend);
  con.mouse().present = backend->mouse_available();
  draw_probe(con);
  con.locate(14, 1);
  con.print(con.mouse().present ? "mouse yes" : "mouse no");
  int count = 0;
  for (;;) {
    auto e = con.wait_event(-1);
    if (!e) continue;
    if (e->is_key() && !e->key.extended && e->key.code == kCtrlQ) break;
    if (e->is_key() && !e->key.extended && e->key.code == kCtrlV) {
      con.show_cursor(!con.screen().cursor_visible);
      con.cursor_shape(0, 7);
      con.locate(20, 10);
      continue;
    }
    ++count;
    con.color(14, 0);
    con.locate(12, 1);
    con.print(describe(*e) + std::string(30, ' '));
    con.locate(13, 1);
    con.print("[events " + std::to_string(count) + "]   ");
    con.color(7, 0);
  }
  return 0;
}
