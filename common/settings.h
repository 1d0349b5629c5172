// The settings of a data directory (livralo.ini): the teacher password of the
// pupil program, stored only as a salted hash of its capital form, its bypass
// key, and the directory that stands for drive A:.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace lv {

inline constexpr const char* kSettingsName = "livralo.ini";
inline constexpr const char* kDefaultPassword = "VORDAN";
inline constexpr int kDefaultBypassKey = 5;  // Ctrl+E
inline constexpr const char* kDefaultDriveA = "/media/floppy";

struct Settings {
  std::string password_hash;  // libsodium crypto_pwhash_str of the capital form
  int bypass_key = kDefaultBypassKey;
  std::filesystem::path drive_a = kDefaultDriveA;
};

// Pure reader and writer of the file's lines ("key=value"). Unknown keys and
// lines without "=" are ignored; a known key with an unusable value (an empty
// or damaged hash, a bad bypass key, an empty drive) is RunError
// err::kSettingsUnreadable.
Settings parse_settings(std::string_view text);
std::string format_settings(const Settings& s);

// The settings of a data directory; a missing file gives the defaults (the
// password VORDAN). A file that cannot be read (no access, not a plain file,
// too large, two names differing by case) or holds a damaged value is RunError
// err::kSettingsUnreadable.
Settings load_settings(const std::filesystem::path& data_dir,
                       const files::System& sys = files::real_system());
// Written atomically with mode 0600, or 0640 with the folder's group when the
// data directory is a group folder (set-group-ID). False when the new file has
// its name but the folder's flush failed: saved, only the disk did not confirm it.
bool save_settings(const std::filesystem::path& data_dir, const Settings& s,
                   const files::System& sys = files::real_system());

// A new password is six capital letters A-Z.
bool valid_password(std::string_view pw);
// A bypass key is a control character other than 8, 9, 13 and 27.
bool valid_bypass_key(int code);
std::string hash_password(std::string_view capitals);
// Verifies a typed password (compared in capitals) against the stored hash.
bool check_password(const Settings& s, std::string_view typed);

}  // namespace lv
