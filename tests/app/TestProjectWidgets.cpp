// The «Новый проект» dialog's defaults and refusals, and the «Проект» box's items and choices.
#include <atk/atk.h>
#include <gtest/gtest.h>
#include <gtkmm/window.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/NewProject.h"
#include "app/NewProjectDialog.h"
#include "app/ProjectChooser.h"
#include "app/ProjectList.h"
#include "app/ProjectSettings.h"
#include "tests/support/TempDir.h"

namespace tarvik {
namespace {

namespace fs = std::filesystem;

// Returns an empty string when the widget has no accessible object or the object has no name, so
// the checks compare strings and never touch a null pointer.
std::string AccessibleNameOf(Gtk::Widget& widget) {
  AtkObject* object = gtk_widget_get_accessible(widget.gobj());
  const char* name = object ? atk_object_get_name(object) : nullptr;
  return name ? name : "";
}

// Members are initialised in declaration order, which matters here: settings_ reads config_, and
// list_ reads settings_ and home_. SetUp then creates home's tarvik/project before each test body.
class ProjectWidgetsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(home_.File("tarvik/project")); }

  // Stands in for the dialog's create callback. An empty return means success and the created
  // result is added to made_; a runtime_error's text is returned as the refusal. This is how an
  // empty made_ shows that nothing was created.
  std::string Make(const NewProjectDialog::Values& values) {
    try {
      made_.push_back(NewProject::Create(list_, {values.name, values.address}));
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return {};
  }

  test::TempDir home_, config_;
  ProjectSettings settings_{config_.Path()};
  ProjectList list_{settings_, home_.File("tarvik")};
  std::vector<std::string> made_;
  // The window that each dialog is built on.
  Gtk::Window parent_;
};

TEST_F(ProjectWidgetsTest, TheDialogStartsWithBothBoxesTickedAndItsControlsNamed) {
  NewProjectDialog dialog(parent_, [this](const NewProjectDialog::Values& v) { return Make(v); });
  EXPECT_EQ(dialog.get_title(), "Новый проект");
  const NewProjectDialog::Values values = dialog.Current();
  EXPECT_EQ(values.name, "");
  EXPECT_EQ(values.address, "http://");
  EXPECT_TRUE(values.takeCatalogues);
  EXPECT_TRUE(values.takeOwner);
  // The labels carry underscores for keyboard mnemonics, while the accessible names checked below
  // have none.
  EXPECT_EQ(dialog.takeCatalogues.get_label(), "Взять _каталоги из текущего проекта");
  EXPECT_EQ(dialog.takeOwner.get_label(), "Взять _данные владельца");
  EXPECT_EQ(AccessibleNameOf(dialog.projectName), "Название проекта");
  EXPECT_EQ(AccessibleNameOf(dialog.siteAddress), "Адрес сайта");
  EXPECT_EQ(AccessibleNameOf(dialog.takeCatalogues), "Взять каталоги из текущего проекта");
  EXPECT_EQ(AccessibleNameOf(dialog.takeOwner), "Взять данные владельца");
  EXPECT_EQ(AccessibleNameOf(*dialog.createButton), "Создать проект");
  EXPECT_EQ(dialog.createButton->get_label(), "_Создать");
  // The name box has the focus and Enter in either box is «Создать».
  EXPECT_TRUE(dialog.projectName.has_focus() || dialog.projectName.is_focus());
  EXPECT_TRUE(dialog.projectName.get_activates_default());
  EXPECT_TRUE(dialog.siteAddress.get_activates_default());
}

TEST_F(ProjectWidgetsTest, ARefusalIsShownAndKeepsWhatWasTyped) {
  NewProjectDialog dialog(parent_, [this](const NewProjectDialog::Values& v) { return Make(v); });
  struct Case {
    std::string name, address, message;
  };
  for (const Case& c : std::vector<Case>{
           {"", "http://a.test/", "Введите название проекта"},
           {"a/b", "http://a.test/", "Название проекта не может содержать косую черту"},
           {"новый", "http://", "Введите адрес сайта"},
           {"новый", "ftp://a.test/",
            "Адрес сайта «ftp://a.test/» не годится: нужен адрес вида "
            "http://сайт.ru или https://сайт.ru"},
       }) {
    dialog.projectName.set_text(c.name);
    dialog.siteAddress.set_text(c.address);
    EXPECT_FALSE(dialog.Create()) << c.name;
    EXPECT_EQ(dialog.Message(), c.message);
    EXPECT_TRUE(dialog.message.get_visible());
    // The typed text must survive a refusal so the user can correct it instead of retyping.
    EXPECT_EQ(dialog.projectName.get_text(), c.name);
    EXPECT_EQ(dialog.siteAddress.get_text(), c.address);
  }
  // None of the four refusals produced a project or left a «новый» folder behind.
  EXPECT_TRUE(made_.empty());
  EXPECT_FALSE(fs::exists(list_.ProjectsFolder() + "/новый"));
  // The last case's name «новый» is kept and only the address is corrected, so this attempt
  // succeeds and creates «новый» with its project subfolder.
  dialog.siteAddress.set_text("https://new.test/");
  EXPECT_TRUE(dialog.Create());
  EXPECT_EQ(dialog.Message(), "");
  EXPECT_FALSE(dialog.message.get_visible());
  EXPECT_TRUE(fs::is_directory(list_.ProjectsFolder() + "/новый/project"));
  // The same name again is refused.
  EXPECT_FALSE(dialog.Create());
  EXPECT_EQ(dialog.Message(), "Проект «новый» уже есть: выберите другое название");
}

TEST_F(ProjectWidgetsTest, TheBoxListsTheProjectsThenTheActionsAndTellsTheChoice) {
  // A second project is made and the list is reloaded so the chooser can see it.
  Make({"второй", "http://second.test/"});
  list_.Reload();
  ProjectChooser chooser;
  EXPECT_EQ(AccessibleNameOf(chooser.projectBox), "Проект");
  // The current folder passed to Show is home's tarvik, so row 0, the desktop entry, is the active
  // one. Each project row shows its name and address, and the two action items follow the
  // projects.
  chooser.Show(list_, home_.File("tarvik"));
  std::vector<std::string> items;
  auto model = chooser.projectBox.get_model();
  for (const auto& row : model->children()) {
    Glib::ustring text;
    row.get_value(0, text);
    items.push_back(text);
  }
  EXPECT_EQ(items,
            (std::vector<std::string>{ProjectList::kDesktopName, "второй — http://second.test/",
                                      "Новый проект…", "Открыть папку…"}));
  EXPECT_EQ(chooser.projectBox.get_active_row_number(), 0);

  std::vector<std::pair<ProjectChooser::Choice, std::string>> told;
  chooser.signal_chosen().connect([&](ProjectChooser::Choice choice, const std::string& folder) {
    told.emplace_back(choice, folder);
  });
  // Each set_active emits one chosen signal. Row 1 reports a project together with its folder;
  // rows 2 and 3 report the two actions.
  chooser.projectBox.set_active(1);
  chooser.projectBox.set_active(2);
  chooser.projectBox.set_active(3);
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0].first, ProjectChooser::Choice::kProject);
  EXPECT_EQ(told[0].second, list_.ProjectsFolder() + "/второй");
  EXPECT_EQ(told[1].first, ProjectChooser::Choice::kNewProject);
  EXPECT_EQ(told[2].first, ProjectChooser::Choice::kOpenFolder);
  // Until the window has switched, the box shows the current project.
  EXPECT_EQ(chooser.projectBox.get_active_row_number(), 0);
  // Calling Show with «второй»'s folder makes its row, 1, active. This is how the box catches up
  // once the window has switched.
  chooser.Show(list_, list_.ProjectsFolder() + "/второй");
  EXPECT_EQ(chooser.projectBox.get_active_row_number(), 1);
}

}  // namespace
}  // namespace tarvik
