// The known projects, a new project made from the current one, catalogues taken from another
// project and a copied folder's keyring entry: real files, the real Secret Service on the test
// runner's private bus.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/CopiedFolder.h"
#include "app/NewProject.h"
#include "app/ProjectList.h"
#include "app/ProjectSettings.h"
#include "app/ShareCatalogues.h"
#include "catalogue/Catalogue.h"
#include "catalogue/CatalogueEntry.h"
#include "catalogue/CatalogueIndex.h"
#include "catalogue/CatalogueStore.h"
#include "profile/PasswordStore.h"
#include "profile/ProfileModel.h"
#include "profile/RtfWriter.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// Every file and folder under `dir`, relative to it.
std::set<std::string> Tree(const std::string& dir) {
  // Names go into a sorted set, so two snapshots of the same folder compare equal whatever order
  // the walk visits them in. With the error_code overloads a failed open or step ends the loop
  // instead of throwing, and a folder that cannot be opened gives an empty set.
  std::set<std::string> names;
  std::error_code error;
  for (fs::recursive_directory_iterator it(dir, error), end; !error && it != end;
       it.increment(error))
    names.insert(fs::relative(it->path(), dir).string());
  return names;
}

// A data folder with a catalogue of its own and a profile.
class ProjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // When test::InChildTest() is true, the fixture skips before it makes any folder, so none of
    // these tests runs there.
    if (test::InChildTest()) GTEST_SKIP() << "runs in the parent only";
    // desktop_ lies inside home_'s temporary folder, and its "project" subfolder exists before any
    // store or list is pointed at it.
    desktop_ = home_.File("tarvik");
    fs::create_directories(desktop_ + "/project");
    // Each test starts from current_ set up as an empty grid for desktop_; AddRecord then fills it
    // row by row.
    CatalogueStore(desktop_).SetupGrid(current_);
  }

  // A record as the catalogue holds it after a walk: registered, with an answer in column 5.
  void AddRecord(const std::string& url, const std::string& type, const std::string& notes,
                 const std::string& date = Catalogue::kPending, const std::string& answer = "") {
    CatalogueEntry::Add(current_, url, type, notes);
    // After Add the grid still ends in an empty trailing row, so the new record is the
    // second-to-last row. For example, an empty grid has 2 rows (see the check on RowCount() == 2
    // below), so the first record lands at row 1 and RowCount() becomes 3.
    const int row = current_.RowCount() - 2;
    current_.SetCell(Catalogue::kDate, row, date);
    current_.SetCell(Catalogue::kAnswer, row, answer);
  }

  std::string Settings() const { return config_.Path(); }

  // config_ is a folder apart from home_, so the settings file never shows up in a Tree(desktop_)
  // snapshot.
  test::TempDir home_, config_;
  std::string desktop_;
  Catalogue current_;
};

