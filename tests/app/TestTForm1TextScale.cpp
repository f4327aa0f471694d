// The main window under a larger desktop text: at the text scales a user sets (GDK_DPI_SCALE,
// read once when GDK starts, so each scale runs in a process of its own) every caption of a label
// or button on every page is whole inside its control, and no control stands over another.
#include <gtest/gtest.h>
#include <gtkmm/settings.h>

#include <memory>
#include <string>

#include "app/Unit1.h"
#include "tests/app/CaptionChecks.h"
#include "tests/app/PageAccess.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::test::PumpUntil;

namespace {

struct TextScale {
  const char* name;
  const char* scale;
};

class TForm1AtATextScale : public ::testing::TestWithParam<TextScale> {};

TEST_P(TForm1AtATextScale, EveryCaptionFitsAndNoControlStandsOverAnother) {
  if (tarvik::test::InChildTest()) GTEST_SKIP() << "runs in the parent";
  std::string output;
  EXPECT_TRUE(tarvik::test::RunChildTests(
      "TForm1WithLargerText.*", {std::string("GDK_DPI_SCALE=") + GetParam().scale}, &output))
      << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

INSTANTIATE_TEST_SUITE_P(Scales, TForm1AtATextScale,
                         ::testing::Values(TextScale{"OneAndAQuarter", "1.25"},
                                           TextScale{"OneAndAHalf", "1.5"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TForm1WithLargerText, EveryPageShowsItsCaptionsWhole) {
  if (!tarvik::test::InChildTest()) GTEST_SKIP() << "run by TForm1AtATextScale";
  // The desktop's own font, as its settings give it.
  Gtk::Settings::get_default()->property_gtk_font_name() = "Sans 10";
  tarvik::test::TempDir dir;
  tarvik::test::MessageBoxWatcher boxes;
  auto form = std::make_unique<TForm1>(dir.Path());
  tarvik::test::ShowAndWait(*form);
  // The browser page is built once the window is on screen.
  InView(*form).PageControl1.set_current_page(tarvik::ProjectView::kBrowserPage);
  ASSERT_TRUE(PumpUntil([&] { return OnBrowser(*form).StatusBar1.get_mapped(); }));
  for (const int page : {tarvik::ProjectView::kCataloguePage, tarvik::ProjectView::kProfilePage,
                         tarvik::ProjectView::kBrowserPage}) {
    SCOPED_TRACE(page);
    InView(*form).PageControl1.set_current_page(page);
    PumpUntil([] { return false; }, 300);
    EXPECT_EQ(tarvik::test::CaptionProblems(GTK_WIDGET(form->gobj())), "");
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
