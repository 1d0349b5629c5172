// Pupil export and import (item 6 of the utilities): pupils move with their
// counters and marks between computers through the export file on drive A:.
#pragma once
#include "pupils/program.h"

namespace lv::pupils {

// Runs from the introduction to the end of one export or import, or until the
// teacher leaves; the caller then restarts the pupil program.
void export_and_import(PupilProgram& prog);

}  // namespace lv::pupils
