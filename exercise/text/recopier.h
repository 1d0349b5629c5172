// "Recopier": the pupil copies a paragraph key by key into a grid under it.
#pragma once

namespace lv::exercise {

// Mark out of 10 for a copy of `characters` characters with `errors` first-try
// errors: one point per error under 200 characters, one per two errors from 200
// on, never below 0.
int copy_mark(int characters, int errors);

}  // namespace lv::exercise
