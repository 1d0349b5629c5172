#include "common/settings.h"

#include <sodium.h>

#include <charconv>
#include <sstream>
#include <stdexcept>

#include "common/words.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv {
namespace {

void init_sodium() {
  if (sodium_init() < 0) throw RunError(err::kDeviceIo, "libsodium cannot start");
}

}  // namespace

bool valid_password(std::string_view pw) {
  if (pw.size() != 6) return false;
  for (char c : pw)
    if (c < 'A' || c > 'Z') return false;
  return true;
}

bool valid_bypass_key(int code) {
  return code >= 1 && code < 32 && code != 8 && code != 9 && code != 13 && code != 27;
}

std::string hash_password(std::string_view capitals) {
  init_sodium();
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str(out, capitals.data(), capitals.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw RunError(err::kDeviceIo, "password hash failed (out of memory)");
  return out;
}

bool check_password(const Settings& s, std::string_view typed) {
  init_sodium();
  const std::string caps = to_upper(typed);
  const std::string hash =
      s.password_hash.empty() ? hash_password(kDefaultPassword) : s.password_hash;
  if (hash.size() >= crypto_pwhash_STRBYTES) return false;
  return crypto_pwhash_str_verify(hash.c_str(), caps.data(), caps.size()) == 0;
}

Settings parse_settings(std::string_view text) {
  Settings s;
  std::istringstream in{std::string(text)};
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    const std::string key = trim(line.substr(0, eq));
    const std::string value = trim(line.substr(eq + 1));
    if (key == "password_hash") {
      s.password_hash = value;
    } else if (key == "bypass_key") {
      int code = 0;
      auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), code);
      if (ec == std::errc{} && p == value.data() + value.size() && valid_bypass_key(code))
        s.bypass_key = code;
    } else if (key == "drive_a" && !value.empty()) {
      s.drive_a = value;
    }
  }
  return s;
}

std::string format_settings(const Settings& s) {
  std::string out = "# Livralo settings. Change them with lv_settings (see README).\n";
  if (!s.password_hash.empty()) out += "password_hash=" + s.password_hash + "\n";
  out += "bypass_key=" + std::to_string(s.bypass_key) + "\n";
  out += "drive_a=" + s.drive_a.string() + "\n";
  return out;
}

Settings load_settings(const std::filesystem::path& data_dir) {
  const auto path = files::find_dos(data_dir, kSettingsName);
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return Settings{};
  return parse_settings(files::read_file(path, 64 * 1024));
}

void save_settings(const std::filesystem::path& data_dir, const Settings& s) {
  files::write_file_atomic(files::find_dos(data_dir, kSettingsName), format_settings(s), 0600);
}

}  // namespace lv
