// The main window where the web-process sandbox cannot run. A program of its own: bubblewrap is
// looked for once per process, before the first web view, and here it is never found.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "browser/BrowserNavigation.h"
#include "browser/BrowserNotice.h"
#include "tests/app/PageAccess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::test::MessageBoxWatcher;
using tarvik::test::PumpUntil;
using tarvik::test::TempDir;

namespace {

// As on a system without bubblewrap: nothing on the search path.
class NoBubblewrap : public ::testing::Environment {
 public:
  void SetUp() override { g_setenv("PATH", "/nonexistent", TRUE); }
};
const auto* const kNoBubblewrap = ::testing::AddGlobalTestEnvironment(new NoBubblewrap);

// The labels in `widget`'s tree that say `text` and are on screen.
void ShownLabels(GtkWidget* widget, const std::string& text, std::vector<GtkWidget*>& found) {
  if (GTK_IS_LABEL(widget) && text == gtk_label_get_text(GTK_LABEL(widget)) &&
      gtk_widget_is_visible(widget) && gtk_widget_get_mapped(widget)) {
    found.push_back(widget);
  }
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* child = children; child; child = child->next)
      ShownLabels(GTK_WIDGET(child->data), text, found);
    g_list_free(children);
  }
}

std::vector<GtkWidget*> Notices(TForm1& form) {
  std::vector<GtkWidget*> found;
  ShownLabels(GTK_WIDGET(form.gobj()), tarvik::BrowserNotice::kNoSandbox, found);
  return found;
}

TEST(TForm1WithoutSandbox, SaysOnceInTheWindowThatPagesRunWithoutIt) {
  TempDir dir;
  MessageBoxWatcher boxes;
  auto form = std::make_unique<TForm1>(dir.Path());
  tarvik::test::ShowAndWait(*form);
  InView(*form).PageControl1.set_current_page(2);
  // The first navigation starts the web engine.
  ASSERT_TRUE(PumpUntil([&] { return form->View().Navigation().History().Count() > 0; }));
  EXPECT_FALSE(TCppWebBrowser::SandboxEnabled());
  ASSERT_TRUE(PumpUntil([&] { return Notices(*form).size() == 1; }));
  EXPECT_TRUE(boxes.Boxes().empty());

  // Later navigations say nothing more; once closed, the notice stays away.
  for (const char* address : {"http://127.0.0.1:9/a", "http://127.0.0.1:9/b"}) {
    OnBrowser(*form).CBURL.get_entry()->set_text(address);
    form->View().Navigation().NavigateAll();
    ASSERT_TRUE(PumpUntil([&] { return OnBrowser(*form).CBURL.get_entry_text() == address; }));
    EXPECT_EQ(Notices(*form).size(), 1u);
  }
  GtkWidget* bar = gtk_widget_get_ancestor(Notices(*form).front(), GTK_TYPE_INFO_BAR);
  ASSERT_NE(bar, nullptr);
  gtk_info_bar_response(GTK_INFO_BAR(bar), GTK_RESPONSE_CLOSE);
  OnBrowser(*form).CBURL.get_entry()->set_text("http://127.0.0.1:9/c");
  form->View().Navigation().NavigateAll();
  ASSERT_TRUE(
      PumpUntil([&] { return OnBrowser(*form).CBURL.get_entry_text() == "http://127.0.0.1:9/c"; }));
  EXPECT_TRUE(Notices(*form).empty());
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
