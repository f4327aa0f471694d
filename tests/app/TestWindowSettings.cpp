// The user's settings through the real window: its parts keep their choices in the one settings
// file beside each other, and a damaged file is told once, read as the defaults and never written
// over.
#include <glib.h>
#include <glib/gstdio.h>
#include <gtest/gtest.h>

#include <string>

#include "app/CheckControls.h"
#include "app/TraitControls.h"
#include "app/Unit1.h"
#include "catalogue/CatalogueTraits.h"
#include "tests/app/PageAccess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"
#include "text/ProgramSettings.h"

using tarvik::ProgramSettings;
using tarvik::test::MessageBoxWatcher;
using tarvik::test::PumpUntil;

namespace {

// The test run's settings file, holding `text` for the test and put back as it was afterwards.
class SettingsFileFor {
 public:
  explicit SettingsFileFor(const std::string* text)
      : file_(ProgramSettings(ProgramSettings::DefaultDirectory()).File()) {
    gchar* old = nullptr;
    gsize length = 0;
    existed_ = g_file_get_contents(file_.c_str(), &old, &length, nullptr);
    if (existed_) saved_.assign(old, length);
    g_free(old);
    g_remove(file_.c_str());
    if (text) {
      g_mkdir_with_parents(ProgramSettings::DefaultDirectory().c_str(), 0700);
      g_file_set_contents(file_.c_str(), text->data(), static_cast<gssize>(text->size()), nullptr);
    }
  }
  ~SettingsFileFor() {
    if (existed_)
      g_file_set_contents(file_.c_str(), saved_.data(), static_cast<gssize>(saved_.size()),
                          nullptr);
    else
      g_remove(file_.c_str());
  }
  SettingsFileFor(const SettingsFileFor&) = delete;
  SettingsFileFor& operator=(const SettingsFileFor&) = delete;

  const std::string& File() const { return file_; }
  std::string Text() const {
    gchar* text = nullptr;
    gsize length = 0;
    if (!g_file_get_contents(file_.c_str(), &text, &length, nullptr)) return "(no file)";
    std::string bytes(text, length);
    g_free(text);
    return bytes;
  }

 private:
  std::string file_;
  std::string saved_;
  bool existed_ = false;
};

TEST(TForm1Settings, TheWindowsPartsKeepTheirChoicesBesideEachOtherAndTheUsersOwnKeys) {
  const std::string users = "# моё\n[своя]\nключ=значение\n";
  const SettingsFileFor settings(&users);
  tarvik::test::TempDir dir;
  MessageBoxWatcher boxes;
  {
    TForm1 form(dir.Path());
    tarvik::test::ShowAndWait(form);
    EXPECT_EQ(form.Settings().File(), settings.File());
    OnBrowser(form).CheckBox1.set_active(true);
    form.View().Check().checkSkip.set_active(false);
    form.View().Traits().Choose(tarvik::CatalogueTraits::kPaid);
    OnBrowser(form).CheckBox1.set_active(false);
    OnBrowser(form).CheckBox1.set_active(true);
    EXPECT_TRUE(boxes.Boxes().empty());
  }
  const std::string text = settings.Text();
  for (const char* line :
       {"# моё\n", "[своя]\nключ=значение\n", "[formfill]\nfill_by_itself=true\n",
        "[check]\nskip-unreachable=false\n", "[walk]\npass-over=платно;\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;

  // The next window starts with them.
  TForm1 again(dir.Path());
  tarvik::test::ShowAndWait(again);
  EXPECT_TRUE(OnBrowser(again).CheckBox1.get_active());
  EXPECT_FALSE(again.View().Check().checkSkip.get_active());
  EXPECT_EQ(again.View().Traits().traitSkip.get_label(), "Пропускать: платные");
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(TForm1Settings, ADamagedFileIsToldOnceTheDefaultsAreUsedAndItIsNeverWrittenOver) {
  const std::string broken = "[formfill\nfill_by_itself=true\n\xff\xfe";
  const SettingsFileFor settings(&broken);
  tarvik::test::TempDir dir;
  MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  tarvik::test::ShowAndWait(form);
  ASSERT_TRUE(PumpUntil([&] { return !boxes.Boxes().empty(); }));
  // Told by the window, not once more by each part that keeps a choice there: a second box would
  // come on the heels of the first.
  PumpUntil([&] { return boxes.Boxes().size() > 1; }, 1000);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  const std::string told = boxes.Boxes()[0].text;
  EXPECT_NE(told.find(settings.File() + " не прочитан ("), std::string::npos) << told;
  EXPECT_NE(told.find("оставлен как есть"), std::string::npos) << told;
  EXPECT_FALSE(OnBrowser(form).CheckBox1.get_active());
  EXPECT_TRUE(form.View().Check().checkSkip.get_active());
  EXPECT_EQ(form.View().Traits().traitSkip.get_label(), "Пропускать: ничего");

  boxes.Clear();
  OnBrowser(form).CheckBox1.set_active(true);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_TRUE(boxes.Boxes()[0].error);
  EXPECT_EQ(boxes.Boxes()[0].text.rfind("Выбор «Заполнять сам» не сохранён: ", 0), 0u)
      << boxes.Boxes()[0].text;
  // The box shows what is kept.
  EXPECT_FALSE(OnBrowser(form).CheckBox1.get_active());
  EXPECT_EQ(settings.Text(), broken);
}

}  // namespace
