/*
 * Keeps a strip for info bars above a web view. The strip is remembered as data on the view
 * itself, so code that knows only the view can add a bar later.
 */
#include "info_area.hpp"

namespace cadre::gtk {
namespace {
const char* const info_area_key = "cadre-info-area";
}

GtkWidget* wrap_in_info_area(WebKitWebView* view, GtkWidget* content) {
  GtkWidget* column = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  GtkWidget* area = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(column), area, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(column), content, TRUE, TRUE, 0);
  g_object_set_data(G_OBJECT(view), info_area_key, area);
  return column;
}

void add_info_bar(WebKitWebView* view, GtkWidget* bar) {
  auto* area = static_cast<GtkWidget*>(g_object_get_data(G_OBJECT(view), info_area_key));
  // A view that was never wrapped has no strip.
  if (!area) return;
  gtk_widget_set_no_show_all(bar, TRUE);
  gtk_widget_hide(bar);
  gtk_box_pack_start(GTK_BOX(area), bar, FALSE, FALSE, 0);
}

}  // namespace cadre::gtk
