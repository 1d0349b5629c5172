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

}  // namespace lv
