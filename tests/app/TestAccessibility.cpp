// What a screen reader finds, through the accessibility interface (ATK) of the real widgets: every
// control that takes the focus on the three pages and in the dialog has a name, no two on one page
// share one, and each edit and combo box is labelled by its caption.
#include <atk/atk.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/AddressListDialog.h"
#include "app/Unit1.h"
#include "browser/Unit2.h"
#include "tests/app/PageAccess.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/Ui.h"

namespace {

std::string NameOf(AtkObject* object) {
  const char* name = atk_object_get_name(object);
  return name ? name : "";
}

// The labels that name the control, as a screen reader follows the relation.
std::vector<AtkObject*> LabelledBy(GtkWidget* widget) {
  std::vector<AtkObject*> labels;
  AtkRelationSet* set = atk_object_ref_relation_set(gtk_widget_get_accessible(widget));
  if (AtkRelation* relation =
          atk_relation_set_get_relation_by_type(set, ATK_RELATION_LABELLED_BY)) {
    GPtrArray* targets = atk_relation_get_target(relation);
    for (guint i = 0; i < targets->len; ++i)
      labels.push_back(ATK_OBJECT(g_ptr_array_index(targets, i)));
  }
  g_object_unref(set);
  return labels;
}

// What a screen reader says for it: its own name, or else its labels' text.
std::string SpokenName(GtkWidget* widget) {
  std::string name = NameOf(gtk_widget_get_accessible(widget));
  if (!name.empty()) return name;
  for (AtkObject* label : LabelledBy(widget)) name += NameOf(label);
  return name;
}

// Every shown control under `root` that can take the focus, internal parts included.
void Focusable(GtkWidget* root, std::vector<GtkWidget*>& out) {
  if (!gtk_widget_get_visible(root)) return;
  // A combo box lists its entry both as its child and as an internal part.
  if (gtk_widget_get_can_focus(root) && std::find(out.begin(), out.end(), root) == out.end())
    out.push_back(root);
  if (GTK_IS_CONTAINER(root)) {
    gtk_container_forall(
        GTK_CONTAINER(root),
        [](GtkWidget* child, gpointer data) {
          Focusable(child, *static_cast<std::vector<GtkWidget*>*>(data));
        },
        &out);
  }
}

void ExpectEveryControlNamedOnce(Gtk::Widget& page, const std::string& pageName) {
  std::vector<GtkWidget*> controls;
  Focusable(page.gobj(), controls);
  EXPECT_FALSE(controls.empty()) << pageName;
  std::map<std::string, std::string> seen;  // name -> the control's type
  for (GtkWidget* control : controls) {
    const std::string type = G_OBJECT_TYPE_NAME(control);
    const std::string name = SpokenName(control);
    EXPECT_FALSE(name.empty()) << pageName << ": a " << type << " without a name";
    if (name.empty()) continue;
    EXPECT_TRUE(seen.emplace(name, type).second)
        << pageName << ": \"" << name << "\" names a " << type << " and a " << seen[name];
  }
}

class AccessibilityTest : public tarvik::test::WindowTest {
 protected:
  void SetUp() override {
    // The dialog is made before the window is shown, as the program makes it.
    form = std::make_unique<TForm1>(dir.Path());
    form2 = std::make_unique<TForm2>(*form, nullptr);
    tarvik::test::ShowAndWait(*form);
    // The web views are made with their first page.
    for (auto* browser : {InView(*form).CppWebBrowser1.get(), InView(*form).CppWebBrowser2.get(),
                          InView(*form).CppWebBrowser3.get()})
      browser->View();
  }

