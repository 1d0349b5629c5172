// Each run of the suite keeps its hand-off in a directory of its own: two runs
// on one shared data directory (two computers, or two terminals of one account)
// never read each other's pupil, and the directory goes when the run ends.
#include "platform/run_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "platform/cp850.h"
#include "platform/files.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

// A process id that no process holds: a child that has been reaped.
pid_t gone_pid() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST(RunDir, IsPrivateAndGoesWhenTheRunEnds) {
  test::TempDir base;
  fs::path made;
  {
    const RunDir run = RunDir::create(base.path);
    made = run.path();
    EXPECT_EQ(made.parent_path(), base.path);
    EXPECT_EQ(run_dir_owner(made.filename().string()), ::getpid());
    EXPECT_EQ(fs::status(made).permissions(), fs::perms::owner_all);
    std::ofstream(made / "point_lv.dat") << "x";
    std::ofstream(made / ".point_lv.dat.new-1-0") << "y";
  }
  EXPECT_FALSE(fs::exists(made));
}

TEST(RunDir, OwnerIsReadFromTheNameOnly) {
  EXPECT_EQ(run_dir_owner("livralo-run-123-abcDEF"), pid_t{123});
  for (const char* other : {"livralo-run-123", "livralo-run--abcdef", "livralo-run-12x-abcdef",
                            "livralo-run-123-abc", "other-123-abcdef", "livralo-run-0-abcdef"})
    EXPECT_FALSE(run_dir_owner(other).has_value()) << other;
}

// A later run removes the directories of runs whose process is gone, and only
// those: a live run's directory and anything else in the base stay.
TEST(RunDir, ALaterRunRemovesTheDirectoriesOfGoneRuns) {
  test::TempDir base;
  const fs::path gone = base.path / ("livralo-run-" + std::to_string(gone_pid()) + "-AbCdEf");
  fs::create_directory(gone);
  std::ofstream(gone / "point_lv.dat") << "0,1,1,0,0,2,1,\"CM1.LVE\"\r\n";
  std::ofstream(gone / ".point_lv.nom.new-7-0") << "left by a kill";
  const fs::path live = base.path / ("livralo-run-" + std::to_string(::getppid()) + "-AbCdEf");
  fs::create_directory(live);
  const fs::path unrelated = base.path / "livralo-notes";
  fs::create_directory(unrelated);

  const RunDir run = RunDir::create(base.path);
  EXPECT_FALSE(fs::exists(gone));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(unrelated));
  EXPECT_TRUE(fs::exists(run.path()));
}

// SIGTERM and SIGHUP end a run as a closed terminal or a shutdown ends it: the
// directory goes with it, and the process still ends by that signal.
TEST(RunDir, GoesWithTheRunOnSigtermAndSighup) {
  for (int sig : {SIGTERM, SIGHUP}) {
    test::TempDir base;
    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipe_fds[0]);
      const RunDir run = RunDir::create(base.path);
      std::ofstream(run.path() / "point_lv.dat") << "x";
      std::ofstream(run.path() / "point_lv.nom") << "y";
      const char ready = 1;
      if (::write(pipe_fds[1], &ready, 1) != 1) ::_exit(3);
      for (;;) ::pause();
    }
    ::close(pipe_fds[1]);
    char ready = 0;
    ASSERT_EQ(::read(pipe_fds[0], &ready, 1), 1);
    ::close(pipe_fds[0]);
    ASSERT_EQ(std::distance(fs::directory_iterator(base.path), fs::directory_iterator()), 1);
    ::kill(child, sig);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_EQ(std::distance(fs::directory_iterator(base.path), fs::directory_iterator()), 0)
        << "signal " << sig;
  }
}

// --- The hand-off in a run ---

constexpr const char* kDataHandOff = "0,1,1,0,0,2,1,\"CE2A.LVE\"\r\n";

TEST(RunHandOff, FirstReadFromTheDataDirectoryThenEverythingInTheRun) {
  test::Rig rig;
  test::TempDir run;
  rig.pf.run_dir = run.path;
  rig.write(kHandOffName, kDataHandOff);
  EXPECT_EQ(read_handoff(rig.pf).roster_name, "CE2A.LVE");  // the run has none yet
  EXPECT_FALSE(read_identity(rig.pf).has_value());

  write_handoff(rig.pf, HandOff{5, 2, 1, 3, 0, 1, 1, "CM1.LVE"});
  write_identity(rig.pf, {3, std::string(30, 'A')});
  EXPECT_EQ(read_handoff(rig.pf), (HandOff{5, 2, 1, 3, 0, 1, 1, "CM1.LVE"}));
  EXPECT_EQ(read_handoff_unchecked(rig.pf).colour_flag, 1);
  EXPECT_EQ(read_identity(rig.pf), (PupilIdentity{3, std::string(30, 'A')}));
  // The data directory's pair is never written by a run.
  EXPECT_EQ(rig.read(kHandOffName), kDataHandOff);
  EXPECT_FALSE(fs::exists(rig.dir.path / kIdentityName));
  EXPECT_TRUE(fs::exists(run.path / kIdentityName));
}

// Without a run directory (a program started by its own name where a hand-off
// file lies) the data directory's file is read and rewritten, as of old.
TEST(RunHandOff, WithoutARunTheDataDirectoryFileIsRewritten) {
  test::Rig rig;
  rig.write(kHandOffName, kDataHandOff);
  write_handoff(rig.pf, HandOff{0, 1, 1, 0, 0, 2, 0, "CE2A.LVE"});
  EXPECT_EQ(rig.read(kHandOffName), "0,1,1,0,0,2,0,\"CE2A.LVE\"\r\n");
}

