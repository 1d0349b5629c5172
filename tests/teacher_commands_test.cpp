// The teacher's commands as a teacher types them: French help on standard
// output with status 0, the version, French usage errors with status 2, and
// the data directory from --data or LIVRALO_DATA alike; the argument parser,
// the counts in French and the school's setting underneath.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/settings.h"
#include "platform/errors.h"
#include "platform/files.h"
#include "suite/command_line.h"
#include "suite/school_setting.h"
#include "suite/terminal_text.h"
#include "tests/support/rig.h"

namespace lv {
namespace {

namespace fs = std::filesystem;

struct Output {
  // Stays -1 when the shell cannot be started, a value none of the tests expects.
  int status = -1;
  std::string out;  // standard output only
};

// Runs a shell command with a UTF-8 locale; its standard output and status
// (standard error goes to /dev/null unless the command sends it elsewhere).
Output run(const std::string& command) {
  Output o;
  // Exported as a statement of its own, so the locale also holds for commands after a "cd / &&"; a
  // prefix assignment would reach the first command only.
  FILE* p = ::popen(("export LC_ALL=C.UTF-8; " + command).c_str(), "r");
  if (p == nullptr) return o;
  char buf[4096];
  // Read to the end before pclose, which closes the pipe: a command still writing would be cut off
  // by SIGPIPE.
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) o.out.append(buf, n);
  const int status = ::pclose(p);
  // WEXITSTATUS means something only after a normal exit; a command killed by a signal gives -1.
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return o;
}

std::string bin(const char* name) {
  return std::string(LV_BIN_DIR) + "/" + name;
}

TEST(TeacherCommands, HelpIsFrenchOnStandardOutputAndVersionAnswers) {
  for (const char* cmd : {"livralo", "lv_settings", "lv_report", "make_demo"}) {
    const Output help = run(bin(cmd) + " --help 2>/dev/null");
    EXPECT_EQ(help.status, 0) << cmd;
    // rfind with position 0 can match at the very start only, so this is a "starts with" test: 0
    // when it does, npos otherwise.
    EXPECT_EQ(help.out.rfind("Usage : " + std::string(cmd), 0), 0u) << cmd << "\n" << help.out;
    const Output version = run(bin(cmd) + " --version 2>/dev/null");
    EXPECT_EQ(version.status, 0) << cmd;
    EXPECT_EQ(version.out.rfind(std::string(cmd) + " 1.", 0), 0u) << cmd << ": " << version.out;
  }
}

TEST(TeacherCommands, UsageErrorsAreFrenchOnStandardErrorWithStatusTwo) {
  struct Case {
    const char* command;
    const char* said;
  };
  for (const Case& c : {
           Case{"livralo --bad", "livralo : option inconnue « --bad »"},
           Case{"livralo --data", "l'option --data demande une valeur"},
           Case{"lv_settings", "il manque la commande"},
           Case{"lv_settings frobnicate", "commande inconnue « frobnicate »"},
           Case{"lv_settings bypass", "il manque la valeur de bypass"},
           Case{"lv_settings show extra", "argument en trop « extra »"},
           Case{"lv_report", "il manque le nom de la classe"},
           Case{"lv_report cm1 --csv", "l'option --csv demande une valeur"},
           Case{"lv_report --help=yes", "l'option --help ne prend pas de valeur"},
           Case{"make_demo --bad", "option inconnue « --bad »"},
       }) {
    // The order of the redirections matters: standard error is sent to the pipe first, then
    // standard output to /dev/null, so o.out holds the error text alone. The other way round both
    // would vanish.
    const Output o = run(std::string(LV_BIN_DIR) + "/" + c.command + " 2>&1 >/dev/null");
    EXPECT_EQ(o.status, 2) << c.command;
    EXPECT_NE(o.out.find(c.said), std::string::npos) << c.command << "\n" << o.out;
    // The closing quotation mark tells the hint from a message that merely names the option, as
    // the one for --help=yes does.
    EXPECT_NE(o.out.find("--help »"), std::string::npos) << c.command << ": no hint\n" << o.out;
  }
}

// A data directory with settings of its own, reached from elsewhere.
struct SettingsDir {
  test::TempDir dir;
  SettingsDir() {
    Settings s;
    // 7 is shown as Ctrl+G, the seventh letter; the tests below rely on this value and on the
    // drive's path.
    s.bypass_key = 7;
    s.drive_a = "/media/CLE";
    save_settings(dir.path, s);
  }
};

TEST(TeacherCommands, SettingsAreReadFromDataOptionOrEnvironmentAlike) {
  SettingsDir data;
  const std::string dir = data.dir.path.string();
  // Four ways to the same directory. In the last one the variable names another place and the
  // option follows the command word, so it also shows that --data wins over the environment and
  // may come late.
  for (const std::string& how :
       {bin("lv_settings") + " --data " + dir + " show",
        bin("lv_settings") + " --data=" + dir + " show",
        "LIVRALO_DATA=" + dir + " " + bin("lv_settings") + " show",
        "cd / && LIVRALO_DATA=/nowhere " + bin("lv_settings") + " show --data " + dir}) {
    const Output o = run(how);
    EXPECT_EQ(o.status, 0) << how;
    EXPECT_EQ(o.out,
              "Mot de passe : celui d'origine (VORDAN)\n"
              "Touche de passage : 7 (Ctrl+G)\n"
              "Lecteur A: : /media/CLE\n")
        << how;
  }
  const Output o = run(bin("lv_settings") + " --data " + dir + " bypass 12");
  EXPECT_EQ(o.status, 0);
  EXPECT_EQ(o.out, "Enregistré dans " + dir + "/livralo.ini\n");
  // Read back from the file, so the message alone cannot make the test pass.
  EXPECT_EQ(load_settings(data.dir.path).bypass_key, 12);
}

TEST(TeacherCommands, SettingsRefusalsChangeNothing) {
  SettingsDir data;
  // The file's whole content is kept, so that a partial or reordered rewrite shows in the last
  // check too.
  const std::string before = files::read_file(data.dir.path / kSettingsName);
  // 0 and 27 lie just outside the 26 letters of Ctrl+A to Ctrl+Z. The "--" before -3 ends the
  // options, so that -3 arrives as a value and not as an unknown option, which would end with
  // status 2.
  for (const char* value : {"27", "0", "5x", "-- -3", "abc"}) {
    const Output o = run(bin("lv_settings") + " --data " + data.dir.path.string() + " bypass " +
                         value + " 2>&1");
    // A refused value gives status 1, a mistyped command line status 2.
    EXPECT_EQ(o.status, 1) << value;
    EXPECT_NE(o.out.find("rien n'est changé"), std::string::npos) << value << "\n" << o.out;
  }
  const Output missing = run(bin("lv_settings") + " --data /nonexistent/x show 2>&1");
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.out.find("/nonexistent/x n'est pas un dossier"), std::string::npos);
  EXPECT_EQ(files::read_file(data.dir.path / kSettingsName), before);
}

