#include "common/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "tests/support/rig.h"

namespace lv {
namespace {

TEST(Settings, TheDefaultPasswordIsVordanInAnyCase) {
  const Settings defaults;
  EXPECT_TRUE(check_password(defaults, "VORDAN"));
  EXPECT_TRUE(check_password(defaults, "vordan"));
  EXPECT_FALSE(check_password(defaults, "VORDAM"));
  EXPECT_FALSE(check_password(defaults, ""));
}

TEST(Settings, ANewPasswordIsStoredOnlyAsAHashWithPrivateMode) {
  test::TempDir dir;
  Settings s;
  s.password_hash = hash_password("CANARD");
  s.bypass_key = 20;
  s.drive_a = "/mnt/cle";
  save_settings(dir.path, s);

  std::ifstream in(dir.path / kSettingsName);
  const std::string stored((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(stored.find("CANARD"), std::string::npos) << "never in the clear";
  struct stat st {};
  ASSERT_EQ(::stat((dir.path / kSettingsName).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600);

  const Settings back = load_settings(dir.path);
  EXPECT_TRUE(check_password(back, "canard"));
  EXPECT_FALSE(check_password(back, "VORDAN"));
  EXPECT_EQ(back.bypass_key, 20);
  EXPECT_EQ(back.drive_a, "/mnt/cle");
}

TEST(Settings, ADamagedHashIsRefusedAndBadValuesKeepTheDefaults) {
  const Settings s = parse_settings("password_hash=$argon2id$garbage\nbypass_key=13\nnoise\n");
  EXPECT_FALSE(check_password(s, "VORDAN"));
  EXPECT_EQ(s.bypass_key, kDefaultBypassKey) << "13 (Enter) cannot be the bypass key";
}

TEST(Settings, PasswordAndBypassKeyRules) {
  const struct {
    const char* pw;
    bool ok;
  } pws[] = {
      {"VORDAN", true}, {"vordan", false}, {"VORDA", false}, {"VORDAN1", false}, {"VOR AN", false}};
  for (const auto& c : pws) EXPECT_EQ(valid_password(c.pw), c.ok) << c.pw;
  for (int code : {8, 9, 13, 27, 0, 32, 65}) EXPECT_FALSE(valid_bypass_key(code)) << code;
  for (int code : {1, 5, 20, 31}) EXPECT_TRUE(valid_bypass_key(code)) << code;
}

}  // namespace
}  // namespace lv
