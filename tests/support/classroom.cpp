/*
 * Builds a one-pupil class on disk for tests, records what a program draws, and holds a roster's
 * lock from a second process. The class writers all end in the overload that takes a directory,
 * and first_pupil decodes the roster written there. The recorders pass each frame to
 * ScriptedBackend, then keep it as UTF-8 text for later searches. The lock holder forks a child to
 * take the lock and kills it to free it.
 */
#include "tests/support/classroom.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>

#include "common/class_text.h"
#include "common/handoff.h"
#include "platform/cp850.h"
#include "platform/files.h"

namespace lv::test {

void write_one_pupil_class(Rig& rig, const std::vector<std::string>& paragraphs) {
  write_one_pupil_class(rig.dir.path, paragraphs);
}

void write_one_pupil_class(const std::filesystem::path& data_dir,
                           const std::vector<std::string>& paragraphs) {
  auto write = [&](const std::string& rel, const std::string& bytes) {
    std::filesystem::create_directories((data_dir / rel).parent_path());
    std::ofstream(data_dir / rel, std::ios::binary) << bytes;
  };
  Roster roster;
  roster.count = 1;
  roster.records[0].surname = "MARTIN";
  roster.records[0].first_name = "Léa"_cp;
  write("classes/CM1.LVE", encode_roster(roster));
  write("classes/CM1.TXT", format_class_texts({ClassText{"Le jardin", paragraphs}}));
  HandOff h;
  h.text = 1;
  h.paragraphs = static_cast<int>(paragraphs.size());
  h.pupil = 1;
  h.entry_flag = 2;
  h.roster_name = "CM1.LVE";
  write(kHandOffName, format_handoff(h));
}

void write_one_pupil_class_utf8(Rig& rig, const std::vector<std::string>& paragraphs) {
  std::vector<std::string> cp;
  for (const std::string& p : paragraphs) cp.push_back(cp850::from_utf8(p));
  write_one_pupil_class(rig, cp);
}

PupilRecord first_pupil(const Rig& rig) {
  return decode_roster(rig.read("classes/CM1.LVE")).records[0];
}

void Row23Recorder::present(const Screen& s) {
  ScriptedBackend::present(s);
  std::string r = screen_row_utf8(s, 23);
  // Only a repeat of the latest row is dropped: A, A, B, A is kept as A, B, A.
  if (seen.empty() || seen.back() != r) seen.push_back(std::move(r));
}

bool Row23Recorder::showed(std::string_view text) const {
  for (const std::string& r : seen)
    if (r.find(text) != std::string::npos) return true;
  return false;
}

void ScreenRecorder::present(const Screen& s) {
  ScriptedBackend::present(s);
  std::string all;
  for (int r = 1; r <= kRows; ++r) all += screen_row_utf8(s, r) + "\n";
  if (screens.empty() || screens.back() != all) screens.push_back(std::move(all));
}

int ScreenRecorder::first(std::string_view text) const {
  for (std::size_t i = 0; i < screens.size(); ++i)
    if (screens[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

int ScreenRecorder::last(std::string_view text) const {
  // Testing before the decrement lets the unsigned index stop at 0: two screens are visited as 1,
  // then 0.
  for (std::size_t i = screens.size(); i-- > 0;)
    if (screens[i].find(text) != std::string::npos) return static_cast<int>(i);
  return -1;
}

LockHolder::LockHolder(const std::filesystem::path& roster, unsigned hold_s) {
  int ready[2];
  if (::pipe(ready) != 0) throw std::runtime_error("pipe");
  pid = ::fork();
  if (pid == 0) {
    files::Lock held(roster);
    const char c = 1;
    (void)!::write(ready[1], &c, 1);
    if (hold_s > 0)
      ::sleep(hold_s);
    else
      ::pause();
    ::_exit(0);
  }
  // Blocks until the child has built its Lock and sent a byte, so the constructor returns with the
  // lock already held.
  char c = 0;
  (void)!::read(ready[0], &c, 1);
  ::close(ready[0]);
  ::close(ready[1]);
}

// The child gets 0 whatever hold_s is, so real time never ends it.
LockHolder::LockHolder(const std::filesystem::path& roster, unsigned hold_s, files::System& slot)
    : LockHolder(roster, 0) {
  files::System sys = slot;
  const auto start = std::chrono::steady_clock::now();
  sys.now = [this, start] { return start + waited; };
  sys.pause = [this, hold_s](std::chrono::milliseconds ms) {
    waited += ms;
    // With hold_s 2 and pauses of 500 ms, the fourth brings waited to 2000 ms and ends the child.
    if (hold_s > 0 && waited >= std::chrono::seconds(hold_s)) release();
  };
  clock.emplace(slot, std::move(sys));
}

void LockHolder::release() {
  if (pid <= 0) return;
  ::kill(pid, SIGKILL);
  ::waitpid(pid, nullptr, 0);
  // Makes a later call return at once, as when the destructor follows a release from pause.
  pid = -1;
}

LockHolder::~LockHolder() {
  clock.reset();
  release();
}

}  // namespace lv::test
