// Colour pairs for the 256 VGA attributes, and the glyph of each CP850 byte.
#include "platform/terminal_backend_looks.h"

#include <cwchar>

#include "platform/cp850.h"
#include "platform/terminal_backend_impl.h"

namespace lv {
namespace {

// VGA numbers are not ANSI numbers.
constexpr std::array<short, 8> kVgaToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr uint8_t kFullBlock = 219, kLowerHalf = 220, kUpperHalf = 223;
constexpr uint8_t kBrightBackground = 0x80;

}  // namespace

Cell plain_block_cell(const Cell& cell) {
  if (cell.ch != kFullBlock && cell.ch != kLowerHalf && cell.ch != kUpperHalf) return cell;
  const int colour = cell.attr & 15;
  const auto bright = static_cast<uint8_t>((colour & 8) != 0 ? kBrightBackground : 0);
  return Cell{' ', static_cast<uint8_t>(bright | ((colour & 7) << 4) | colour)};
}

Cell full_block_cell(const Cell& cell, bool bright_backgrounds) {
  if (cell.ch != kFullBlock) return cell;
  const int colour = cell.attr & 15;
  if ((colour & 8) != 0 && !bright_backgrounds) return cell;
  return plain_block_cell(cell);
}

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
  // Bright backgrounds (plain_block_cell) where there are pairs enough for them.
  bright_backgrounds = colours == ColourMode::sixteen && COLOR_PAIRS > 256;
  for (int attr = 0; attr < 256; ++attr) {
    const int fg = attr & 15;
    const int bg = (attr >> 4) & (bright_backgrounds ? 15 : 7);
    CellLook& look = looks[static_cast<std::size_t>(attr)];
    switch (colours) {
      case ColourMode::sixteen: {
        look.pair = static_cast<short>(1 + bg * 16 + fg);
        const short ansi_fg = static_cast<short>(kVgaToAnsi[fg & 7] + (fg & 8));
        const short ansi_bg = static_cast<short>(kVgaToAnsi[bg & 7] + (bg & 8));
        init_pair(look.pair, ansi_fg, ansi_bg);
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
          init_pair(look.pair, kVgaToAnsi[fg & 7], kVgaToAnsi[static_cast<std::size_t>(bg & 7)]);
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
