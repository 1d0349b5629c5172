// Colour pairs for the 256 VGA attributes, and the glyph of each CP850 byte.
#include <cwchar>

#include "platform/cp850.h"
#include "platform/terminal_backend_impl.h"

namespace lv {
namespace {

// VGA numbers are not ANSI numbers.
constexpr std::array<short, 8> kVgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

void TerminalBackend::Impl::init_colours() {
  looks.fill(CellLook{});
  if (has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS > 128) {
      colours = ColourMode::sixteen;
      // Every cell has a pair of its own; pair 0 left as the terminal's default
      // colours spares a colour change each time curses resets attributes.
      use_default_colors();
    } else if (COLORS >= 8 && COLOR_PAIRS >= 64) {
      colours = ColourMode::eight;
    }
  }
  for (int attr = 0; attr < 256; ++attr) {
    const int fg = attr & 15;
    const int bg = (attr >> 4) & 7;
    CellLook& look = looks[static_cast<std::size_t>(attr)];
    switch (colours) {
      case ColourMode::sixteen: {
        look.pair = static_cast<short>(1 + bg * 16 + fg);
        const short ansi_fg = static_cast<short>(kVgaToAnsi[fg & 7] + (fg & 8));
        init_pair(look.pair, ansi_fg, kVgaToAnsi[static_cast<std::size_t>(bg)]);
        break;
      }
      case ColourMode::eight:
        // Pair 0 is grey on black and cannot be changed: grey on black takes
        // it, and black on black the place grey on black would have had.
        look.pair = static_cast<short>(bg * 8 + (fg & 7));
        if (look.pair == 7) {
          look.pair = 0;
        } else if (look.pair == 0) {
          look.pair = 7;
        }
        if (look.pair != 0)
          init_pair(look.pair, kVgaToAnsi[fg & 7], kVgaToAnsi[static_cast<std::size_t>(bg)]);
        if (fg & 8) look.attrs |= A_BOLD;
        break;
      case ColourMode::none:
        if (fg & 8) look.attrs |= A_BOLD;
        if (bg == 7) look.attrs |= A_REVERSE;
        break;
    }
  }
}

void TerminalBackend::Impl::init_glyphs() {
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    wchar_t wc = static_cast<wchar_t>(static_cast<unsigned char>(cp850::to_ascii(byte)));
    if (utf8) {
      const auto u = static_cast<wchar_t>(cp850::to_unicode(byte));
      // A glyph that does not take exactly one cell would shift the rest of the row.
      if (::wcwidth(u) == 1) wc = u;
    }
    if (wc < 32 || wc == 127) wc = L' ';
    glyphs[static_cast<std::size_t>(b)] = wc;
  }
}

}  // namespace lv
