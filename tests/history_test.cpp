// The history of marks: its lines, its reader on damaged files, the append
// beside the roster, and the events that write to it.
#include "common/history.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "common/class_text.h"
#include "common/handoff.h"
#include "common/roster.h"
#include "common/settings.h"
#include "common/text_library.h"
#include "exercise/score_recording.h"
#include "platform/cp850.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "suite/programs.h"
#include "tests/support/classroom.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

namespace fs = std::filesystem;
using test::run_error_code;
using test::run_programs;

// Binary mode keeps CR, LF and stray bytes as they are on disk. A file that cannot be opened gives
// an empty string, since the stream iterator is at its end at once, so a missing history parses as
// one without lines.
std::string bytes_at(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Leaves event at its default, which the format test below expects to be written as "note". The
// strings are UTF-8 here, unlike the "_cp" names given to the roster in Desk.
HistoryLine mark_line(const std::string& when, int counter, int activity, int mark) {
  HistoryLine h;
  h.when = when;
  h.surname = "DURAND";
  h.first_name = "Théo";
  h.counter = counter;
  h.text = 3;
  h.title = "Le château";
  h.activity = activity;
  h.mark = mark;
  return h;
}

TEST(HistoryFormat, EveryEventReadsBackAsWritten) {
  HistoryLine rename = mark_line("2027-01-04 09:10:00", 7, 0, 0);
  rename.event = HistoryEvent::rename;
  // mark_line filled in a text and a title. They go back to 0 and empty because the final
  // comparison covers whole lines, and a rename is expected to read back without them.
  rename.text = 0;
  rename.title.clear();
  rename.new_surname = "DURAND-LÉON";
  rename.new_first_name = "Théo";
  HistoryLine removal;
  removal.event = HistoryEvent::removal;
  removal.when = "2027-01-05 10:00:00";
  removal.surname = "MARTIN";
  removal.first_name = "Léa";
  // 999 is the top of the counter's range: the damaged lines further down have 1000 refused.
  removal.counter = 999;
  HistoryLine marks_reset;
  marks_reset.event = HistoryEvent::marks_reset;
  marks_reset.when = "2027-01-06 11:00:00";
  // Differs from marks_reset in its event alone, so the comparison fails if the two resets were
  // written with the same word.
  HistoryLine class_reset = marks_reset;
  class_reset.event = HistoryEvent::class_reset;
  // The marks 10 and 0 are both ends of the accepted range.
  const std::vector<HistoryLine> lines = {mark_line("2027-01-03 14:05:09", 6, 3, 10),
                                          mark_line("2027-01-03 14:07:00", 7, 11, 0),
                                          rename,
                                          removal,
                                          marks_reset,
                                          class_reset};
  std::string file = history_header();
  // No separator is added: each formatted line brings its own line end.
  for (const HistoryLine& h : lines) file += format_history_line(h);
  const History read = parse_history(file);
  // Zero also means that the header was recognised, not counted as a damaged line.
  EXPECT_EQ(read.skipped, 0);
  EXPECT_FALSE(read.other_version);
  EXPECT_EQ(read.lines, lines);
}

TEST(HistoryFormat, AMarkLineHoldsItsFieldsInOrder) {
  // 31 bytes are the 20 of the name, a tab, the 9 of "version 1" and a tab. What follows the
  // second tab is left open here.
  EXPECT_EQ(history_header().substr(0, 31), "historique des notes\tversion 1\t");
  // Activity 3 is written by its name, "Séparer", while the counter 6, the text 3 and the mark 8
  // stay numbers.
  EXPECT_EQ(format_history_line(mark_line("2027-01-03 14:05:09", 6, 3, 8)),
            "2027-01-03 14:05:09\tnote\tDURAND\tThéo\t6\t3\tLe château\tSéparer\t8\n");
  HistoryLine odd = mark_line("2027-01-03 14:05:09", 6, 3, 8);
  odd.title = "Un\ttitre\r\n";
  const History read = parse_history(history_header() + format_history_line(odd));
  ASSERT_EQ(read.lines.size(), 1u) << "a tab inside a field would shift the columns";
  // Tab, CR and LF each become one blank, hence the two blanks at the end.
  EXPECT_EQ(read.lines[0].title, "Un titre  ");
}

TEST(HistoryFormat, DamagedOrCutLinesAreSkippedAndCounted) {
  const std::string good = format_history_line(mark_line("2027-01-03 14:05:09", 6, 3, 8));
  const struct {
    const char* what;
    // Carries its own line end, so that the good line placed after it starts on a fresh line.
    std::string line;
  } damaged[] = {
      {"a mark above 10", "2027-01-03 14:05:09\tnote\tDURAND\tThéo\t6\t3\tT\tSéparer\t11\n"},
      {"text 11", "2027-01-03 14:05:09\tnote\tDURAND\tThéo\t6\t11\tT\tSéparer\t8\n"},
      {"an unknown activity", "2027-01-03 14:05:09\tnote\tDURAND\tThéo\t6\t3\tT\tLire\t8\n"},
      {"a field missing", "2027-01-03 14:05:09\tnote\tDURAND\tThéo\t6\t3\tSéparer\t8\n"},
      {"a field too many", "2027-01-03 14:05:09\tnote\tDURAND\tThéo\t6\t3\tT\tSéparer\t8\t1\n"},
      {"a bad date", "2027-13-03 14:05:09\tnote\tDURAND\tThéo\t6\t3\tT\tSéparer\t8\n"},
      {"a counter of 1000", "2027-01-03 14:05:09\tnote\tDURAND\tThéo\t1000\t3\tT\tSéparer\t8\n"},
      {"a negative mark", "2027-01-03 14:05:09\tnote\tDURAND\tThéo\t6\t3\tT\tSéparer\t-1\n"},
      {"bytes that are not UTF-8",
       "2027-01-03 14:05:09\tnote\tDURAND\tTh\x82o\t6\t3\tT\tSéparer\t8\n"},
      {"an unknown event", "2027-01-03 14:05:09\tnotes\tDURAND\tThéo\t6\n"},
      {"a reset with fields", "2027-01-03 14:05:09\tnotes effacées\tDURAND\n"},
      {"noise", "\x01\x02\x03\n"},
      {"a line end inside a field",
       "2027-01-03 14:05:09\tnote\tDURAND\tThéo\t6\t3\tLe\rchat\tSéparer\t8\n"},
  };
  for (const auto& d : damaged) {
    // The damaged line stands between two good ones: two lines read and one skipped shows that the
    // reader picks up again at the next line end.
    const History read = parse_history(history_header() + good + d.line + good);
    EXPECT_EQ(read.lines.size(), 2u) << d.what;
    EXPECT_EQ(read.skipped, 1) << d.what;
  }
  // A line cut by a crash has no line end: "1" may be what is left of "10".
  const std::string cut = good.substr(0, good.size() - 1);
  // The cut line still has all its fields and ends in a valid mark, 8. The missing line end is the
  // one thing that tells it from a whole line.
  const History read = parse_history(history_header() + good + cut);
  EXPECT_EQ(read.lines.size(), 1u);
  EXPECT_EQ(read.skipped, 1);
  // Without its header (the file's start damaged) the lines still read; CR LF
  // line ends (a copy through another system) too.
  std::string crlf = good;
  // Inserting at size - 1 puts the CR just before the LF. There it belongs to the line end,
  // whereas a CR inside a field makes the line damaged.
  crlf.insert(crlf.size() - 1, "\r");
  EXPECT_EQ(parse_history(good + crlf).lines.size(), 2u);
  EXPECT_EQ(parse_history("").lines.size(), 0u);
}

TEST(HistoryFormat, AnotherVersionIsNotReadAsThisOne) {
  const std::string good = format_history_line(mark_line("2027-01-03 14:05:09", 6, 3, 8));
  // The line after the header is valid in version 1, yet it must not come back: the header decides
  // for the whole file.
  const History read = parse_history("historique des notes\tversion 2\tdate\n" + good);
  EXPECT_TRUE(read.other_version);
  EXPECT_TRUE(read.lines.empty());
}

TEST(HistoryFile, TheHeaderComesOnceAndACutLineStaysAlone) {
  test::TempDir dir;
  const fs::path his = dir.path / "CM1.HIS";
  files::append_lines(his, "a\n", "H\n");
  files::append_lines(his, "b\n", "H\n");
  EXPECT_EQ(bytes_at(his), "H\na\nb\n");
  // Leaves the file without a final line end, as a crash in mid-write would. The next append has
  // to add one first, or "c" would be glued to "cut".
  std::ofstream(his, std::ios::app) << "cut";
  files::append_lines(his, "c\n", "H\n");
  EXPECT_EQ(bytes_at(his), "H\na\nb\ncut\nc\n");
  const History read = parse_history(bytes_at(his));
  EXPECT_EQ(read.skipped, 5) << "H, a, b, cut and c are no events";
}

TEST(HistoryFile, AFailedWriteLeavesTheFileAsItWas) {
  test::TempDir dir;
  const fs::path his = dir.path / "CM1.HIS";
  files::append_lines(his, "a\n", "H\n");
  for (const files::Op op : {files::Op::write, files::Op::fsync, files::Op::open}) {
    // A new table of system calls for each turn, so a fault planned for one operation does not
    // reach the next.
    files::System sys = files::system_calls();
    files::FaultPlan plan(sys);
    // The first call of the operation fails. When that is fsync, the line has already been
    // written, so the append must take it back for the file to compare equal.
    plan.fail(op, 1, ENOSPC);
    EXPECT_EQ(run_error_code([&] { files::append_lines(his, "b\n", "H\n", sys); }), err::kDiskFull)
        << files::op_name(op);
    EXPECT_EQ(bytes_at(his), "H\na\n") << files::op_name(op);
  }
  // Neither a symbolic link nor a FIFO is written through.
  fs::create_symlink(his, dir.path / "LINK.HIS");
  EXPECT_NE(run_error_code([&] { files::append_lines(dir.path / "LINK.HIS", "b\n"); }), 0);
  // Opening a FIFO for writing only normally blocks until a reader comes, and none does here: the
  // append must refuse it without waiting.
  ASSERT_EQ(::mkfifo((dir.path / "FIFO.HIS").c_str(), 0600), 0);
  EXPECT_EQ(run_error_code([&] { files::append_lines(dir.path / "FIFO.HIS", "b\n"); }),
            err::kInputPastEnd);
  // The link pointed at this file, so a write through it would show here.
  EXPECT_EQ(bytes_at(his), "H\na\n");
}

// A class of two pupils; the exercise state names the second, DURAND Théo.
struct Desk : test::ExerciseDesk<> {
  // The order matters: the directory comes before the files in it, and the texts are loaded once
  // CM1.TXT has been written.
  Desk() {
    fs::create_directories(dir.path / "classes");
    Roster r;
    r.count = 2;
    r.records[0] = {"MARTIN", "Léa"_cp, 12, std::string(400, ' ')};
    r.records[1] = {"DURAND", "Théo"_cp, 5, std::string(400, ' ')};
    write_roster(pf, "CM1.LVE", r);
    files::write_file_atomic(
        dir.path / "classes/CM1.TXT",
        format_class_texts(
            {{"Un", {"Un."}}, {"Deux", {"Deux."}}, {"Le château"_cp, {"Trois.", "Encore."}}}));
    st.class_name = "CM1";
    st.texts = load_class_texts(pf, "CM1", ParagraphForm::trimmed);
    // Pupils count from 1, so 2 is records[1], DURAND, whose counter starts at 5. Texts do too:
    // text_number 3 goes with texts[2].
    st.pupil_number = 2;
    st.roster_name = "CM1.LVE";
    st.ui.surname = "DURAND";
    ui.first_name = "Théo"_cp;
    st.text_number = 3;
    st.text_title = st.texts[2].title;
  }
  fs::path his() const { return dir.path / "classes/CM1.HIS"; }
  History history() const { return parse_history(bytes_at(his())); }
  // Records one mark for activity k. The Enter is queued before the call because record_score
  // reads it from the scripted console while it runs.
  void record(int k, int mark) {
    st.mark = mark;
    sb.after(1.5).key(13);
    record_score(st, k);
  }
};

TEST(HistoryRecording, EachMarkIsALineWithTheCounterAfterItAndLireWritesNothing) {
  Desk d;
  d.record(0, 0);  // Lire: counter 6, no line
  EXPECT_FALSE(fs::exists(d.his()));
  d.record(6, 8);   // Compter: counter 7
  d.record(3, 10);  // Séparer: counter 8
  const History h = d.history();
  ASSERT_EQ(h.lines.size(), 2u);
  EXPECT_EQ(h.skipped, 0);
  const HistoryLine& first = h.lines[0];
  EXPECT_EQ(first.event, HistoryEvent::mark);
  EXPECT_EQ(first.surname, "DURAND");
  EXPECT_EQ(first.first_name, "Théo");
  // The roster starts at 5, Lire makes it 6 without a line, and Compter makes it 7: the line holds
  // the counter after its own mark.
  EXPECT_EQ(first.counter, 7);
  EXPECT_EQ(first.text, 3);
  EXPECT_EQ(first.title, "Le château");
  EXPECT_EQ(first.activity, 6);
  EXPECT_EQ(first.mark, 8);
  // The time is that of the run, so its shape is checked and not its value.
  EXPECT_TRUE(std::regex_match(first.when, std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
  EXPECT_EQ(h.lines[1].counter, 8);
  EXPECT_EQ(h.lines[1].activity, 3);
  EXPECT_EQ(h.lines[1].mark, 10);
  EXPECT_TRUE(bytes_at(d.his()).starts_with(history_header()));
  EXPECT_EQ(read_pupil(d.pf, "CM1.LVE", 2).counter, 8);
}

TEST(HistoryRecording, AHistoryThatCannotBeWrittenLosesNoMark) {
  Desk d;
  // A directory under the history's name makes the append fail whatever the user's rights, even
  // for root.
  fs::create_directory(d.his());  // no file can be appended there
  d.record(6, 8);
  const PupilRecord p = read_pupil(d.pf, "CM1.LVE", 2);
  // Text 3, activity 6: the roster keeps the mark 8 as two digits.
  EXPECT_EQ(mark_cell(p, 3, 6), "08");
  EXPECT_EQ(p.counter, 6);
  EXPECT_EQ(d.sb.remaining(), 0u) << "the pupil's Enter closed the recording as usual";
  // A full disk at the history's write: the same.
  fs::remove(d.his());
  {
    files::FaultPlan plan(d.pf.sys);
    // The roster's write goes first (temporary file), the history's second.
    plan.fail(files::Op::write, 2, ENOSPC);
    d.record(3, 9);
  }
  EXPECT_EQ(mark_cell(read_pupil(d.pf, "CM1.LVE", 2), 3, 3), "09");
  // Holds whether the failed append left no file or an empty one, since bytes_at gives an empty
  // string for both.
  EXPECT_EQ(d.history().lines.size(), 0u);
}

TEST(HistoryRecording, TheEditorsChangesToTheTextsLeaveTheHistoryAlone) {
  Desk d;
  d.record(6, 8);
  const std::string before = bytes_at(d.his());
  const auto texts = read_texts_for_editing(d.pf, "CM1");
  delete_class_text(d.pf, "CM1", 1, texts[0]);
  // Read again after the deletion: "Le château" has moved from third to second, so it is now[1]
  // and text 2 in the call below.
  const auto now = read_texts_for_editing(d.pf, "CM1");
  ClassText renamed = now[1];
  renamed.title = "Le manoir";
  replace_class_text(d.pf, "CM1", 2, now[1], renamed);
  EXPECT_EQ(bytes_at(d.his()), before)
      << "the history keeps the number and title it was written with";
  EXPECT_EQ(d.history().lines.at(0).title, "Le château");
}

// The utilities' flows, run as the teacher runs them.
void make_class(test::Rig& rig) {
  Roster r;
  r.count = 2;
  r.records[0] = {"ALBERT", "Marie", 3, std::string(400, ' ')};
  r.records[1] = {"BRUN", "Paul", 4, std::string(400, ' ')};
  rig.write("classes/CM1.LVE", encode_roster(r));
  rig.write("classes/CM1.TXT", format_class_texts({{"Le chat", {"Le chat dort . "}}}));
  HandOff h;
  h.roster_name = "CM1.LVE";
  // The tests start eleve_lv directly, without the menu, so the hand-off file that names the class
  // has to be put there first.
  write_handoff(rig.pf, h);
}

// The selection starts on the first item, so item 3 takes two Downs. The bypass key then answers
// the password.
void open_item(test::Rig& rig, int item) {
  rig.sb.key('*');
  for (int i = 1; i < item; ++i) rig.sb.ext(keys::kDown);
  rig.sb.key(keys::kEnter);
  rig.sb.key(static_cast<uint16_t>(kDefaultBypassKey));
}

TEST(HistoryUtilities, RenameDeleteAndResetEachWriteTheirLine) {
  struct Case {
    const char* what;
    // Queues the whole dialogue in advance; nothing runs until run_programs.
    std::function<void(test::Rig&)> keys;
    std::function<void(const HistoryLine&)> check;
  };
  const Case cases[] = {
      {"rename",
       [](test::Rig& rig) {
         open_item(rig, 3);
         rig.sb.key(13);                            // ALBERT
         rig.sb.ext(keys::kEnd).type("S").key(13);  // ALBERTS
         // Enter on the first name as it stands, which is why the check expects "Marie" on both
         // sides.
         rig.sb.key(13);
         rig.sb.ext(keys::kDown).key(13);
       },
       [](const HistoryLine& h) {
         EXPECT_EQ(h.event, HistoryEvent::rename);
         EXPECT_EQ(h.surname + " " + h.first_name, "ALBERT Marie");
         EXPECT_EQ(h.new_surname + " " + h.new_first_name, "ALBERTS Marie");
         EXPECT_EQ(h.counter, 3);
       }},
      {"delete",
       [](test::Rig& rig) {
         open_item(rig, 4);
         rig.sb.ext(keys::kDown).key(13);  // BRUN
         rig.sb.key('o');
         rig.sb.ext(keys::kDown).key(13);
       },
       [](const HistoryLine& h) {
         EXPECT_EQ(h.event, HistoryEvent::removal);
         EXPECT_EQ(h.surname + " " + h.first_name, "BRUN Paul");
         EXPECT_EQ(h.counter, 4);
       }},
      {"reset of the marks",
       [](test::Rig& rig) {
         // Both resets are behind item 5: Down chooses the marks, while the first choice, taken in
         // the next case, resets the class.
         open_item(rig, 5);
         rig.sb.ext(keys::kDown).key(13);
         rig.sb.key(13);
       },
       [](const HistoryLine& h) { EXPECT_EQ(h.event, HistoryEvent::marks_reset); }},
      {"reset of the class",
       [](test::Rig& rig) {
         open_item(rig, 5);
         rig.sb.key(13);
         rig.sb.key(13);
       },
       [](const HistoryLine& h) { EXPECT_EQ(h.event, HistoryEvent::class_reset); }},
  };
  for (const Case& c : cases) {
    // A new rig for each case, so the history holds the line of that case alone.
    test::Rig rig;
    make_class(rig);
    c.keys(rig);
    run_programs(rig, "eleve_lv");
    const History h = parse_history(rig.read("classes/CM1.HIS"));
    // ASSERT, not EXPECT: lines[0] below needs a line to exist.
    ASSERT_EQ(h.lines.size(), 1u) << c.what;
    EXPECT_EQ(h.skipped, 0) << c.what;
    c.check(h.lines[0]);
  }
}

TEST(HistoryUtilities, ARenameThatKeepsTheNamesWritesNothing) {
  test::Rig rig;
  make_class(rig);
  open_item(rig, 3);
  rig.sb.key(13);  // ALBERT
  // The same path as the rename above, but both names are accepted without typing.
  rig.sb.key(13).key(13);
  rig.sb.ext(keys::kDown).key(13);
  run_programs(rig, "eleve_lv");
  // Not even a header is written when nothing changed.
  EXPECT_FALSE(fs::exists(rig.dir.path / "classes/CM1.HIS"));
  EXPECT_EQ(read_roster(rig.pf, "CM1.LVE").records[0].surname, "ALBERT");
}

}  // namespace
}  // namespace lv
