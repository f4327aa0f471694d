// The main window while the desktop's font changes under it: after a larger font or text scale
// every caption is whole and no control stands over another, each control stands exactly where it
// stands in a window made with that font, and back at the first font where it stood at first.
#include <glib/gstdio.h>
#include <gtest/gtest.h>
#include <gtkmm/settings.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Unit1.h"
#include "catalogue/Catalogue.h"
#include "tests/app/CaptionChecks.h"
#include "tests/app/WindowFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/Ui.h"

using tarvik::test::PumpUntil;

namespace {

// What the window asks of one control and gives it: its size request and margins, its place in a
// panel of the form's places, and the room it has there.
struct Lengths {
  int requestWidth = -1, requestHeight = -1;
  int top = 0, start = 0, end = 0, bottom = 0;
  bool placed = false;
  int x = 0, y = 0;        // as the panel has it
  int left = 0, high = 0;  // where it is drawn in the panel
  int width = 0, height = 0;
  bool mapped = false;

  bool operator==(const Lengths& o) const {
    return requestWidth == o.requestWidth && requestHeight == o.requestHeight && top == o.top &&
           start == o.start && end == o.end && bottom == o.bottom && placed == o.placed &&
           x == o.x && y == o.y && left == o.left && high == o.high && width == o.width &&
           height == o.height && mapped == o.mapped;
  }
  std::string Text() const {
    std::string text = "request " + std::to_string(requestWidth) + "x" +
                       std::to_string(requestHeight) + ", margins " + std::to_string(top) + " " +
                       std::to_string(start) + " " + std::to_string(end) + " " +
                       std::to_string(bottom);
    if (placed) text += ", at " + std::to_string(x) + "," + std::to_string(y);
    if (mapped && placed)
      text += ", drawn " + std::to_string(width) + "x" + std::to_string(height) + "+" +
              std::to_string(left) + "+" + std::to_string(high);
    return mapped ? text : text + ", not shown";
  }
};

// The controls of the pages, by their path from the window; the grid's column widths; and what
// CaptionProblems finds on each page.
struct Places {
  std::map<std::string, Lengths> controls;
  std::map<std::string, std::string> names;  // for the failure's message
  std::vector<int> columnWidths;
  std::string problems;
};

// Every control the form's lengths reach: those in a panel of places, and those with a size or
// margins of their own.
void Collect(GtkWidget* widget, const std::string& path, Places& places) {
  GtkWidget* parent = gtk_widget_get_parent(widget);
  Lengths l;
  gtk_widget_get_size_request(widget, &l.requestWidth, &l.requestHeight);
  l.top = gtk_widget_get_margin_top(widget);
  l.start = gtk_widget_get_margin_start(widget);
  l.end = gtk_widget_get_margin_end(widget);
  l.bottom = gtk_widget_get_margin_bottom(widget);
  l.placed = parent && GTK_IS_FIXED(parent);
  l.mapped = gtk_widget_get_mapped(widget);
  if (l.placed) {
    gtk_container_child_get(GTK_CONTAINER(parent), widget, "x", &l.x, "y", &l.y, nullptr);
    if (l.mapped) {
      gtk_widget_translate_coordinates(widget, parent, 0, 0, &l.left, &l.high);
      GtkAllocation a;
      gtk_widget_get_allocation(widget, &a);
      l.width = a.width;
      l.height = a.height;
    }
  }
  if (l.placed || l.requestWidth != -1 || l.requestHeight != -1 || l.top || l.start || l.end ||
      l.bottom) {
    places.controls[path] = l;
    places.names[path] = tarvik::test::Describe(widget);
  }
  if (!GTK_IS_CONTAINER(widget)) return;
  std::vector<GtkWidget*> children;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        static_cast<std::vector<GtkWidget*>*>(data)->push_back(child);
      },
      &children);
  for (std::size_t i = 0; i < children.size(); ++i)
    Collect(children[i], path + "/" + G_OBJECT_TYPE_NAME(children[i]) + std::to_string(i), places);
}

std::string Differences(const Places& got, const Places& want) {
  std::string text;
  for (const auto& [path, lengths] : want.controls) {
    const auto found = got.controls.find(path);
    if (found == got.controls.end()) {
      text += want.names.at(path) + " is missing\n";
    } else if (!(found->second == lengths)) {
      text += want.names.at(path) + ": " + found->second.Text() + ", not " + lengths.Text() + "\n";
    }
  }
  for (const auto& [path, lengths] : got.controls) {
    if (!want.controls.count(path)) text += got.names.at(path) + " is one too many\n";
  }
  return text;
}

// The desktop's font and text scale as a test sets them on the window's settings; as they were
// once it ends.
class DesktopFont {
 public:
  DesktopFont()
      : settings_(Gtk::Settings::get_default()),
        font_(settings_->property_gtk_font_name().get_value()),
        dpi_(settings_->property_gtk_xft_dpi().get_value()) {}
  ~DesktopFont() { Set(font_, dpi_); }
  DesktopFont(const DesktopFont&) = delete;
  DesktopFont& operator=(const DesktopFont&) = delete;

  // `dpi` in 1024ths of a dot per inch, as the desktop's settings give it.
  void Set(const Glib::ustring& font, int dpi) {
    settings_->property_gtk_font_name() = font;
    settings_->property_gtk_xft_dpi() = dpi;
  }

 private:
  Glib::RefPtr<Gtk::Settings> settings_;
  Glib::ustring font_;
  int dpi_;
};

