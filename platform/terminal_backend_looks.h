// How the terminal backend shows a cell where the locale is not UTF-8.
#pragma once
#include "platform/screen.h"

namespace lv {

// Where the terminal has colours but no UTF-8, blocks are shown as blanks in
// their colour, so that boxes and bars read as they do in UTF-8: a full block
// in colour c is a blank on background c, a half block a blank in the colour
// of the half it draws (the half that joins the box it edges). A bright
// colour as a background sets the attribute's top bit, which the screen model
// never uses. Any other cell is shown as it is.
Cell plain_block_cell(const Cell& cell);

// In every terminal with colours, UTF-8 or not, a full block in colour c is a
// blank on background c: many fonts draw the block glyph shorter than the
// cell, which leaves lines of the background between the rows of a box. A
// bright full block keeps its glyph where the terminal has no bright
// backgrounds (its colour would be lost). Any other cell is shown as it is.
Cell full_block_cell(const Cell& cell, bool bright_backgrounds);

}  // namespace lv
