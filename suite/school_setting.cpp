/*
 * Reads "key=value" lines into a data directory and a class name, and settles which data directory
 * a start from an icon uses. load_school_setting finds the file and hands its text to
 * parse_school_setting, which touches no file itself; a missing file gives an empty setting. The
 * result then goes to icon_data_directory, where an empty directory means that the environment
 * decides. Bad class names and a directory that cannot be made are thrown as RunError.
 */
#include "suite/school_setting.h"

#include <cstdlib>
#include <system_error>

#include "platform/errors.h"
#include "platform/files.h"

namespace lv {
namespace {

// Dropping '\r' lets a file with CRLF line ends read the same. The result is a view into `s` and
// must not outlive its text.
std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Small letters fail, so the name must be put in capitals first; accented letters fail in either
// case.
bool plain_class_name(const std::string& name) {
  if (name.empty() || name.size() > 8) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

std::filesystem::path from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::filesystem::path(value) : std::filesystem::path{};
}

}  // namespace

SchoolSetting parse_school_setting(std::string_view text) {
  SchoolSetting s;
  while (!text.empty()) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    // The comment is cut before trimming, and '#' counts anywhere: "classe=cm1 # salle 2" leaves
    // "classe=cm1".
    line = trimmed(line.substr(0, line.find('#')));
    // Only the first '=' splits, so a path may contain others. When a key is repeated, its last
    // line wins.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = trimmed(line.substr(0, eq));
    const std::string value(trimmed(line.substr(eq + 1)));
    if (key == "dossier") {
      s.data_dir = value;
    } else if (key == "classe") {
      s.class_name = files::ascii_upper(value);
      // "classe=" with no value is refused too, whereas an empty "dossier=" just counts as not
      // set.
      if (!plain_class_name(s.class_name))
        throw RunError(err::kSettingsUnreadable, "classe=" + value);
    }
  }
  return s;
}

std::filesystem::path school_setting_file() {
  const std::filesystem::path given = from_environment("LIVRALO_CONF");
  return given.empty() ? std::filesystem::path(kSchoolSettingFile) : given;
}

SchoolSetting load_school_setting() {
  const std::filesystem::path file = school_setting_file();
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return {};
  return parse_school_setting(files::read_file(file, 64 * 1024));
}

std::filesystem::path icon_data_directory(const SchoolSetting& school) {
  if (!school.data_dir.empty()) return school.data_dir;
  const std::filesystem::path env = from_environment("LIVRALO_DATA");
  if (!env.empty()) return env;
  std::filesystem::path base = from_environment("XDG_DATA_HOME");
  // The XDG rules have relative paths ignored, so such a value is treated like an unset one.
  if (base.empty() || base.is_relative()) base = from_environment("HOME") / ".local" / "share";
  const std::filesystem::path own = base / "livralo";
  std::error_code ec;
  // A directory that already exists is no error, so this can run at every start.
  std::filesystem::create_directories(own, ec);
  if (ec) throw RunError(basic_error_from_errno(ec.value()), own.string());
  return own;
}

}  // namespace lv