TEST(TeacherCommands, ReportReadsTheClassFromDataOptionOrEnvironment) {
  test::TempDir data;
  ASSERT_EQ(run(bin("make_demo") + " " + data.path.string() + " >/dev/null").status, 0);
  // The report made inside the directory is the reference. The runs below start from /, so only
  // the option or the variable can lead them to the class.
  const std::string here = run("cd " + data.path.string() + " && " + bin("lv_report") + " cm1").out;
  // Checked first, because two empty outputs would compare equal below.
  ASSERT_NE(here.find("Classe CM1"), std::string::npos) << here;
  EXPECT_EQ(run("cd / && " + bin("lv_report") + " --data " + data.path.string() + " cm1").out,
            here);
  EXPECT_EQ(run("cd / && LIVRALO_DATA=" + data.path.string() + " " + bin("lv_report") + " cm1").out,
            here);
  const Output none = run("cd / && " + bin("lv_report") + " --data /nonexistent/x cm1 2>&1");
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("/nonexistent/x n'est pas un dossier"), std::string::npos) << none.out;
}

TEST(TeacherCommands, CountsAgreeInNumber) {
  struct Case {
    long n;
    const char* said;
  };
  // In French zero takes the singular; the plural starts at 2.
  for (const Case& c : {Case{0, "0 exercice"}, Case{1, "1 exercice"}, Case{2, "2 exercices"},
                        Case{39, "39 exercices"}})
    EXPECT_EQ(counted(c.n, "exercice"), c.said);
}

