// The variants on the «Проект» page of the real window: a «…» button after each of the three
// boxes in the focus chain, named for a screen reader; «Чередовать варианты» kept in the data
// folder's variants file; the dialog's variants written there, its first one into the box.
#include <gtest/gtest.h>
#include <gtkmm/checkbutton.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "app/VariantsDialog.h"
#include "profile/PasswordStore.h"
#include "profile/ProfileVariants.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::ProfileField;
using tarvik::ProfileVariants;
using tarvik::test::MessageBoxWatcher;
using tarvik::test::OpenWindow;
using tarvik::test::PumpUntil;
using tarvik::test::TempDir;

namespace {

// The accessible name a screen reader would read, or an empty string when the widget has no
// accessible object.
std::string NameOf(Gtk::Widget& widget) {
  return widget.get_accessible() ? widget.get_accessible()->get_name().raw() : std::string();
}

// Looks only at the direct children of `in`, not deeper, and returns the first match or nullptr,
// so each named control must sit straight in TabSheet2.
Gtk::Widget* Named(Gtk::Container& in, const std::string& name) {
  for (Gtk::Widget* w : in.get_children())
    if (NameOf(*w) == name) return w;
  return nullptr;
}

TEST(VariantControls, ButtonsFollowTheirBoxesAndTheRotationIsKeptInTheDataFolder) {
  TempDir dir;
  dir.Write("project/.keep", "");
  tarvik::PasswordStore(dir.Path()).Clear();
  MessageBoxWatcher boxes;
  auto form = OpenWindow(dir);
  InView(*form).PageControl1.set_current_page(tarvik::ProjectView::kProfilePage);
  ASSERT_TRUE(PumpUntil([&] { return OnProfile(*form).PDescription.get_mapped(); }));

  const std::vector<std::pair<Gtk::Entry*, std::string>> boxesAndNames = {
      {&OnProfile(*form).PName, "Варианты названия"},
      {&OnProfile(*form).PDescription, "Варианты описания"},
      {&OnProfile(*form).PsmallDiscription, "Варианты краткого описания"}};
  // The focus chain is read once; a box's button must come right after it, and the check for `at +
  // 1` keeps a box that ends the chain from being read past the end.
  const std::vector<Gtk::Widget*> chain = OnProfile(*form).TabSheet2.get_focus_chain();
  for (const auto& [box, name] : boxesAndNames) {
    SCOPED_TRACE(name);
    Gtk::Widget* button = Named(OnProfile(*form).TabSheet2, name);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->get_mapped());
    const auto at = std::find(chain.begin(), chain.end(), box);
    ASSERT_NE(at, chain.end());
    ASSERT_NE(at + 1, chain.end());
    EXPECT_EQ(*(at + 1), button);
  }
  auto* rotate = dynamic_cast<Gtk::CheckButton*>(
      Named(OnProfile(*form).TabSheet2, "Чередовать варианты текстов от каталога к каталогу"));
  ASSERT_NE(rotate, nullptr);
  EXPECT_NE(std::find(chain.begin(), chain.end(), rotate), chain.end());
  EXPECT_FALSE(rotate->get_active());
  // Loading a fresh ProfileVariants from the folder right after the toggle shows the choice is
  // written as soon as it changes, while the window is still open.
  rotate->set_active(true);
  ProfileVariants kept;
  kept.Load(dir.Path());
  EXPECT_TRUE(kept.Rotate());

  // The dialog: its entries named, the first the box's text.
  tarvik::VariantsDialog dialog(*form, ProfileField::PName, {"Дуб", "Мастерская «Дуб»"});
  EXPECT_EQ(dialog.First(), "Дуб");
  EXPECT_EQ(NameOf(dialog.Entry(1)), "Варианты названия: вариант 2");
  dialog.Entry(2).set_text("Столярная мастерская «Дуб»");
  EXPECT_EQ(dialog.Further(),
            (std::vector<std::string>{"Мастерская «Дуб»", "Столярная мастерская «Дуб»", "", ""}));
  EXPECT_TRUE(boxes.Texts().empty());
}

TEST(VariantControls, ADamagedVariantsFileIsToldAndKeptAside) {
  TempDir dir;
  dir.Write("project/.keep", "");
  // Contents that are not a variants file, to make loading fail when the window opens.
  dir.Write(ProfileVariants::kFileName, "не тот файл\n");
  tarvik::PasswordStore(dir.Path()).Clear();
  MessageBoxWatcher boxes;
  auto form = OpenWindow(dir);
  // The complaint comes as a message box while the window opens, so the test waits for the first
  // one rather than reading the list at once.
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Texts().empty(); }));
  EXPECT_NE(boxes.Texts().front().find("повреждён"), std::string::npos) << boxes.Texts().front();
  // The damaged text is kept word for word under the same name with «.damaged» added.
  EXPECT_EQ(dir.Read(std::string(ProfileVariants::kFileName) + ".damaged"), "не тот файл\n");
}

}  // namespace