TEST_F(ProjectsTest, ANewProjectTakesTheAddressesAndTheOwnerAndHasAKeyringEntryOfItsOwn) {
  CatalogueStore store(desktop_);
  // The three records cover each state: one dated and answered, one declined, and one pending with
  // notes only.
  AddRecord("http://first.test/add", "каталог", "заметка", "01.12.2026", "ok");
  AddRecord("https://second.test/", "доска", "", Catalogue::kDeclined, "");
  AddRecord("http://third.test/", "", "вторая заметка");
  // The source catalogue is saved and then read back into loaded, so the new project is made from
  // what the files hold.
  store.SaveCatalogue(current_);
  // The current catalogue as the window holds it: loaded from its files.
  Catalogue loaded;
  store.SetupGrid(loaded);
  store.LoadCatalogue(loaded);
  // Any existing file serves here: these answer and side files now exist in the source folder, and
  // the tree check below proves the new project does not take them along.
  for (const char* side : {"answers.tsv", "checks.tsv", "traits.tsv", "accounts.tsv"})
    fs::copy_file(desktop_ + "/count.rtf", desktop_ + "/" + side);
  PasswordStore own(desktop_);
  own.Store("пароль первого");
  ProfileModel profile;
  profile.Load(ProfileField::PURL, "http://first-site.test/");
  profile.Load(ProfileField::PName, "Первый сайт");
  profile.Load(ProfileField::PDescription, "Описание первого");
  profile.Load(ProfileField::PVName, "Иван");
  profile.Load(ProfileField::PVSName, "Петров");
  profile.Load(ProfileField::PMail, "ivan@first-site.test");
  profile.Load(ProfileField::PLogin, "ivan");
  profile.Load(ProfileField::PPassword, "пароль первого");

  ProjectSettings settings(Settings());
  ProjectList list(settings, desktop_);
  // Passing the catalogue and the profile asks Create to copy both; the test without them passes
  // neither. Create returns the new folder's path.
  const std::string folder =
      NewProject::Create(list, {"Второй сайт", "second-site.test", &loaded, &profile});
  EXPECT_EQ(folder, desktop_ + "/projects/Второй сайт");
  ASSERT_NE(list.FindName("Второй сайт"), nullptr);

  // The catalogue: the same addresses, types and notes, every record pending, column 5 empty.
  Catalogue made;
  CatalogueStore madeStore(folder);
  madeStore.SetupGrid(made);
  madeStore.LoadCatalogue(made);
  ASSERT_EQ(made.RowCount(), loaded.RowCount());
  // Rows 1 to RowCount()-2 are compared, which skips the header row 0 and the empty trailing row.
  for (int row = 1; row + 1 < made.RowCount(); ++row) {
    for (int column : {Catalogue::kUrl, Catalogue::kType, Catalogue::kNotes})
      EXPECT_EQ(made.Cell(column, row), loaded.Cell(column, row)) << row;
    EXPECT_EQ(made.Cell(Catalogue::kDate, row), Catalogue::kPending) << row;
    // Column 5 counts as empty when it holds nothing or only spaces, since find_first_not_of(' ')
    // then finds nothing.
    EXPECT_EQ(made.Cell(Catalogue::kAnswer, row).find_first_not_of(' '), std::string::npos) << row;
  }
  // This proves the source really had an answer, so the emptiness checked above comes from Create
  // and not from the source.
  EXPECT_NE(loaded.Cell(Catalogue::kAnswer, 1).find("ok"), std::string::npos);
  // Nothing of what the first site was answered, and no password in a file.
  const std::set<std::string> tree = Tree(folder);
  for (const char* side :
       {"answers.tsv", "checks.tsv", "traits.tsv", "accounts.tsv", "project/password.rtf"})
    EXPECT_EQ(tree.count(side), 0u) << side;

  // The profile: the new address and the owner, no other text of the first site.
  const auto rtf = [&](const char* file) {
    std::ifstream in(folder + "/" + file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  EXPECT_EQ(rtf("project/url.rtf"), RtfWriter::Write("http://second-site.test"));
  EXPECT_EQ(rtf("project/vname.rtf"), RtfWriter::Write("Иван"));
  EXPECT_EQ(rtf("project/vsname.rtf"), RtfWriter::Write("Петров"));
  EXPECT_EQ(rtf("project/mail.rtf"), RtfWriter::Write("ivan@first-site.test"));
  EXPECT_EQ(rtf("project/login.rtf"), RtfWriter::Write("ivan"));
  // The site's own name and description are emptied, while the owner's name, surname, mail and
  // login are carried over.
  EXPECT_EQ(rtf("project/name.rtf"), RtfWriter::Write(""));
  EXPECT_EQ(rtf("project/description.rtf"), RtfWriter::Write(""));
  EXPECT_EQ(ProjectList::ShownName(*list.FindName("Второй сайт")),
            "Второй сайт — http://second-site.test");

  // Its own keyring entry: empty until set, and the two passwords stay apart.
  EXPECT_NE(CopiedFolder::KeyringId(folder), "");
  EXPECT_NE(CopiedFolder::KeyringId(folder), CopiedFolder::KeyringId(desktop_));
  PasswordStore theirs(folder);
  EXPECT_EQ(theirs.Lookup(), std::nullopt);
  theirs.Store("пароль второго");
  EXPECT_EQ(own.Lookup(), std::optional<Glib::ustring>("пароль первого"));
  EXPECT_EQ(theirs.Lookup(), std::optional<Glib::ustring>("пароль второго"));
  // No known project shares the new folder's keyring entry.
  EXPECT_EQ(CopiedFolder::SharesWith(list, folder), nullptr);
}

TEST_F(ProjectsTest, WithoutTheBoxesTheNewProjectHasAnEmptyCatalogueAndNoOwner) {
  // The record and the owner's name exist but are not passed to Create, so neither may reach the
  // new project.
  AddRecord("http://first.test/", "каталог", "");
  ProfileModel profile;
  profile.Load(ProfileField::PVName, "Иван");
  ProjectSettings settings(Settings());
  ProjectList list(settings, desktop_);
  const std::string folder = NewProject::Create(list, {"пустой", "https://empty.test/"});
  Catalogue made;
  CatalogueStore madeStore(folder);
  madeStore.SetupGrid(made);
  madeStore.LoadCatalogue(made);
  // Two rows means only the header and the empty trailing row.
  EXPECT_EQ(made.RowCount(), 2);
  std::ifstream in(folder + "/project/vname.rtf", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), RtfWriter::Write(""));
}

struct Refusal {
  const char* what;
  std::string name;
  std::string address;
  // The message is checked as a prefix of the exception text (rfind(message, 0) == 0), so the end
  // of the text may vary.
  std::string message;  // what the message starts with
};

TEST_F(ProjectsTest, BadNamesAndAddressesAreRefusedAndNothingIsMade) {
  ProjectSettings settings(Settings());
  ProjectList list(settings, desktop_);
  // An existing project called "есть" gives the "used" case something to clash with. It is made
  // before the snapshot, so the snapshot includes its folder.
  NewProject::Create(list, {"есть", "http://there.test/"});
  const std::set<std::string> before = Tree(desktop_);
  const std::vector<Refusal> cases = {
      {"empty name", "", "http://a.test/", "Введите название проекта"},
      {"blank name", "   ", "http://a.test/", "Введите название проекта"},
      {"slash", "a/b", "http://a.test/", "Название проекта не может содержать косую черту"},
      {"dot dot", "..", "http://a.test/", "Название проекта не может начинаться с точки"},
      {"hidden", ".скрытый", "http://a.test/", "Название проекта не может начинаться с точки"},
      {"control", "a\tb", "http://a.test/",
       "Название проекта не может содержать управляющие символы"},
      {"not UTF-8", "\xff\xfe", "http://a.test/", "Название проекта содержит недопустимые"},
      {"used", "есть", "http://a.test/", "Проект «есть» уже есть"},
      {"the desktop one", ProjectList::kDesktopName, "http://a.test/", "Проект «основной» уже"},
      {"empty address", "новый", "", "Введите адрес сайта"},
      {"only the prefix", "новый", "http://", "Введите адрес сайта"},
      {"not an address", "новый", "не адрес", "Адрес сайта «не адрес» не годится"},
      {"other scheme", "новый", "ftp://files.test/", "Адрес сайта «ftp://files.test/» не"},
      {"no host", "новый", "https:///path", "Адрес сайта «https:///path» не годится"},
  };
  // Each case must throw std::runtime_error with the expected opening words and leave desktop_
  // exactly as the snapshot shows, with no half-made folder.
  for (const Refusal& c : cases) {
    try {
      NewProject::Create(list, {c.name, c.address});
      ADD_FAILURE() << c.what << ": made";
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << c.what << ": " << e.what();
    }
    EXPECT_EQ(Tree(desktop_), before) << c.what;
  }
  // A folder that cannot be made: projects/ is a file.
  test::TempDir other;
  // With projects/ present as a plain file, the project folder cannot be created under it. Create
  // must throw and leave both that folder and desktop_ unchanged.
  other.Write("projects", "not a folder");
  ProjectList blocked(settings, other.Path());
  EXPECT_THROW(NewProject::Create(blocked, {"новый", "http://a.test/"}), std::runtime_error);
  EXPECT_EQ(Tree(other.Path()), (std::set<std::string>{"projects"}));
  EXPECT_EQ(Tree(desktop_), before);
}

TEST_F(ProjectsTest, SharingAddsTheSitesThisCatalogueLacksThroughTheDuplicateCheck) {
  AddRecord("http://a.test/", "каталог", "", "01.12.2026", "ok");
  AddRecord("https://www.b.test", "доска", "");
  // The index is built from current_ before either Take call and is passed to both.
  CatalogueIndex index(current_);
  test::TempDir otherDir;
  Catalogue other;
  CatalogueStore otherStore(otherDir.Path());
  otherStore.SetupGrid(other);
  for (const char* url : {"http://www.a.test", "http://b.test/", "http://c.test/", "http://C.test",
                          "https://d.test/page"})
    CatalogueEntry::Add(other, url, "тип", "из другого");
  other.SetCell(Catalogue::kDate, 3, "02.12.2026");
  other.SetCell(Catalogue::kAnswer, 3, "answered there");
  otherStore.SaveCatalogue(other);

  // A failing save leaves the catalogue as it was.
  const int rows = current_.RowCount();
  // The save callback throws. Take passes the error on, and current_ keeps its old row count and
  // its empty trailing row.
  EXPECT_THROW(ShareCatalogues::Take(current_, index, otherDir.Path(),
                                     [] { throw std::runtime_error("disk full"); }),
               std::runtime_error);
  EXPECT_EQ(current_.RowCount(), rows);
  EXPECT_EQ(current_.Cell(Catalogue::kUrl, rows - 1), "");

  // The save callback runs once for the whole Take, not once per added row.
  int saves = 0;
  const ShareCatalogues::Result result =
      ShareCatalogues::Take(current_, index, otherDir.Path(), [&] { ++saves; });
  EXPECT_EQ(result.added, 2);
  EXPECT_EQ(result.present, 3);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(ShareCatalogues::ReportText(result), "Добавлено каталогов: 2, уже были: 3");
  ASSERT_EQ(current_.RowCount(), rows + 2);
  // The two new sites are appended after the existing records at rows 1 and 2, in the order other
  // lists them.
  EXPECT_EQ(current_.Cell(Catalogue::kUrl, 3), "http://c.test/");
  EXPECT_EQ(current_.Cell(Catalogue::kUrl, 4), "https://d.test/page");
  for (int row : {3, 4}) {
    EXPECT_EQ(current_.Cell(Catalogue::kDate, row), Catalogue::kPending);
    EXPECT_EQ(current_.Cell(Catalogue::kAnswer, row), "");
    EXPECT_EQ(current_.Cell(Catalogue::kType, row), "\xf2\xe8\xef");  // "тип"
  }
  // Taken twice, nothing is new.
  EXPECT_EQ(ShareCatalogues::Take(current_, index, otherDir.Path(), [] {}).added, 0);
}

TEST_F(ProjectsTest, ACopiedFolderIsFoundAndGetsItsOwnEntryWithThePassword) {
  PasswordStore own(desktop_);
  own.Store("общий пароль");
  // The desktop's project/ is copied into a staging folder under home_, which is then renamed into
  // projects/копия. The copy therefore holds the same project files, including what PasswordStore
  // keys on.
  const std::string copy = desktop_ + "/projects/копия";
  fs::create_directories(desktop_ + "/projects");
  fs::create_directories(home_.File("copied"));
  fs::copy(desktop_ + "/project", home_.File("copied/project"), fs::copy_options::recursive);
  fs::rename(home_.File("copied"), copy);
  ProjectSettings settings(Settings());
  ProjectList list(settings, desktop_);
  // The list picks up the copy from its folder under projects/.
  ASSERT_NE(list.FindName("копия"), nullptr);
  // SharesWith names the desktop entry as the project whose keyring entry the copy shares.
  const ProjectEntry* sharer = CopiedFolder::SharesWith(list, copy);
  ASSERT_NE(sharer, nullptr);
  EXPECT_EQ(sharer->folder, desktop_);
  // Another spelling of the copy's path is still the copy; the folder itself, under another
  // spelling of its own path, is no copy of itself.
  EXPECT_NE(CopiedFolder::SharesWith(list, desktop_ + "/projects/../projects/копия/."), nullptr);
  // A list whose own folder is the copy does not report the copy as sharing with itself, even
  // under a different spelling of the path.
  ProjectList lonely(settings, copy);
  EXPECT_EQ(CopiedFolder::SharesWith(lonely, copy + "/./"), nullptr);

  // After GiveOwnEntry the copy no longer shares. It starts with the shared password, and a new
  // one stored for it leaves the desktop's untouched.
  CopiedFolder::GiveOwnEntry(copy);
  EXPECT_EQ(CopiedFolder::SharesWith(list, copy), nullptr);
  PasswordStore theirs(copy);
  EXPECT_EQ(theirs.Lookup(), std::optional<Glib::ustring>("общий пароль"));
  theirs.Store("свой пароль");
  EXPECT_EQ(own.Lookup(), std::optional<Glib::ustring>("общий пароль"));
}

TEST_F(ProjectsTest, TheListAndTheLastProjectAreKeptAcrossAReload) {
  test::TempDir outside;
  fs::create_directories(outside.File("сайт/project"));
  {
    // A section already in the settings file must survive ProjectSettings writing its own keys.
    std::ofstream keep(config_.File("settings.ini"));
    keep << "[Fill]\nscope=page\n";
  }
  {
    // The inner block destroys the list and the settings before they are read back, so everything
    // checked below comes from disk.
    ProjectSettings settings(Settings());
    ProjectList list(settings, desktop_);
    NewProject::Create(list, {"б", "http://b.test/"});
    NewProject::Create(list, {"а", "http://a.test/"});
    list.Join(outside.File("сайт"));
    // Joining the same folder spelled with "/." adds no second entry.
    list.Join(outside.File("сайт/."));  // already known
    list.SetLast(desktop_ + "/projects/а");
  }
  ProjectSettings settings(Settings());
  ProjectList list(settings, desktop_);
  std::vector<std::string> names;
  for (const ProjectEntry& entry : list.Entries()) names.push_back(entry.name);
  // The desktop entry comes first, then the rest sorted by name, not in the order they were made:
  // "б" was created before "а".
  EXPECT_EQ(names, (std::vector<std::string>{ProjectList::kDesktopName, "а", "б", "сайт"}));
  EXPECT_EQ(list.Last(), desktop_ + "/projects/а");
  EXPECT_EQ(ProjectList::ShownName(list.Entries()[0]), ProjectList::kDesktopName);
  std::ifstream in(config_.File("settings.ini"));
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_NE(text.find("scope=page"), std::string::npos) << text;

  // --project: a known name gives its folder, an unknown one a message; --desktop the last one.
  CommandLine line = CommandLine::Parse({"--project", "сайт"});
  // Choose returns "" on success and a message otherwise. It writes the chosen place and folder
  // into line.
  EXPECT_EQ(list.Choose(line), "");
  EXPECT_EQ(line.place, CommandLine::Place::Given);
  // Both sides go through Canonical, because the folder stored for "сайт" may be spelled
  // differently from outside.File.
  EXPECT_EQ(ProjectList::Canonical(line.dataDir), ProjectList::Canonical(outside.File("сайт")));
  line = CommandLine::Parse({"--project", "нет такого"});
  EXPECT_EQ(list.Choose(line).rfind("нет проекта «нет такого»", 0), 0u);
  line = CommandLine::Parse({"--desktop"});
  EXPECT_EQ(list.Choose(line), "");
  // --desktop opens the last project, which is "а" here, not the desktop folder itself.
  EXPECT_EQ(line.dataDir, desktop_ + "/projects/а");
  line = CommandLine::Parse({"--desktop", "--check"});
  EXPECT_EQ(list.Choose(line), "");
  EXPECT_EQ(line.place, CommandLine::Place::Desktop);

  // A folder gone from the disk leaves the list; the last one falls back to the desktop.
  fs::remove_all(outside.File("сайт"));
  fs::remove_all(desktop_ + "/projects/а");
  // Reload drops entries whose folders are gone, and Last() falls back to desktop_ when the last
  // project's folder is missing.
  list.Reload();
  EXPECT_EQ(list.FindName("сайт"), nullptr);
  EXPECT_EQ(list.Last(), desktop_);
}

}  // namespace
}  // namespace tarvik