// The temporaries that kills left in the run's own directory are swept at the
// run's next write: no other process writes there.
TEST(RunHandOff, TemporariesInTheRunDirectoryAreSwept) {
  test::Rig rig;
  test::TempDir run;
  rig.pf.run_dir = run.path;
  std::ofstream(run.path / ".point_lv.dat.new-99-0") << "old";
  std::ofstream(run.path / ".point_lv.nom.new-99-0") << "old";
  write_handoff(rig.pf, HandOff{0, 1, 1, 0, 0, 2, 1, "CE2A.LVE"});
  write_identity(rig.pf, {1, std::string(30, 'B')});
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(run.path)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"point_lv.dat", "point_lv.nom"}));
}

TEST(RunHandOff, StartRunChoosesBetweenARunAndTheOldWay) {
  test::TempDir data, base;
  ::setenv("XDG_RUNTIME_DIR", base.path.c_str(), 1);
  // No hand-off in the data directory: a run of its own.
  EXPECT_TRUE(start_run(data.path).has_value());
  // A program started by its own name where a hand-off lies: the old way.
  std::ofstream(data.path / "POINT_LV.DAT") << kDataHandOff;
  EXPECT_FALSE(start_run(data.path).has_value());
  // Started by livralo: a run of its own whatever lies there; the mark is cleared.
  ::setenv(kRunVariable, "1", 1);
  const auto run = start_run(data.path);
  ASSERT_TRUE(run.has_value());
  EXPECT_EQ(run->path().parent_path(), base.path);
  EXPECT_EQ(::getenv(kRunVariable), nullptr);
  ::unsetenv("XDG_RUNTIME_DIR");
}

// --- Two runs on one data directory, interleaved ---

PupilRecord pupil(const char* surname, const char* first) {
  PupilRecord p;
  p.surname = surname;
  p.first_name = cp850::from_utf8(first);
  return p;
}

// Class CE2A: DURAND Paul and MARTIN Léa, no marks; one text to copy; the
// data directory's hand-off names the class, as a launcher left it.
void write_ce2a(test::Rig& rig) {
  Roster r;
  r.count = 2;
  r.records[0] = pupil("DURAND", "Paul");
  r.records[1] = pupil("MARTIN", "Léa");
  rig.write("classes/CE2A.LVE", encode_roster(r));
  rig.write("classes/CE2A.TXT", format_class_texts({{"Le chat", {"Le chat dort. "}}}));
  rig.write(kHandOffName, kDataHandOff);
}

// The launcher, "Lecture : travail des élèves", the pupil `downs` places down
// the list, text 1, "oui", and the exercise program's advice box.
void choose_pupil_and_text(ScriptedBackend& s, int downs) {
  s.key(13);  // menu: "Lecture : travail des élèves"
  for (int i = 0; i < downs; ++i) s.ext(80);
  s.key(13);          // the name
  s.key(13).key(13);  // text 1, "oui"
  s.key(13);          // activ_lv: the advice box
}

bool shows(const test::Rig& rig, const std::string& text) {
  return rig.screen().find(text) != std::string::npos;
}

TEST(TwoRuns, InterleavedOnOneDataDirectoryEachKeepsItsPupil) {
  test::Rig one, two;
  test::TempDir run_one, run_two;
  write_ce2a(one);
  two.pf.data_dir = one.pf.data_dir;
  one.pf.run_dir = run_one.path;
  two.pf.run_dir = run_two.path;

  // Terminal 1: Paul, text 1; the exercise program greets him.
  choose_pupil_and_text(one.sb, 0);
  test::run_programs(one, "menu");
  ASSERT_TRUE(shows(one, "Paul DURAND - CE2A")) << one.screen();
  // Terminal 2: Léa, the same way.
  choose_pupil_and_text(two.sb, 1);
  test::run_programs(two, "menu");
  ASSERT_TRUE(shows(two, "Léa MARTIN - CE2A")) << two.screen();

  // Terminal 1 again: the exercise program starts afresh (the quit question's
  // "O", the error screen), then records a copy's mark.
  ScriptedBackend& s = one.sb;
  s.ext(80).key(13);  // "Recopier"
  s.ext(80).key(13);  // its second mode
  for (char c : std::string("Le chat dort.")) s.key(static_cast<uint8_t>(c));
  s.key(13);           // the Enter prompt after the copy
  s.after(3).key(13);  // the prompt after the mark is stored
  test::run_programs(one, "activ_lv");
  EXPECT_TRUE(shows(one, "Paul DURAND - CE2A")) << one.screen();
  EXPECT_EQ(s.remaining(), 0u);

  const Roster after = decode_roster(one.read("classes/CE2A.LVE"));
  EXPECT_EQ(mark_cell(after.records[0], 1, 1), "10");  // Paul's
  EXPECT_EQ(mark_cell(after.records[1], 1, 1), "  ");  // not Léa's
  EXPECT_EQ(after.records[0].counter, 1);
  EXPECT_EQ(after.records[1].counter, 0);
  // Terminal 2 still works for Léa, and the data directory's file is untouched.
  test::run_programs(two, "activ_lv");
  EXPECT_TRUE(shows(two, "Léa MARTIN - CE2A")) << two.screen();
  EXPECT_EQ(one.read(kHandOffName), kDataHandOff);
}

}  // namespace
}  // namespace lv