  tarvik::test::MessageBoxWatcher boxes;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<TForm2> form2;
};

TEST_F(AccessibilityTest, EveryFocusableControlHasANameOfItsOwn) {
  ExpectEveryControlNamedOnce(OnCatalogue(*form).TabSheet1, "База адресов");
  ExpectEveryControlNamedOnce(OnProfile(*form).TabSheet2, "Проект");
  ExpectEveryControlNamedOnce(OnBrowser(*form).TabSheet3, "Браузер");
  // The dialog is hidden until the walk asks; its controls are shown inside it.
  ExpectEveryControlNamedOnce(*form2->get_content_area(), "Form2");
}

TEST_F(AccessibilityTest, GlyphButtonsAndUnlabelledControlsSayWhatTheyAre) {
  const std::vector<std::pair<Gtk::Widget*, std::string>> expected = {
      {&OnBrowser(*form).TBBack, "Назад"},
      {&OnBrowser(*form).TBForward, "Вперёд"},
      {&OnBrowser(*form).BitBtn3, "Следующий сайт"},
      {&OnBrowser(*form).Edit2, "Номер записи"},
      {&OnCatalogue(*form).base, "База адресов"},
      {&OnCatalogue(*form).Memo1, "Всего записей"},
      {&OnBrowser(*form).BitBtn9, "Копировать: Ключевые слова через запятую"},
      {&OnBrowser(*form).BitBtn15, "Копировать: Ключевые слова через пробел"},
      {&form2->Edit1, "Адрес"},
      {&form2->Edit2, "Заметки"},
      {form2->ComboBox1.get_entry(), "Тип"},
  };
  for (const auto& [widget, name] : expected) EXPECT_EQ(SpokenName(widget->gobj()), name);
  EXPECT_EQ(SpokenName(GTK_WIDGET(InView(*form).CppWebBrowser1->View())), "Веб-страница");
  EXPECT_EQ(SpokenName(GTK_WIDGET(InView(*form).CppWebBrowser3->View())), "Советы");
}

TEST_F(AccessibilityTest, TheEmptyGridSaysWhereToBeginWithItsName) {
  ASSERT_TRUE(tarvik::test::PumpUntil([&] { return OnCatalogue(*form).viewBar.RowsShown(); }));
  AtkObject* grid = gtk_widget_get_accessible(GTK_WIDGET(OnCatalogue(*form).base.gobj()));
  EXPECT_EQ(NameOf(grid), "База адресов");
  const char* description = atk_object_get_description(grid);
  ASSERT_NE(description, nullptr);
  EXPECT_EQ(std::string(description), OnCatalogue(*form).emptyHint.get_text());
  EXPECT_NE(std::string(description).find("«Список…»"), std::string::npos);

  // The first record ends the hint, for the reader too.
  OnCatalogue(*form).EURL.set_text("http://catalog.example/add");
  form->BitBtn1Click();
  description = atk_object_get_description(grid);
  EXPECT_TRUE(!description || !*description) << description;
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(AccessibilityTest, TheListDialogsReportIsAStopOnlyWithTextAndItsPanesAreNamed) {
  form->BitBtn19Click();
  tarvik::AddressListDialog* dialog = form->View().ListDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_FALSE(dialog->Report.get_can_focus());
  const std::vector<std::pair<Gtk::TextView*, std::string>> panes = {
      {&dialog->ListText, "Прокрутка списка адресов"},
      {&dialog->RefusedText, "Прокрутка отклонённых строк"},
  };
  for (const auto& [text, name] : panes) {
    ASSERT_TRUE(GTK_IS_SCROLLED_WINDOW(text->get_parent()->gobj())) << name;
    EXPECT_EQ(NameOf(text->get_parent()->get_accessible()->gobj()), name);
  }

  dialog->ListText.get_buffer()->set_text("http://one.example/\nnot an address\n");
  dialog->AddButtonClick();
  ASSERT_TRUE(tarvik::test::PumpUntil(
      [&] { return !dialog->Busy() && !dialog->Report.get_text().empty(); }));
  EXPECT_TRUE(dialog->Report.get_can_focus());
  std::vector<GtkWidget*> stops;
  Focusable(GTK_WIDGET(dialog->get_content_area()->gobj()), stops);
  EXPECT_NE(std::find(stops.begin(), stops.end(), GTK_WIDGET(dialog->Report.gobj())), stops.end());
  dialog->hide();
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(AccessibilityTest, EditsAndComboBoxesAreLabelledByTheirCaptions) {
  const std::vector<std::pair<Gtk::Widget*, Gtk::Label*>> pairs = {
      {&OnCatalogue(*form).EURL, &OnCatalogue(*form).EURLLabel},
      {OnCatalogue(*form).CType.get_entry(), &OnCatalogue(*form).Label1},
      {&OnCatalogue(*form).Zamet, &OnCatalogue(*form).ZametLabel},
      {&OnProfile(*form).PURL, &OnProfile(*form).fieldLabels[0]},
      {&OnProfile(*form).PPage, &OnProfile(*form).fieldLabels[11]},
      {OnBrowser(*form).ComboBox1.get_entry(), &OnBrowser(*form).Label3},
      {OnBrowser(*form).CBURL.get_entry(), &OnBrowser(*form).band2Text},
  };
  for (const auto& [control, label] : pairs) {
    const auto labels = LabelledBy(control->gobj());
    ASSERT_EQ(labels.size(), 1u) << label->get_text();
    EXPECT_EQ(labels[0], gtk_widget_get_accessible(GTK_WIDGET(label->gobj())));
    // The name is the caption's text, so the reader says "Адрес, текст".
    std::string caption = label->get_text();
    if (caption.back() == ':') caption.pop_back();
    EXPECT_EQ(SpokenName(control->gobj()), caption);
  }
  EXPECT_EQ(SpokenName(GTK_WIDGET(OnProfile(*form).PDescription.gobj())),
            "Описание (до 255 символов)");
}

}  // namespace
