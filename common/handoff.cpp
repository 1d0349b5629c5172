#include "common/handoff.h"

#include <cstdint>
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
constexpr std::size_t kIdentityLimit = 64;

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

std::string class_name_of(std::string_view roster_name) {
  return roster_name.size() < 4 ? std::string()
                                : std::string(roster_name.substr(0, roster_name.size() - 4));
}

HandOff read_handoff(Platform& pf) {
  const auto path = files::find_dos(pf.data_dir, kHandOffName);
  const std::string bytes = files::read_file(path, kHandOffLimit, pf.sys);
  auto h = parse_handoff(bytes);
  if (!h) throw RunError(err::kInputPastEnd, "damaged hand-off file " + path.string());
  if (!is_roster_file_name(h->roster_name))
    throw RunError(err::kBadFileName, "not a roster file name: " + h->roster_name);
  return *h;
}

void write_handoff(Platform& pf, const HandOff& h) {
  // A name that could not be read back is refused rather than written.
  if (!is_roster_file_name(h.roster_name))
    throw RunError(err::kBadFileName, "not a roster file name: " + h.roster_name);
  files::write_file_atomic(files::find_dos(pf.data_dir, kHandOffName), format_handoff(h), {}, {},
                           pf.sys);
}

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

std::string format_identity(const PupilIdentity& id) {
  return std::to_string(id.record) + "\r\n" + id.names + "\r\n";
}

std::optional<PupilIdentity> read_identity(Platform& pf) {
  const auto path = files::find_dos(pf.data_dir, kIdentityName);
  std::string bytes;
  try {
    bytes = files::read_file(path, kIdentityLimit, pf.sys);
  } catch (const RunError& e) {
    if (e.code == err::kFileNotFound) return std::nullopt;
    throw;
  }
  auto id = parse_identity(bytes);
  if (!id) throw RunError(err::kInputPastEnd, "damaged pupil identity file " + path.string());
  return id;
}

void write_identity(Platform& pf, const PupilIdentity& id) {
  files::write_file_atomic(files::find_dos(pf.data_dir, kIdentityName), format_identity(id), {}, {},
                           pf.sys);
}

}  // namespace lv
