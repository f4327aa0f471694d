#pragma once

// What a user sees of the main window's captions: each label's and button's text whole inside its
// control, no control cut by its container or standing over a sibling. Shared by the tests that
// lay the window out under larger texts.

#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace tarvik::test {

// Where a widget stands in its toplevel's coordinates.
inline GdkRectangle InWindow(GtkWidget* widget) {
  GtkAllocation a;
  gtk_widget_get_allocation(widget, &a);
  int x = 0, y = 0;
  gtk_widget_translate_coordinates(widget, gtk_widget_get_toplevel(widget), 0, 0, &x, &y);
  return {x, y, a.width, a.height};
}

inline bool Overlap(const GdkRectangle& a, const GdkRectangle& b) {
  GdkRectangle both;
  return gdk_rectangle_intersect(&a, &b, &both) && both.width > 0 && both.height > 0;
}

inline bool Inside(const GdkRectangle& inner, const GdkRectangle& outer) {
  return inner.x >= outer.x && inner.y >= outer.y &&
         inner.x + inner.width <= outer.x + outer.width &&
         inner.y + inner.height <= outer.y + outer.height;
}

// The text a widget shows, for the failure's message: its own, or its first label's.
inline std::string TextOf(GtkWidget* widget) {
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

inline std::string Describe(GtkWidget* widget) {
  const char* name = atk_object_get_name(gtk_widget_get_accessible(widget));
  return std::string(G_OBJECT_TYPE_NAME(widget)) + " «" + TextOf(widget) + "»" +
         (name && *name ? std::string(" (") + name + ")" : "");
}

inline std::string Size(const GdkRectangle& r) {
  return std::to_string(r.width) + "x" + std::to_string(r.height) + "+" + std::to_string(r.x) +
         "+" + std::to_string(r.y);
}

inline std::vector<GtkWidget*> ChildrenOf(GtkWidget* widget) {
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
inline void CheckLabel(GtkWidget* widget, std::vector<std::string>& problems) {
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

inline void Check(GtkWidget* widget, std::vector<std::string>& problems) {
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

// The problems of everything `window` shows now, one line each; empty when there are none.
inline std::string CaptionProblems(GtkWidget* window) {
  std::vector<std::string> problems;
  Check(window, problems);
  std::string all;
  for (const auto& p : problems) all += p + "\n";
  return all;
}

}  // namespace tarvik::test
