#include "common/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/errors.h"
#include "platform/files.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

using test::run_error_code;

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

// A key that is present but unusable is damage: an empty or damaged hash must
// never let the default password in, and a bad bypass key or drive is no
// silent default either. Lines that are no setting are ignored.
TEST(Settings, AKeyPresentButUnusableIsDamage) {
  const std::string good_hash = hash_password("CANARD");
  for (const std::string& text : std::vector<std::string>{
           "password_hash=\n", "password_hash=$argon2id$garbage\n",
           "password_hash=" + good_hash.substr(0, good_hash.size() - 4) + "\n", "bypass_key=13\n",
           "bypass_key=5x\n", "bypass_key=\n", "drive_a=\n", "drive_a=/mnt/a\rb\n"})
    EXPECT_EQ(run_error_code([&] { parse_settings(text); }), err::kSettingsUnreadable) << text;
  const Settings s = parse_settings("# comment\nnoise\nunknown=1\r\npassword_hash=" + good_hash +
                                    "\r\nbypass_key=20\n drive_a = /mnt/cle \n");
  EXPECT_TRUE(check_password(s, "CANARD"));
  EXPECT_EQ(s.bypass_key, 20);
  EXPECT_EQ(s.drive_a, "/mnt/cle");
}

// A settings file that cannot be read is a run-time error of its own, for the
// error screen, never a crash or the defaults; only a missing file gives them.
TEST(Settings, AFileThatCannotBeReadIsAnErrorNeverTheDefaults) {
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
  };
  const auto write = [](const std::filesystem::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
  };
  const Case cases[] = {
      {"a directory", [](auto& d) { std::filesystem::create_directory(d / kSettingsName); }},
      {"a FIFO", [](auto& d) { ::mkfifo((d / kSettingsName).c_str(), 0600); }},
      {"oversized", [&](auto& d) { write(d / kSettingsName, std::string(70000, '#')); }},
      {"twice in two cases",
       [&](auto& d) {
         write(d / kSettingsName, "bypass_key=5\n");
         write(d / "LIVRALO.INI", "bypass_key=6\n");
       }},
      {"damaged", [&](auto& d) { write(d / kSettingsName, "password_hash=\n"); }},
  };
  for (const Case& c : cases) {
    test::TempDir dir;
    c.make(dir.path);
    EXPECT_EQ(run_error_code([&] { load_settings(dir.path); }), err::kSettingsUnreadable) << c.what;
  }
  // Unreadable by this account (written by root with mode 0600): root reads
  // every file, so the refusal comes from the fault plan.
  test::TempDir dir;
  write(dir.path / kSettingsName, "bypass_key=5\n");
  {
    files::System sys = files::system_calls();
    files::FaultPlan plan(sys);
    plan.fail(files::Op::open, 1, EACCES);
    EXPECT_EQ(run_error_code([&] { load_settings(dir.path, sys); }), err::kSettingsUnreadable);
  }
  std::filesystem::remove(dir.path / kSettingsName);
  EXPECT_EQ(load_settings(dir.path).bypass_key, kDefaultBypassKey);
}

// Every program shows its own error screen for such a file, before anything else.
TEST(Settings, EveryProgramShowsItsErrorScreenForADamagedFile) {
  for (const char* program : {"menu", "eleve_lv", "activ_lv", "gestion"}) {
    test::Rig rig;
    rig.write(kSettingsName, "password_hash=\n");
    test::run_programs(rig, program);
    EXPECT_NE(rig.screen().find("ATTENTION"), std::string::npos) << program << rig.screen();
    EXPECT_GT(rig.find_on_row(12, "Fichier livralo.ini illisible ou abîmé"), 0) << program;
  }
  // The transfer program's own screen: the message on row 23, and the step again.
  test::Rig rig;
  rig.write(kSettingsName, "password_hash=\n");
  test::run_programs(rig, "copie_lv");
  EXPECT_GT(rig.find_on_row(23, "Fichier livralo.ini illisible ou abîmé  ◄─┘  [Echap] = Fin"), 0)
      << rig.screen();
}

// In a group folder (set-group-ID directory) every account of the class reads
// the settings: mode 0640 and the folder's group. Elsewhere they stay private.
TEST(Settings, GroupFoldersGetAGroupReadableFile) {
  for (const bool group_folder : {false, true}) {
    test::TempDir dir;
    const gid_t folder_group = ::geteuid() == 0 ? 4242 : ::getegid();
    ASSERT_EQ(::chown(dir.path.c_str(), uid_t(-1), folder_group), 0);
    ASSERT_EQ(::chmod(dir.path.c_str(), group_folder ? 02770 : 0700), 0);
    save_settings(dir.path, Settings{});
    // Written again over a file of another mode and group.
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown((dir.path / kSettingsName).c_str(), 0, 0), 0);
    }
    ASSERT_EQ(::chmod((dir.path / kSettingsName).c_str(), 0644), 0);
    save_settings(dir.path, Settings{});
    struct stat st {};
    ASSERT_EQ(::stat((dir.path / kSettingsName).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, group_folder ? 0640u : 0600u) << group_folder;
    if (group_folder) {
      EXPECT_EQ(st.st_gid, folder_group);
    }
  }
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
