// The teacher's utilities of the pupil program: the utilities menu (reached by
// the star key on the name list) and the add-a-pupil screen (also opened at
// once when the class is empty). Neither returns: each flow ends by restarting
// the pupil program, by the launch sequence, or by starting `menu`.
#pragma once
#include "pupils/program.h"

namespace lv::pupils {

void pupil_utilities(PupilProgram& prog);
void add_pupil_screen(PupilProgram& prog);

}  // namespace lv::pupils