constexpr int kDesignDpi = 96 * 1024;
const char* const kFormFont = "Sans 10";

struct FontChange {
  const char* name;
  const char* font;
  int dpi;
};

class TForm1FontChange : public ::testing::TestWithParam<FontChange> {
 protected:
  std::unique_ptr<TForm1> Open() {
    auto form = tarvik::test::OpenWindow(dir);
    // The profile and browser pages are built once the window is on screen.
    form->PageControl1.set_current_page(TForm1::kBrowserPage);
    EXPECT_TRUE(PumpUntil([&] { return form->StatusBar1.get_mapped(); }));
    Settle();
    return form;
  }

  void Change(const char* font, int dpi) {
    desktop.Set(font, dpi);
    Settle();
  }

  static void Settle() {
    tarvik::test::PumpPending();
    PumpUntil([] { return false; }, 300);
    tarvik::test::PumpPending();
  }

  // The places and problems on each page, shown in turn.
  static Places PlacesOf(TForm1& form) {
    Places places;
    for (const int page : {TForm1::kCataloguePage, TForm1::kProfilePage, TForm1::kBrowserPage}) {
      form.PageControl1.set_current_page(page);
      Settle();
      const std::string problems = tarvik::test::CaptionProblems(GTK_WIDGET(form.gobj()));
      if (!problems.empty()) places.problems += "page " + std::to_string(page) + ":\n" + problems;
      Collect(GTK_WIDGET(form.gobj()), std::to_string(page), places);
    }
    for (int c = 0; c < tarvik::Catalogue::kColumnCount; ++c)
      places.columnWidths.push_back(form.base.get_column(c)->get_fixed_width());
    return places;
  }

  static std::pair<int, int> SizeOf(TForm1& form) {
    int width = 0, height = 0;
    form.get_size(width, height);
    return {width, height};
  }

  DesktopFont desktop;
  tarvik::test::TempDir dir;
  tarvik::test::MessageBoxWatcher boxes;
};

TEST_P(TForm1FontChange, ControlsStandAsInAWindowMadeWithTheNewFont) {
  const FontChange& change = GetParam();
  desktop.Set(kFormFont, kDesignDpi);
  auto form = Open();
  const Places first = PlacesOf(*form);
  const auto firstSize = SizeOf(*form);

  Change(change.font, change.dpi);
  const Places grown = PlacesOf(*form);
  EXPECT_EQ(grown.problems, "");
  const auto grownSize = SizeOf(*form);
  // The form grew: the window with it, as far as the screen holds it.
  EXPECT_GT(grownSize.first, firstSize.first);
  EXPECT_GT(grownSize.second, firstSize.second);

  Change(kFormFont, kDesignDpi);
  const Places back = PlacesOf(*form);
  EXPECT_EQ(Differences(back, first), "");
  EXPECT_EQ(back.columnWidths, first.columnWidths);
  // No caption fares worse than in the window made with the form's font.
  EXPECT_EQ(back.problems, first.problems);
  // Never smaller than it was made.
  EXPECT_EQ(SizeOf(*form), grownSize);
  form.reset();

  desktop.Set(change.font, change.dpi);
  auto made = Open();
  const Places madeWithIt = PlacesOf(*made);
  EXPECT_EQ(Differences(grown, madeWithIt), "");
  EXPECT_EQ(grown.columnWidths, madeWithIt.columnWidths);
  EXPECT_EQ(madeWithIt.problems, "");
  EXPECT_EQ(SizeOf(*made), grownSize);
  // And from the larger font to the form's own, as at a start with it.
  Change(kFormFont, kDesignDpi);
  const Places smaller = PlacesOf(*made);
  EXPECT_EQ(Differences(smaller, first), "");
  EXPECT_EQ(smaller.columnWidths, first.columnWidths);
  EXPECT_EQ(smaller.problems, first.problems);
  EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Changes, TForm1FontChange,
                         ::testing::Values(FontChange{"LargerFont", "Sans 15", kDesignDpi},
                                           FontChange{"LargerTextScale", kFormFont,
                                                      kDesignDpi * 3 / 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user's settings file, put back as it was once the test ends.
class KeptFile {
 public:
  explicit KeptFile(std::string file) : file_(std::move(file)) {
    gchar* text = nullptr;
    gsize length = 0;
    existed_ = g_file_get_contents(file_.c_str(), &text, &length, nullptr);
    if (existed_) saved_.assign(text, length);
    g_free(text);
  }
  ~KeptFile() {
    if (existed_)
      g_file_set_contents(file_.c_str(), saved_.data(), static_cast<gssize>(saved_.size()),
                          nullptr);
    else
      g_remove(file_.c_str());
  }
  KeptFile(const KeptFile&) = delete;
  KeptFile& operator=(const KeptFile&) = delete;

 private:
  std::string file_;
  std::string saved_;
  bool existed_ = false;
};

TEST_F(TForm1FontChange, ColumnWidthsTheUserSetStay) {
  desktop.Set(kFormFont, kDesignDpi);
  auto form = Open();
  const KeptFile widthsFile(form->Settings().File());
  // As a drag of the column's edge sets it.
  form->base.get_column(tarvik::Catalogue::kUrl)->set_fixed_width(333);
  Settle();
  const std::vector<int> widths = PlacesOf(*form).columnWidths;
  Change("Sans 15", kDesignDpi);
  EXPECT_EQ(PlacesOf(*form).columnWidths, widths);
  EXPECT_TRUE(boxes.Boxes().empty());
  form.reset();  // it keeps the widths as it goes
}

}  // namespace
