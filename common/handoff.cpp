/*
 * Reads and writes the two small files by which programs pass on class, text and pupil, and sets
 * up the run directory that can hold them. start_run decides on that directory;
 * hand_run_its_class, which needs pf.run_dir already set, may then write a first hand-off there.
 * Both files are located through the same two directory functions, so they move together.
 */
#include "common/handoff.h"

#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "common/basic_input.h"
#include "common/roster.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv {

namespace {

// The file is one short line; anything larger is not a hand-off file.
constexpr std::size_t kHandOffLimit = 4096;
constexpr std::size_t kIdentityNamesSize = 30;
// A well-formed identity file has at most 36 bytes: two digits, CR LF, 30 name bytes, CR LF.
constexpr std::size_t kIdentityLimit = 64;

// Writes one file of the pair, atomically for its readers. In the run's own
// directory no other process writes, so the temporaries an interrupted write
// left there are swept first; and nothing there outlives the run, so nothing
// is flushed: a power cut ends the run with its files.
void write_pair_file(Platform& pf, const char* name, std::string_view bytes) {
  const auto path = files::find_dos(handoff_write_dir(pf), name);
  if (!pf.run_dir.empty()) {
    files::sweep_temporaries(path, pf.sys);
    files::replace_file_unflushed(path, bytes, pf.sys);
    return;
  }
  files::replace_file(path, bytes, {}, {}, pf.sys);
  // The file is already replaced here, so a failed directory sync sets a flag instead of raising
  // an error.
  if (!files::try_sync_directory(path.parent_path(), pf.sys)) pf.write_unconfirmed = true;
}

}  // namespace

