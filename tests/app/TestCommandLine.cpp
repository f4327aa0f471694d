// The program's options and the data directory they choose, down to the real program started
// the way its desktop entry starts it.
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <fstream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/DataDirectory.h"
#include "app/NewProject.h"
#include "app/ProjectList.h"
#include "app/ProjectSettings.h"
#include "tests/support/HttpServer.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

using Action = CommandLine::Action;
using Place = CommandLine::Place;

// One row of the table: `name` becomes the test's suffix, `args` are the options without the
// program's own name, and `place` and `dataDir` count only when `action` is Run.
struct LineCase {
  const char* name;
  std::vector<std::string> args;
  Action action;
  Place place;
  std::string dataDir;
};

class CommandLineParse : public ::testing::TestWithParam<LineCase> {};

// Only the action is compared for Help; for Run the folder choice is compared too, and for Fail
// only that some message is given, not its wording.
TEST_P(CommandLineParse, ChoosesTheFolderOrSaysWhatIsWrong) {
  const LineCase& c = GetParam();
  const CommandLine line = CommandLine::Parse(c.args);
  EXPECT_EQ(line.action, c.action);
  if (c.action == Action::Run) {
    EXPECT_EQ(line.place, c.place);
    EXPECT_EQ(line.dataDir, c.dataDir);
  }
  if (c.action == Action::Fail) {
    EXPECT_FALSE(line.message.empty());
  }
}

// The lambda turns each row's `name` into the test's name, so names must stay unique and fit as
// gtest identifiers. HelpWins shows a help option anywhere winning over the rest; Twice and
// ProjectAndDataDir show that two folder choices on one line are refused.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineParse,
    ::testing::Values(
        LineCase{"None", {}, Action::Run, Place::CurrentDirectory, ""},
        LineCase{"Desktop", {"--desktop"}, Action::Run, Place::Desktop, ""},
        LineCase{"DataDir",
                 {"--data-dir", "/tmp/мои сайты"},
                 Action::Run,
                 Place::Given,
                 "/tmp/мои сайты"},
        LineCase{"DataDirEquals", {"--data-dir=rel/dir"}, Action::Run, Place::Given, "rel/dir"},
        LineCase{"Help", {"--help"}, Action::Help, Place::CurrentDirectory, ""},
        LineCase{"HelpWins", {"--data-dir", "x", "-h"}, Action::Help, Place::CurrentDirectory, ""},
        LineCase{"DataDirWithoutFolder", {"--data-dir"}, Action::Fail, Place::CurrentDirectory, ""},
        LineCase{"DataDirEmpty", {"--data-dir="}, Action::Fail, Place::CurrentDirectory, ""},
        LineCase{
            "Twice", {"--desktop", "--data-dir", "x"}, Action::Fail, Place::CurrentDirectory, ""},
        LineCase{"Project", {"--project", "мой сайт"}, Action::Run, Place::Project, ""},
        LineCase{"ProjectEquals", {"--project=второй"}, Action::Run, Place::Project, ""},
        LineCase{"ProjectWithoutName", {"--project"}, Action::Fail, Place::CurrentDirectory, ""},
        LineCase{"ProjectEmpty", {"--project="}, Action::Fail, Place::CurrentDirectory, ""},
        LineCase{"ProjectAndDataDir",
                 {"--project", "a", "--data-dir", "x"},
                 Action::Fail,
                 Place::CurrentDirectory,
                 ""},
        LineCase{"Unknown", {"--verbose"}, Action::Fail, Place::CurrentDirectory, ""},
        LineCase{"BareArgument", {"somewhere"}, Action::Fail, Place::CurrentDirectory, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// `--check` is a flag beside the folder choice rather than a choice of its own: it is accepted
// before or after `--desktop`, `--data-dir` or `--project`, and alone.
TEST(CommandLineCheck, TheCheckGoesWithAnyFolderChoice) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--check"},
                                             {"--check", "--data-dir", "x"},
                                             {"--desktop", "--check"},
                                             {"--check", "--project", "x"}}) {
    const CommandLine line = CommandLine::Parse(args);
    // `args[0]` only marks which line failed; for the `--desktop` line it prints that option, not
    // `--check`.
    EXPECT_EQ(line.action, Action::Run) << args[0];
    EXPECT_TRUE(line.check) << args[0];
  }
  EXPECT_FALSE(CommandLine::Parse({"--data-dir", "x"}).check);
  // An unknown option still fails the whole line even with `--check` present.
  EXPECT_EQ(CommandLine::Parse({"--check", "--bogus"}).action, Action::Fail);
}

