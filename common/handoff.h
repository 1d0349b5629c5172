// The hand-off file point_lv.dat: one line of eight comma-separated values that
// carries the class, the pupil and the text from one program to the next.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/program.h"
#include "platform/run_dir.h"

namespace lv {

struct HandOff {
  int32_t carried = 0;      // item 1: belongs to the launcher, passed on unchanged
  int text = 1;             // item 2: current text number
  int paragraphs = 1;       // item 3: its paragraph count
  int pupil = 0;            // item 4: record number, 0 = no pupil named
  int spare = 0;            // item 5
  int entry_flag = 1;       // item 6: 1 just after the pupil program, 2 after a restart
  int colour_flag = 1;      // item 7
  std::string roster_name;  // item 8: CP850, class name + ".LVE"
  bool operator==(const HandOff&) const = default;
};

inline constexpr const char* kHandOffName = "point_lv.dat";

// Pure readers and writers over bytes. parse returns nothing for a damaged line.
std::optional<HandOff> parse_handoff(std::string_view bytes);
std::string format_handoff(const HandOff& h);  // `1,3,2,0,0,2,1,"CM1.LVE"` + CR LF

// The class name: the roster file name less its last four characters.
std::string class_name_of(std::string_view roster_name);

// Where the pair (hand-off and identity file) lives. Without a run directory
// (pf.run_dir empty) it is the data directory, for reading and writing. With
// one, the pair is written there, and read there once the run has written a
// hand-off; until then it is read from the data directory (the first program
// of a run finds what an older launcher or a teacher left there).
// Every reader and writer of the pair goes through the routines below.
std::filesystem::path handoff_read_dir(const Platform& pf);
std::filesystem::path handoff_write_dir(const Platform& pf);

// The hand-off file. A missing file is RunError 53, a damaged one 62; a roster
// name that is not a plain DOS name ending in ".LVE" is RunError 64.
HandOff read_handoff(Platform& pf);
// The same without the check of the roster name, for a program that uses
// only the colour flag.
HandOff read_handoff_unchecked(Platform& pf);
// The hand-off as it stands, or nothing when there is none or it is damaged.
std::optional<HandOff> read_handoff_if_any(Platform& pf);
void write_handoff(Platform& pf, const HandOff& h);  // atomic replacement

// The run directory of a program started on the terminal in `data_dir`: one
// is made when the suite was started as a school starts it (livralo, which
// sets LIVRALO_RUN in the environment; this clears it) or when the data
// directory holds no hand-off file. A program started directly by its own name
// in a data directory that holds one gets none, and reads and rewrites the
// file there as the old programs did.
std::optional<RunDir> start_run(const std::filesystem::path& data_dir);
inline constexpr const char* kRunVariable = "LIVRALO_RUN";
// Set by livralo for a start on a chosen class (the pupils' icon): the run's
// first hand-off names that class. Read and cleared by hand_run_its_class.
inline constexpr const char* kRunClassVariable = "LIVRALO_CLASS";
// Writes the run's first hand-off, naming the class of kRunClassVariable and
// keeping the carried value of the hand-off the run would read; does nothing
// without a run directory or a class that is a plain DOS name.
void hand_run_its_class(Platform& pf);

// The pupil's identity beside the hand-off file, written by the pupil program
// with every hand-off that names a pupil and only read by the exercise
// program: the record number and the 15 + 15 bytes of the surname and first
// name fields as the roster holds them, so that the pupil's record is found
// again when records have shifted. The names are taken as bytes, never parsed.
// The file: the record number in decimal, CR LF, the 30 bytes, CR LF.
inline constexpr const char* kIdentityName = "point_lv.nom";
struct PupilIdentity {
  int record = 0;
  std::string names;  // 30 bytes, name_fields of the roster
  bool operator==(const PupilIdentity&) const = default;
};
std::optional<PupilIdentity> parse_identity(std::string_view bytes);  // nothing when damaged
std::string format_identity(const PupilIdentity& id);
// Nothing when there is no such file; a damaged one is RunError 62.
std::optional<PupilIdentity> read_identity(Platform& pf);
void write_identity(Platform& pf, const PupilIdentity& id);  // atomic replacement

}  // namespace lv
