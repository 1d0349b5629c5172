// Blocks on a terminal without UTF-8: blanks in their colour.
#include <gtest/gtest.h>

#include "platform/terminal_backend_looks.h"

namespace lv {
namespace {

TEST(TerminalLooks, BlocksBecomeBlanksInTheColourTheyDraw) {
  // The low half of an attribute is the foreground and the high half the background. A block's
  // foreground goes into both: 0x14 becomes 0x44. Half blocks colour the whole cell. In 0xEE the
  // top bit is part of the background colour, not blinking.
  const struct {
    const char* what;
    Cell cell;
    Cell shown;
  } cases[] = {
      {"full block, red on blue", {219, 0x14}, {' ', 0x44}},
      {"lower half, grey on blue: the box's grey", {220, 0x17}, {' ', 0x77}},
      {"upper half, grey on black: the box's grey", {223, 0x07}, {' ', 0x77}},
      {"full block in yellow: bright brown background", {219, 0x1E}, {' ', 0xEE}},
      {"a letter stays", {'A', 0x14}, {'A', 0x14}},
      {"a blank stays", {' ', 0x70}, {' ', 0x70}},
      {"a frame line stays", {196, 0x47}, {196, 0x47}},
  };
  for (const auto& c : cases) {
    const Cell got = plain_block_cell(c.cell);
    EXPECT_EQ(got.ch, c.shown.ch) << c.what;
    EXPECT_EQ(got.attr, c.shown.attr) << c.what;
  }
}

// In UTF-8 too a full block is a blank on its colour (a font's block glyph can
// be shorter than the cell); half blocks keep their glyphs, which need two
// colours; a bright block keeps its glyph where bright backgrounds are lacking.
TEST(TerminalLooks, FullBlocksAreBlanksOnTheirColourInEveryTerminal) {
  const struct {
    const char* what;
    Cell cell;
    bool bright_backgrounds;
    Cell shown;
  } cases[] = {
      {"full block, red on blue", {219, 0x14}, true, {' ', 0x44}},
      {"full block, grey on black", {219, 0x07}, false, {' ', 0x77}},
      {"full block in yellow, bright backgrounds", {219, 0x1E}, true, {' ', 0xEE}},
      {"full block in yellow, no bright backgrounds", {219, 0x1E}, false, {219, 0x1E}},
      {"lower half stays", {220, 0x17}, true, {220, 0x17}},
      {"upper half stays", {223, 0x07}, true, {223, 0x07}},
      {"a letter stays", {'A', 0x14}, true, {'A', 0x14}},
  };
  for (const auto& c : cases) {
    const Cell got = full_block_cell(c.cell, c.bright_backgrounds);
    EXPECT_EQ(got.ch, c.shown.ch) << c.what;
    EXPECT_EQ(got.attr, c.shown.attr) << c.what;
  }
}

}  // namespace
}  // namespace lv