// Prepare returns the folder to work in: "." for the current directory without making anything,
// the given path with its `project` subfolder made (again harmlessly on a second call), or the
// user data directory plus "/tarvik" for Desktop.
TEST(DataDirectory, ChosenFoldersAreMadeWithTheirProjectAndTheCurrentOneIsLeftAlone) {
  test::TempDir dir;
  CommandLine line;
  EXPECT_EQ(DataDirectory::Prepare(line), ".");

  line.place = Place::Given;
  line.dataDir = dir.File("new/data");
  EXPECT_EQ(DataDirectory::Prepare(line), line.dataDir);
  EXPECT_TRUE(g_file_test(dir.File("new/data/project").c_str(), G_FILE_TEST_IS_DIR));
  // A second start finds them.
  EXPECT_EQ(DataDirectory::Prepare(line), line.dataDir);

  line.place = Place::Desktop;
  EXPECT_EQ(DataDirectory::Prepare(line), std::string(g_get_user_data_dir()) + "/tarvik");

  // A folder that cannot be made says so.
  dir.Write("file", "x");
  line.place = Place::Given;
  line.dataDir = dir.File("file/data");
  try {
    DataDirectory::Prepare(line);
    ADD_FAILURE() << "no failure";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()),
              "Не удалось создать папку данных " + line.dataDir + ": Not a directory");
  }
  // Shown folds "." and ".." away: "new/./data/../data" becomes "new/data".
  EXPECT_EQ(DataDirectory::Shown(dir.File("new/./data/../data")), dir.File("new/data"));
}

// The program's own command line from its desktop entry.
std::vector<std::string> DesktopExec() {
  std::ifstream entry(TARVIK_SOURCE_DIR "/data/org.tarvik.Tarvik.desktop");
  std::string line;
  while (std::getline(entry, line)) {
    // Only the first `Exec=` line is used; skipping its five characters leaves the command, which
    // GLib splits by shell quoting rules. An empty result means no such line or one that cannot be
    // parsed.
    if (line.rfind("Exec=", 0) == 0) {
      gchar** argv = nullptr;
      if (!g_shell_parse_argv(line.c_str() + 5, nullptr, &argv, nullptr)) return {};
      std::vector<std::string> args(argv, argv + g_strv_length(argv));
      g_strfreev(argv);
      return args;
    }
  }
  return {};
}

// Runs the real program with `args` in `cwd` and `dataHome`; returns its exit status and output.
struct Outcome {
  // Stays -1 if the program could not be started; otherwise it holds the raw waitpid status, read
  // with WIFEXITED and WEXITSTATUS.
  int status = -1;
  std::string out;
};
Outcome Start(std::vector<std::string> args, const std::string& cwd, const std::string& dataHome,
              const std::string& waitFor = "") {
  // The entry's first word is swapped for the built binary, so the options come from the entry but
  // the program under test runs.
  args[0] = TARVIK_BINARY;
  std::vector<gchar*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  gchar** env = g_get_environ();
  // XDG_DATA_HOME in the child's environment decides where its user data directory, and so the
  // Desktop folder, lies.
  env = g_environ_setenv(env, "XDG_DATA_HOME", dataHome.c_str(), TRUE);
  GPid pid = 0;
  gint out = -1;
  Outcome run;
  // Only standard output is piped; standard error goes where the test's own goes.
  // DO_NOT_REAP_CHILD keeps the child for the waitpid below.
  if (!g_spawn_async_with_pipes(cwd.c_str(), argv.data(), env, G_SPAWN_DO_NOT_REAP_CHILD, nullptr,
                                nullptr, &pid, nullptr, &out, nullptr, nullptr)) {
    g_strfreev(env);
    return run;
  }
  g_strfreev(env);
  int status = 0;
  // At most 600 waits of 50 ms, 30 s in all; SIGTERM is sent even if the folder never appears, and
  // the caller then checks the folder itself.
  if (!waitFor.empty()) {
    // A window program: wait until it has made its folder, then end it.
    for (int i = 0; i < 600 && !g_file_test(waitFor.c_str(), G_FILE_TEST_IS_DIR); ++i)
      g_usleep(50000);
    kill(pid, SIGTERM);
  }
  waitpid(pid, &status, 0);
  g_spawn_close_pid(pid);
  char buffer[4096];
  // Output is read only after the child has ended, until end of file.
  for (ssize_t n; (n = read(out, buffer, sizeof buffer)) > 0;) run.out.append(buffer, n);
  close(out);
  run.status = status;
  return run;
}

TEST(Program, DesktopEntryKeepsTheFilesInTheDataHomeNotTheWorkingDirectory) {
  test::TempDir home, work;
  const auto args = DesktopExec();
  // The entry must start the program with exactly `--desktop` and no further options.
  ASSERT_EQ(args, (std::vector<std::string>{"tarvik", "--desktop"}));
  const std::string folder = home.Path() + "/tarvik";
  Start(args, work.Path(), home.Path(), folder + "/project");
  EXPECT_TRUE(g_file_test((folder + "/project").c_str(), G_FILE_TEST_IS_DIR));
  GDir* d = g_dir_open(work.Path().c_str(), 0, nullptr);
  ASSERT_TRUE(d);
  // An empty working directory has no first name to read.
  EXPECT_EQ(g_dir_read_name(d), nullptr) << "the working directory got files";
  g_dir_close(d);
}

