// The main window under a larger desktop text: at the text scales a user sets (GDK_DPI_SCALE,
// read once when GDK starts, so each scale runs in a process of its own) every caption of a label
// or button on every page is whole inside its control, and no control stands over another.
#include <gtest/gtest.h>
#include <gtkmm/settings.h>

#include <memory>
#include <string>
#include <vector>

#include "app/Unit1.h"
#include "tests/support/PrivateBus.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::test::PumpUntil;

namespace {

// Where a widget stands in its toplevel's coordinates.
GdkRectangle InWindow(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
  return {x, y, a.width, a.height};
}

bool Overlap(const GdkRectangle& a, const GdkRectangle& b) {
  GdkRectangle both;
  return gdk_rectangle_intersect(&a, &b, &both) && both.width > 0 && both.height > 0;
}

bool Inside(const GdkRectangle& inner, const GdkRectangle& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The text a widget shows, for the failure's message: its own, or its first label's.
std::string TextOf(GtkWidget* widget) {
  if (GTK_IS_LABEL(widget)) return gtk_label_get_text(GTK_LABEL(widget));
  if (GTK_IS_ENTRY(widget)) return gtk_entry_get_text(GTK_ENTRY(widget));
  std::string text;
  if (GTK_IS_CONTAINER(widget)) {
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* c = children; c && text.empty(); c = c->next) text = TextOf(GTK_WIDGET(c->data));
    g_list_free(children);
  }
  return text;
}

std::string Describe(GtkWidget* widget) {
  const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
  return std::string(G_OBJECT_TYPE_NAME(widget)) + " «" + TextOf(widget) + "»" +
         (name && *name ? std::string(" (") + name + ")" : "");
}

std::string Size(const GdkRectangle& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

std::vector<GtkWidget*> ChildrenOf(GtkWidget* widget) {
  std::vector<GtkWidget*> children;
  if (!GTK_IS_CONTAINER(widget)) return children;
  // Internal parts too: a combo box's button, a tree view's column headers.
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        if (gtk_widget_get_mapped(child))
          static_cast<std::vector<GtkWidget*>*>(data)->push_back(child);
      },
      &children);
  return children;
}

// A label's text, laid out as GTK draws it, is neither shortened nor wider or taller than the
// label, and the label is not cut by a container around it (up to the one that scrolls it).
void CheckLabel(GtkWidget* widget, std::vector<std::string>& problems) {
  GtkLabel* label = GTK_LABEL(widget);
  if (!*gtk_label_get_text(label)) return;
  PangoLayout* layout = gtk_label_get_layout(label);
  PangoRectangle ink, logical;
  pango_layout_get_pixel_extents(layout, &ink, &logical);
  const GdkRectangle own = InWindow(widget);
  if (pango_layout_is_ellipsized(layout)) {
    // Shortened on purpose only where the whole text is a tooltip away.
    if (!gtk_widget_get_has_tooltip(widget) &&
        !gtk_widget_get_has_tooltip(gtk_widget_get_parent(widget)))
      problems.push_back(Describe(widget) + " is shortened");
    return;
  }
  if (logical.width > own.width || logical.height > own.height) {
    problems.push_back(Describe(widget) + ": text " + std::to_string(logical.width) + "x" +
                       std::to_string(logical.height) + " in " + Size(own));
  }
  for (GtkWidget* up = gtk_widget_get_parent(widget); up && !GTK_IS_WINDOW(up);
       up = gtk_widget_get_parent(up)) {
    if (GTK_IS_VIEWPORT(up) || GTK_IS_SCROLLED_WINDOW(up)) break;
    if (!Inside(own, InWindow(up))) {
      problems.push_back(Describe(widget) + " " + Size(own) + " is cut by " + Describe(up) + " " +
                         Size(InWindow(up)));
      break;
    }
  }
}

void Check(GtkWidget* widget, std::vector<std::string>& problems) {
  if (GTK_IS_LABEL(widget)) CheckLabel(widget, problems);
  if (GTK_IS_BUTTON(widget)) {
    // Never squeezed below what its caption and glyph need.
    int width = 0, height = 0;
    gtk_widget_get_preferred_width(widget, &width, nullptr);
    gtk_widget_get_preferred_height(widget, &height, nullptr);
    const GdkRectangle own = InWindow(widget);
    if (own.width < width || own.height < height)
      problems.push_back(Describe(widget) + " needs " + std::to_string(width) + "x" +
                         std::to_string(height) + ", has " + Size(own));
  }
  const std::vector<GtkWidget*> children = ChildrenOf(widget);
  // These stand their parts over each other on purpose: an overlay its layers, a combo box its
  // entry over its frame, a scrolled pane its scroll bars over what it scrolls.
  if (!GTK_IS_OVERLAY(widget) && !GTK_IS_COMBO_BOX(widget) && !GTK_IS_SCROLLED_WINDOW(widget)) {
    for (std::size_t i = 0; i < children.size(); ++i) {
      for (std::size_t j = i + 1; j < children.size(); ++j) {
        const GdkRectangle a = InWindow(children[i]), b = InWindow(children[j]);
        if (Overlap(a, b))
          problems.push_back(Describe(children[i]) + " " + Size(a) + " overlaps " +
                             Describe(children[j]) + " " + Size(b));
      }
    }
  }
  for (GtkWidget* child : children) Check(child, problems);
}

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
  form->PageControl1.set_current_page(TForm1::kBrowserPage);
  ASSERT_TRUE(PumpUntil([&] { return form->StatusBar1.get_mapped(); }));
  for (const int page : {TForm1::kCataloguePage, TForm1::kProfilePage, TForm1::kBrowserPage}) {
    SCOPED_TRACE(page);
    form->PageControl1.set_current_page(page);
    PumpUntil([] { return false; }, 300);
    std::vector<std::string> problems;
    Check(GTK_WIDGET(form->gobj()), problems);
    std::string all;
    for (const auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace
