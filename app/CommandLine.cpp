/*
 * Turns the program's arguments into one CommandLine in a single left-to-right pass. --help ends
 * the pass at once, and --check only sets a flag. The place options (--data-dir in either
 * spelling, --desktop and --project) each claim the one data place, and a second claim fails. Any
 * failure returns at once with Action::Fail and a message for the terminal, and Usage holds the
 * matching help text.
 */
#include "app/CommandLine.h"

namespace tarvik {

CommandLine CommandLine::Parse(const std::vector<std::string>& args) {
  CommandLine line;
  // fail writes the failure into the shared `line` and returns a copy, so each `return fail(...)`
  // both ends the parse and yields the failed result.
  const auto fail = [&line](const std::string& message) {
    line.action = Action::Fail;
    line.message = message;
    return line;
  };
  // Set by whichever place option comes first, so "--desktop --data-dir x" fails rather than
  // letting the last one win.
  bool placed = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Help wins over anything not yet read but not over an earlier failure: "--bogus --help" fails
    // at "--bogus".
    if (arg == "--help" || arg == "-h") {
      line.action = Action::Help;
      return line;
    }
    std::string dir;
    if (arg == "--data-dir") {
      if (i + 1 >= args.size()) return fail("после --data-dir нужна папка");
      // The next argument is taken whatever it looks like, so "--data-dir --check" uses "--check"
      // as the folder.
      dir = args[++i];
    } else if (arg.rfind("--data-dir=", 0) == 0) {
      // 11 is the length of "--data-dir=". An empty rest, as in "--data-dir=", falls to the
      // empty-folder check below.
      dir = arg.substr(11);
    } else if (arg == "--project" || arg.rfind("--project=", 0) == 0) {
      std::string name;
      if (arg == "--project") {
        if (i + 1 >= args.size()) return fail("после --project нужно название проекта");
        name = args[++i];
      } else {
        // 10 is the length of "--project=".
        name = arg.substr(10);
      }
      if (name.empty()) return fail("после --project нужно название проекта");
      if (placed) return fail("папка данных задана дважды");
      placed = true;
      line.place = Place::Project;
      line.project = name;
      continue;
    } else if (arg == "--check") {
      line.check = true;
      continue;
    } else if (arg == "--desktop") {
      if (placed) return fail("папка данных задана дважды");
      placed = true;
      line.place = Place::Desktop;
      continue;
    } else {
      return fail("неизвестный параметр: " + arg);
    }
    // Only the two --data-dir branches reach here; every other branch has continued or returned.
    if (dir.empty()) return fail("после --data-dir нужна папка");
    if (placed) return fail("папка данных задана дважды");
    placed = true;
    line.place = Place::Given;
    line.dataDir = dir;
  }
  return line;
}

std::string CommandLine::Usage() {
  return "Использование: tarvik [--check] [ПАРАМЕТР]\n"
         "Помощник ручной регистрации сайта в каталогах.\n"
         "\n"
         "Без параметров файлы каталога и папка project лежат в текущей папке.\n"
         "  --data-dir ПАПКА  хранить файлы в ПАПКЕ (она и её project создаются, если их нет)\n"
         "  --desktop         хранить файлы в $XDG_DATA_HOME/tarvik (обычно "
         "~/.local/share/tarvik);\n"
         "                    так программу запускает меню\n"
         "  --project ИМЯ     работать с проектом ИМЯ (из списка «Проект»; основной — папка\n"
         "                    --desktop)\n"
         "  --check           без окна проверить сайты каталога: живы ли они и стоит ли\n"
         "                    ссылка на проект; по строке на запись и итог\n"
         "  --help            показать эту справку\n";
}

}  // namespace tarvik