TEST(Program, HelpListsTheOptionsAndABadOptionIsRefused) {
  test::TempDir work;
  const Outcome help = Start({"tarvik", "--help"}, work.Path(), work.Path());
  EXPECT_TRUE(WIFEXITED(help.status) && WEXITSTATUS(help.status) == 0);
  for (const char* option : {"--data-dir", "--desktop", "--help"})
    EXPECT_NE(help.out.find(option), std::string::npos) << option;
  const Outcome bad = Start({"tarvik", "--nonsense"}, work.Path(), work.Path());
  EXPECT_TRUE(WIFEXITED(bad.status) && WEXITSTATUS(bad.status) == 2);
  // A bad folder option is refused with the same status 2 when `--check` is given.
  const Outcome badCheck = Start({"tarvik", "--check", "--data-dir"}, work.Path(), work.Path());
  EXPECT_TRUE(WIFEXITED(badCheck.status) && WEXITSTATUS(badCheck.status) == 2);
}

TEST(Program, CheckOfAProjectByItsNameAndAnUnknownNameRefused) {
  test::TempDir home, work;
  ProjectSettings settings(work.Path());
  ProjectList list(settings, home.Path() + "/tarvik");
  // The project is made where a Desktop start with XDG_DATA_HOME set to `home` looks for projects,
  // so the child finds it by name.
  NewProject::Create(list, {"второй", "http://second.test/"});
  const Outcome known =
      Start({"tarvik", "--check", "--project", "второй"}, work.Path(), home.Path());
  EXPECT_TRUE(WIFEXITED(known.status) && WEXITSTATUS(known.status) == 0) << known.out;
  const Outcome unknown =
      Start({"tarvik", "--check", "--project", "третий"}, work.Path(), home.Path());
  EXPECT_TRUE(WIFEXITED(unknown.status) && WEXITSTATUS(unknown.status) == 2);
  // Every entry under projects must be the one made above: a refused name leaves no folder behind.
  GDir* d = g_dir_open((home.Path() + "/tarvik/projects").c_str(), 0, nullptr);
  ASSERT_TRUE(d);
  for (const char* name; (name = g_dir_read_name(d));)
    EXPECT_STREQ(name, "второй") << "an unknown project was made";
  g_dir_close(d);
}

TEST(Program, CheckPrintsALinePerRecordAndASummaryWithoutAWindow) {
  test::HttpServer site;
  site.Page("/", "<a href=\"https://www.tarvik.example/\">Tarvik</a>");
  test::TempDir data, work;
  // Each column file holds a header line, one line per record and a closing empty line, all with
  // CRLF; `count.rtf` gives the number of records, 2.
  const std::string header = "\xb9\r\n";  // "№"
  data.Write("count.rtf", "2\r\n");
  data.Write("index.rtf", header + "1\r\n2\r\n\r\n");
  // The second record's address is FTP and is expected below as unreachable.
  data.Write("url.rtf", "URL\r\n" + site.Url("/") + "\r\nftp://files.test/\r\n\r\n");
  data.Write("type.rtf", "T\r\n\r\n\r\n\r\n");
  data.Write("zamet.rtf", "Z\r\n\r\n\r\n\r\n");
  data.Write("date.rtf", "D\r\n01.12.2026\r\n01.12.2026\r\n\r\n");
  data.Write("otvet.rtf", "O\r\n\r\n\r\n\r\n");
  g_mkdir(data.File("project").c_str(), 0700);
  data.Write("project/url.rtf", "http://tarvik.example/");
  // No display: the check needs none.
  const char* display = g_getenv("DISPLAY");
  const std::string saved = display ? display : "";
  g_unsetenv("DISPLAY");
  const Outcome run =
      Start({"tarvik", "--check", "--data-dir", data.Path()}, work.Path(), work.Path());
  if (!saved.empty()) g_setenv("DISPLAY", saved.c_str(), TRUE);
  ASSERT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) << run.out;
  // A record's line holds, tab-separated: its number, its address, the result, the address again
  // and the HTTP status 200.
  EXPECT_NE(run.out.find("1\t" + site.Url("/") + "\tда\t" + site.Url("/") + "\t200\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("2\tftp://files.test/\tнедоступен\t"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("проверено 2 из 2: да 1,"), std::string::npos) << run.out;
  EXPECT_TRUE(data.Exists("checks.tsv"));
  // The answer column's file keeps its header "O\r\n", and record 1's cell now starts with the
  // result.
  EXPECT_EQ(data.Read("otvet.rtf").substr(0, 6), "O\r\n\xe4\xe0 ");  // "да " in Windows-1251
}

}  // namespace
}  // namespace tarvik
