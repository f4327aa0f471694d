// The window's text follows the desktop's font: the form's 8 points beside the desktop's 10, and
// the form's places grow as much as the text does, never less than the form draws them.
#include <gtest/gtest.h>
#include <gtkmm/fixed.h>
#include <gtkmm/label.h>
#include <gtkmm/settings.h>

#include <string>

#include "app/FormLayout.h"
#include "app/WindowStyle.h"

namespace {

using tarvik::FormLayout;
using tarvik::WindowStyle;

struct DesktopFont {
  const char* name;
  const char* font;  // as the desktop's settings give it
  double scale;
};

class WindowStyleTest : public ::testing::TestWithParam<DesktopFont> {
 protected:
  // How wide a caption is in a window styled under the desktop's `font`.
  static int CaptionWidth(const char* font, double* scale = nullptr) {
    Gtk::Settings::get_default()->property_gtk_font_name() = font;
    Gtk::Window window;
    Gtk::Label caption("Маленькое описание (до 155 символов)");
    window.add(caption);
    caption.show();
    WindowStyle::Apply(window);
    if (scale) *scale = WindowStyle::Scale(caption);
    int minimum = 0, natural = 0;
    caption.get_preferred_width(minimum, natural);
    return natural;
  }
};

TEST_P(WindowStyleTest, TheTextAndThePlacesGrowAlike) {
  const DesktopFont& c = GetParam();
  const int formWidth = CaptionWidth("Sans 10");
  double scale = 0;
  const int width = CaptionWidth(c.font, &scale);
  EXPECT_NEAR(scale, c.scale, 0.05 * c.scale);
  // Never smaller than the form: a small desktop font makes the text smaller, not the places.
  if (c.scale > 1) {
    // The places keep up with the text, and grow little more than it does.
    const double grown = static_cast<double>(width) / formWidth;
    EXPECT_LE(grown, scale * 1.01);
    EXPECT_GE(grown, scale * 0.95);
  } else {
    EXPECT_LE(width, formWidth);
  }

  // Two controls side by side in the form stay so, however the rounding falls.
  Gtk::Window window;
  Gtk::Fixed fixed;
  Gtk::Label left, right;
  window.add(fixed);
  FormLayout::Place(fixed, left, 113, 2, 75, 21);
  FormLayout::Place(fixed, right, 188, 2, 75, 21);
  int x = 0, leftWidth = 0, height = 0;
  gtk_container_child_get(GTK_CONTAINER(fixed.gobj()), GTK_WIDGET(right.gobj()), "x", &x, nullptr);
  left.get_size_request(leftWidth, height);
  int leftX = 0;
  gtk_container_child_get(GTK_CONTAINER(fixed.gobj()), GTK_WIDGET(left.gobj()), "x", &leftX,
                          nullptr);
  EXPECT_EQ(leftX + leftWidth, x);
  EXPECT_NEAR(x, 188 * scale, 1);
  EXPECT_NEAR(height, 21 * scale, 1);
}

INSTANTIATE_TEST_SUITE_P(Fonts, WindowStyleTest,
                         ::testing::Values(DesktopFont{"TheFormsOwn", "Sans 10", 1.0},
                                           DesktopFont{"Smaller", "Sans 8", 1.0},
                                           DesktopFont{"AQuarterLarger", "Sans 12.5", 1.25},
                                           DesktopFont{"HalfAsLargeAgain", "Sans 15", 1.5},
                                           DesktopFont{"InPixels", "Sans 20px", 1.5}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowStyle, AFamilyNamedWithQuotesIsStillTheWindowsFont) {
  for (const char* font : {"Odd\"Family 10", "Odd\\Family 10"}) {
    SCOPED_TRACE(font);
    Gtk::Settings::get_default()->property_gtk_font_name() = font;
    Gtk::Window window;
    // The style sheet takes it whole; a quote of its own would end the name and break the sheet.
    EXPECT_NO_THROW(WindowStyle::Apply(window));
  }
}

TEST(WindowStyle, TheFormsOwnFontLeavesEveryPlaceAsTheFormHasIt) {
  Gtk::Settings::get_default()->property_gtk_font_name() = "Sans 10";
  Gtk::Window window;
  WindowStyle::Apply(window);
  EXPECT_EQ(WindowStyle::Scale(window), 1.0);
  EXPECT_EQ(FormLayout::Pixels(window, 722), 722);
}

}  // namespace
