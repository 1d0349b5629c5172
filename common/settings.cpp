/*
 * Reads, checks and writes the key=value settings file, and hashes and verifies the password
 * through libsodium. load_settings passes the text to parse_settings, which throws on an unusable
 * value of a key it knows; only a missing file gives plain defaults. An empty password_hash means
 * that the default password applies, so the parser never accepts one from a line that is present.
 * save_settings writes the whole text anew, then flushes the directory.
 */
#include "common/settings.h"

#include <sodium.h>
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <sstream>
#include <stdexcept>

#include "common/words.h"
#include "platform/errors.h"
#include "platform/files.h"

namespace lv {
namespace {

constexpr std::size_t kSettingsLimit = 64 * 1024;

void init_sodium() {
  // sodium_init may be called again and then returns 1; only a negative result is a failure, so
  // each user of the library can call this first.
  if (sodium_init() < 0) throw RunError(err::kDeviceIo, "libsodium cannot start");
}

[[noreturn]] void damaged(const std::string& why) {
  throw RunError(err::kSettingsUnreadable, std::string(kSettingsName) + ": " + why);
}

// A hash string as hash_password writes it: parameters libsodium can read and
// a 32-byte hash (43 characters of base64), so that a line cut short is seen
// as damage rather than refusing every password.
bool usable_hash(const std::string& hash) {
  init_sodium();
  // 32 bytes are 256 bits, at 6 bits a character: 43 characters without padding.
  constexpr std::size_t kHashBase64 = 43;
  const std::size_t last = hash.rfind('$');
  // The size must leave room for the final zero byte. needs_rehash gives -1 only for a string it
  // cannot read; 1, for other cost parameters, is accepted.
  return !hash.empty() && hash.size() < crypto_pwhash_STRBYTES && last != std::string::npos &&
         hash.size() - last - 1 == kHashBase64 &&
         crypto_pwhash_str_needs_rehash(hash.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

int bypass_key_of(const std::string& value) {
  int code = 0;
  auto [p, ec] = std::from_chars(value.data(), value.data() + value.size(), code);
  // The number must fill the whole value: "12x" stops early and is refused, as is an empty value.
  if (ec != std::errc{} || p != value.data() + value.size() || !valid_bypass_key(code))
    damaged("bad bypass_key " + value);
  return code;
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
  // The salt is random, so hashing one password twice gives two different strings; they can be
  // checked only with the verify call, not compared.
  if (crypto_pwhash_str(out, capitals.data(), capitals.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
    throw RunError(err::kDeviceIo, "password hash failed (out of memory)");
  return out;
}

bool check_password(const Settings& s, std::string_view typed) {
  init_sodium();
  const std::string caps = to_upper(typed);
  // With no stored hash the default password is hashed on the spot, so both cases go through the
  // same verification.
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
    // Split at the first '=' only, because a hash string contains further ones in its parameters.
    const auto eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    const std::string key = trim(line.substr(0, eq));
    const std::string value = trim(line.substr(eq + 1));
    // A key that is present must be usable: a damaged hash must never give the
    // default password back, nor a damaged value any other default.
    if (key == "password_hash") {
      if (!usable_hash(value)) damaged("damaged password_hash");
      s.password_hash = value;
    } else if (key == "bypass_key") {
      s.bypass_key = bypass_key_of(value);
    } else if (key == "drive_a") {
      // The cast matters: with a signed char, bytes above 127 in a path would be negative and
      // count as control characters.
      const bool control = std::any_of(value.begin(), value.end(), [](char c) {
        return static_cast<unsigned char>(c) < 32 || c == 127;
      });
      if (value.empty() || control) damaged("bad drive_a");
      s.drive_a = value;
    }
  }
  return s;
}

std::string format_settings(const Settings& s) {
  std::string out = "# Livralo settings. Change them with lv_settings (see README).\n";
  // An empty hash is left out, since parse_settings would refuse the line as damaged.
  if (!s.password_hash.empty()) out += "password_hash=" + s.password_hash + "\n";
  out += "bypass_key=" + std::to_string(s.bypass_key) + "\n";
  out += "drive_a=" + s.drive_a.string() + "\n";
  return out;
}

Settings load_settings(const std::filesystem::path& data_dir, const files::System& sys) {
  std::string text;
  try {
    text = files::read_file(files::find_dos(data_dir, kSettingsName), kSettingsLimit, sys);
  } catch (const RunError& e) {
    // Any other failure must be reported: falling back to the defaults would bring the default
    // password back for a file that merely could not be read.
    if (e.code == err::kFileNotFound) return Settings{};
    damaged(std::string("cannot be read (") + e.what() + ")");
  }
  return parse_settings(text);
}

bool save_settings(const std::filesystem::path& data_dir, const Settings& s,
                   const files::System& sys) {
  // In a group folder (set-group-ID directory) every account of the group must
  // read the settings; elsewhere they are the account's own.
  struct stat dir {};
  // If stat fails, the folder counts as a private one and the file gets the narrower mode 0600.
  const bool group_folder = ::stat(data_dir.c_str(), &dir) == 0 && (dir.st_mode & S_ISGID) != 0;
  files::replace_file(files::find_dos(data_dir, kSettingsName), format_settings(s),
                      group_folder ? 0640 : 0600,
                      group_folder ? std::optional<gid_t>(dir.st_gid) : std::nullopt, sys);
  // False means only that the flush is unconfirmed; the new settings are already in place.
  return files::try_sync_directory(data_dir, sys);
}

}  // namespace lv