std::optional<HandOff> parse_handoff(std::string_view bytes) {
  BasicInput in(bytes);
  constexpr int64_t kShortMin = std::numeric_limits<int16_t>::min();
  constexpr int64_t kShortMax = std::numeric_limits<int16_t>::max();
  HandOff h;
  const auto carried =
      in.number(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (!carried) return std::nullopt;
  h.carried = static_cast<int32_t>(*carried);
  // The list follows the file's order: after carried, the values 3,2,0,0,2,1 give text 3,
  // paragraphs 2, pupil 0, spare 0, entry_flag 2, colour_flag 1. Only the 16-bit range is checked,
  // so a negative text number passes.
  for (int* item : {&h.text, &h.paragraphs, &h.pupil, &h.spare, &h.entry_flag, &h.colour_flag}) {
    const auto v = in.number(kShortMin, kShortMax);
    if (!v) return std::nullopt;
    *item = static_cast<int>(*v);
  }
  auto name = in.string_item();
  if (!name) return std::nullopt;
  h.roster_name = std::move(*name);
  return h;
}

std::string format_handoff(const HandOff& h) {
  std::string out;
  for (int64_t v : {int64_t{h.carried}, int64_t{h.text}, int64_t{h.paragraphs}, int64_t{h.pupil},
                    int64_t{h.spare}, int64_t{h.entry_flag}, int64_t{h.colour_flag}})
    out += std::to_string(v) + ",";
  return out + "\"" + h.roster_name + "\"\r\n";
}

// "CM1.LVE" gives "CM1". The size test keeps the unsigned subtraction from wrapping; the ending
// itself is not checked.
std::string class_name_of(std::string_view roster_name) {
  return roster_name.size() < 4 ? std::string()
                                : std::string(roster_name.substr(0, roster_name.size() - 4));
}

std::filesystem::path handoff_read_dir(const Platform& pf) {
  if (pf.run_dir.empty()) return pf.data_dir;
  std::error_code ec;
  // A failed check counts as no file. The hand-off alone decides, for the identity file too: an
  // identity written to the run directory first is not read until the hand-off is there.
  return std::filesystem::exists(pf.run_dir / kHandOffName, ec) ? pf.run_dir : pf.data_dir;
}

std::filesystem::path handoff_write_dir(const Platform& pf) {
  return pf.run_dir.empty() ? pf.data_dir : pf.run_dir;
}

HandOff read_handoff_unchecked(Platform& pf) {
  const auto path = files::find_dos(handoff_read_dir(pf), kHandOffName);
  const std::string bytes = files::read_file(path, kHandOffLimit, pf.sys);
  auto h = parse_handoff(bytes);
  if (!h) throw RunError(err::kInputPastEnd, "damaged hand-off file " + path.string());
  return *h;
}

HandOff read_handoff(Platform& pf) {
  HandOff h = read_handoff_unchecked(pf);
  if (!is_roster_file_name(h.roster_name))
    throw RunError(err::kBadFileName, "not a roster file name: " + h.roster_name);
  return h;
}

// Damaged contents give nothing, but a RunError from the lookup or the read still reaches the
// caller.
std::optional<HandOff> read_handoff_if_any(Platform& pf) {
  const auto path = files::find_dos(handoff_read_dir(pf), kHandOffName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::nullopt;
  return parse_handoff(files::read_file(path, kHandOffLimit, pf.sys));
}

void write_handoff(Platform& pf, const HandOff& h) {
  // A name that could not be read back is refused rather than written.
  if (!is_roster_file_name(h.roster_name))
    throw RunError(err::kBadFileName, "not a roster file name: " + h.roster_name);
  write_pair_file(pf, kHandOffName, format_handoff(h));
}

std::optional<RunDir> start_run(const std::filesystem::path& data_dir) {
  const char* run = std::getenv(kRunVariable);
  // Worked out before the variable is removed, because the text getenv points to belongs to the
  // environment.
  const bool started_by_livralo = run != nullptr && *run != '\0';
  ::unsetenv(kRunVariable);
  if (!started_by_livralo) {
    try {
      std::error_code ec;
      if (std::filesystem::exists(files::find_dos(data_dir, kHandOffName), ec)) return std::nullopt;
    } catch (const RunError&) {
      return std::nullopt;  // two spellings of the file: the program's error screen names it
    }
  }
  return RunDir::create(run_dir_base());
}

void hand_run_its_class(Platform& pf) {
  const char* given = std::getenv(kRunClassVariable);
  const std::string class_name = given != nullptr ? given : "";
  ::unsetenv(kRunClassVariable);
  if (pf.run_dir.empty() || !is_roster_file_name(class_name + ".LVE")) return;
  HandOff h;
  try {
    // This must come before write_handoff: once the run has its own hand-off, the data directory's
    // is no longer read. Only carried is taken over; the other fields keep their defaults, text 1
    // and no pupil.
    if (const auto before = read_handoff_if_any(pf)) h.carried = before->carried;
  } catch (const RunError&) {
    // A damaged hand-off of the data directory: the run's is written anew.
  }
  h.roster_name = class_name + ".LVE";
  write_handoff(pf, h);
}

// For record 7, eol is 1 and the rest must be 32 bytes. The names are cut by length alone, so a CR
// LF among them does not end them early.
std::optional<PupilIdentity> parse_identity(std::string_view bytes) {
  const std::size_t eol = bytes.find("\r\n");
  if (eol == 0 || eol > 2 || eol == std::string_view::npos) return std::nullopt;
  PupilIdentity id;
  for (char c : bytes.substr(0, eol)) {
    if (c < '0' || c > '9') return std::nullopt;
    id.record = id.record * 10 + (c - '0');
  }
  const std::string_view rest = bytes.substr(eol + 2);
  if (rest.size() != kIdentityNamesSize + 2 || !rest.ends_with("\r\n")) return std::nullopt;
  id.names = std::string(rest.substr(0, kIdentityNamesSize));
  return id;
}

// Nothing is checked here: parse_identity accepts the result only for a record from 0 to 99 and
// exactly 30 name bytes.
std::string format_identity(const PupilIdentity& id) {
  return std::to_string(id.record) + "\r\n" + id.names + "\r\n";
}

std::optional<PupilIdentity> read_identity(Platform& pf) {
  const auto path = files::find_dos(handoff_read_dir(pf), kIdentityName);
  std::string bytes;
  try {
    bytes = files::read_file(path, kIdentityLimit, pf.sys);
  } catch (const RunError& e) {
    // Only a missing file becomes nothing; other failures go on to the caller and cannot pass for
    // an absent identity.
    if (e.code == err::kFileNotFound) return std::nullopt;
    throw;
  }
  auto id = parse_identity(bytes);
  if (!id) throw RunError(err::kInputPastEnd, "damaged pupil identity file " + path.string());
  return id;
}

void write_identity(Platform& pf, const PupilIdentity& id) {
  write_pair_file(pf, kIdentityName, format_identity(id));
}

}  // namespace lv
