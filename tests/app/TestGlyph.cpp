// The glyph buttons' pictures from the program's resources: blue triangles for Back and Forward
// with grey copies while disabled, and Next's own white arrow on a blue disc.
#include <gtest/gtest.h>
#include <gtkmm/image.h>

#include <memory>

#include "app/Glyph.h"
#include "app/Unit1.h"
#include "tests/app/PageAccess.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

namespace {

struct Rgb {
  int r, g, b, a;
};

Rgb Pixel(const Glib::RefPtr<Gdk::Pixbuf>& pixbuf, int x, int y) {
  const guint8* p =
      pixbuf->get_pixels() + y * pixbuf->get_rowstride() + x * pixbuf->get_n_channels();
  return {p[0], p[1], p[2], pixbuf->get_has_alpha() ? p[3] : 255};
}

bool Blue(const Rgb& c) { return c.a > 200 && c.b > 150 && c.b > c.r + 60; }
bool Grey(const Rgb& c) {
  return c.a > 200 && std::abs(c.r - c.b) < 12 && std::abs(c.r - c.g) < 12;
}
bool White(const Rgb& c) { return c.a > 200 && c.r > 230 && c.g > 230 && c.b > 230; }

Glib::RefPtr<Gdk::Pixbuf> Shown(Gtk::Button& button) {
  auto* image = dynamic_cast<Gtk::Image*>(button.get_image());
  return image ? image->get_pixbuf() : Glib::RefPtr<Gdk::Pixbuf>();
}

TEST(Glyph, TrianglesAreBlueWithGreyCopiesAndNextIsAnArrowOnADisc) {
  for (const char* name : {"back", "forward"}) {
    const auto on = tarvik::Glyph::Load(name, false);
    const auto off = tarvik::Glyph::Load(name, true);
    ASSERT_EQ(on->get_width(), 16);
    ASSERT_EQ(on->get_height(), 16);
    EXPECT_TRUE(Blue(Pixel(on, 8, 8))) << name;
    EXPECT_TRUE(Grey(Pixel(off, 8, 8))) << name;
    EXPECT_EQ(Pixel(on, 8, 0).a, 0) << name;  // a triangle, not a square
  }
  // Back points left: its tip is at the left edge, Forward's at the right.
  EXPECT_GT(Pixel(tarvik::Glyph::Load("back", false), 5, 8).a, 200);
  EXPECT_EQ(Pixel(tarvik::Glyph::Load("back", false), 14, 8).a, 0);
  EXPECT_GT(Pixel(tarvik::Glyph::Load("forward", false), 10, 8).a, 200);

  const auto next = tarvik::Glyph::Load("next", false);
  EXPECT_TRUE(White(Pixel(next, 8, 8)));  // the arrow
  EXPECT_TRUE(Blue(Pixel(next, 8, 2)));   // the disc around it
  EXPECT_TRUE(Blue(Pixel(next, 2, 4)));
  EXPECT_EQ(Pixel(next, 0, 0).a, 0);  // round
}

TEST(Glyph, ButtonsSwitchToTheGreyCopyWhileDisabled) {
  tarvik::test::TempDir dir;
  tarvik::test::MessageBoxWatcher boxes;
  TForm1 form(dir.Path());
  tarvik::test::ShowAndWait(form);
  InView(form).PageControl1.set_current_page(2);
  ASSERT_TRUE(tarvik::test::PumpUntil([&] { return OnBrowser(form).TBBack.get_mapped(); }));
  ASSERT_FALSE(OnBrowser(form).TBBack.get_sensitive());
  EXPECT_TRUE(Grey(Pixel(Shown(OnBrowser(form).TBBack), 8, 8)));
  OnBrowser(form).TBBack.set_sensitive(true);
  EXPECT_TRUE(Blue(Pixel(Shown(OnBrowser(form).TBBack), 8, 8)));
  OnBrowser(form).TBForward.set_sensitive(true);
  // Next has a picture of its own, not Forward's.
  EXPECT_TRUE(White(Pixel(Shown(OnBrowser(form).BitBtn3), 8, 8)));
  EXPECT_TRUE(Blue(Pixel(Shown(OnBrowser(form).TBForward), 8, 8)));
}

}  // namespace
