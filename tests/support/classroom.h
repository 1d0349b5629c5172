// Classrooms and recorders shared by the tests of the activities and screens.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "common/roster.h"
#include "platform/scripted_backend.h"
#include "tests/support/rig.h"

namespace lv::test {

// A class CM1 of one pupil (MARTIN Léa, record 1) and one text "Le jardin" of
// the given CP850 paragraphs, handed over as after an activity (entry flag 2:
// no advice box).
void write_one_pupil_class(Rig& rig, const std::vector<std::string>& paragraphs);
// The same with paragraphs written in UTF-8.
void write_one_pupil_class_utf8(Rig& rig, const std::vector<std::string>& paragraphs);
// That pupil's record as the file now holds it.
PupilRecord first_pupil(const Rig& rig);

// A scripted backend that keeps every distinct row 23 the program showed, so a
// message that a wait later clears can still be seen.
struct Row23Recorder : ScriptedBackend {
  std::vector<std::string> seen;
  void present(const Screen& s) override;
  bool showed(std::string_view text) const;
};

}  // namespace lv::test