TEST(TeacherCommands, ArgumentsFromTheOptionTable) {
  // The true marks an option that takes a value, in either form: --csv n.csv or --data=/d.
  const std::vector<Option> table = {{"--help"}, {"--data", true}, {"--csv", true}};
  const auto parse = [&](std::vector<std::string> words) {
    // The first entry stands for the command's name and must not turn up among the operands. The
    // other pointers lead into words, which is gone once the lambda returns, so the result must
    // not depend on them.
    std::vector<char*> argv = {const_cast<char*>("cmd")};
    for (std::string& w : words) argv.push_back(w.data());
    return parse_arguments(static_cast<int>(argv.size()), argv.data(), table);
  };
  const Arguments a = parse({"cm1", "--csv", "n.csv", "--data=/d", "--", "--help"});
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.value("--csv"), "n.csv");
  EXPECT_EQ(a.value("--data"), "/d");
  // The --help after the bare "--" is an operand, not the option.
  EXPECT_FALSE(a.has("--help"));
  EXPECT_EQ(a.operands, (std::vector<std::string>{"cm1", "--help"}));
  EXPECT_EQ(parse({"-"}).operands, std::vector<std::string>{"-"}) << "a lone dash is an operand";
  // An empty value after "=" has a message of its own, apart from that for a missing value.
  EXPECT_EQ(parse({"--data="}).error, "l'option --data demande une valeur non vide");
  EXPECT_EQ(parse({"--csv"}).error, "l'option --csv demande une valeur");
  EXPECT_EQ(parse({"-x"}).error, "option inconnue « -x »");
}

TEST(SchoolSetting, ReadsTheDirectoryAndTheClass) {
  // One text for several rules: blanks around keys and values and a carriage return are dropped, a
  // comment may follow a value, and an unknown key or a line without "=" is passed over.
  const SchoolSetting s = parse_school_setting(
      "# Livralo à l'école\n dossier = /srv/livralo \r\nclasse=cm1 # la nôtre\n"
      "autre=1\nsans egal\n");
  EXPECT_EQ(s.data_dir, "/srv/livralo");
  // Written in lower case in the text, given back in capitals.
  EXPECT_EQ(s.class_name, "CM1");
  EXPECT_EQ(parse_school_setting("").data_dir, "");
  // A path, a name of ten letters and a name with a blank inside.
  for (const char* bad : {"classe=../x", "classe=TROPLONGUE", "classe=C M1"}) {
    try {
      parse_school_setting(bad);
      // Reached only when nothing was thrown; an exception of another type leaves the loop and
      // fails the test.
      ADD_FAILURE() << bad << " was taken";
    } catch (const RunError& e) {
      EXPECT_EQ(e.code, err::kSettingsUnreadable) << bad;
    }
  }
}

TEST(SchoolSetting, AnIconStartFallsBackToTheEnvironmentThenTheUsersOwnDirectory) {
  test::TempDir home;
  ::setenv("LIVRALO_DATA", "/from/env", 1);
  // The variable is set at this point, so the school's directory is seen to win over it.
  EXPECT_EQ(icon_data_directory(SchoolSetting{"/srv/livralo", ""}), "/srv/livralo");
  EXPECT_EQ(icon_data_directory(SchoolSetting{}), "/from/env");
  ::unsetenv("LIVRALO_DATA");
  ::setenv("XDG_DATA_HOME", (home.path / "share").c_str(), 1);
  // With the variable gone, the user's data directory comes next. It is pointed into the temporary
  // home to keep the tester's own directory out of it; "share" does not exist there beforehand, so
  // both levels have to be made.
  EXPECT_EQ(icon_data_directory(SchoolSetting{}), home.path / "share" / "livralo");
  EXPECT_TRUE(fs::is_directory(home.path / "share" / "livralo")) << "made when missing";
  ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace lv
