/*
 * Carries a launcher's startup id from a second start to the running instance inside
 * GApplication's platform data. A subclass registered at run time overrides two virtual functions:
 * on the sending side one adds the instance's own id to the outgoing data, on the receiving side
 * the other stores the id it finds on the application object. adopt_activation_startup_id later
 * takes that id off the object and hands it to the display.
 */
#include "startup_id.hpp"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

namespace cadre::gtk {
namespace {

// The key GtkApplication uses in activation platform data, so that either
// kind of instance understands the other.
constexpr const char* platform_key = "desktop-startup-id";
constexpr const char* own_id_key = "cadre-own-startup-id";
constexpr const char* received_id_key = "cadre-received-startup-id";

// Set in the class initialiser, which runs before the first instance exists, so both overrides can
// chain up through it.
GApplicationClass* parent_class = nullptr;

void add_platform_data(GApplication* application, GVariantBuilder* builder) {
  parent_class->add_platform_data(application, builder);
  const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(application), own_id_key));
  if (id && *id) g_variant_builder_add(builder, "{sv}", platform_key, g_variant_new_string(id));
}

void before_emit(GApplication* application, GVariant* platform_data) {
  parent_class->before_emit(application, platform_data);
  const gchar* id = nullptr;
  // "&s" lends a pointer into platform_data, hence the copy below. An empty or malformed id leaves
  // the stored one as it was.
  if (g_variant_lookup(platform_data, platform_key, "&s", &id) && *id && g_utf8_validate(id, -1, nullptr)) {
    g_object_set_data_full(G_OBJECT(application), received_id_key, g_strdup(id), g_free);
  }
}

GType application_type() {
  static const GType type = [] {
    // The subclass adds no fields, so the parent's own class and instance sizes fit it.
    GTypeQuery query;
    g_type_query(G_TYPE_APPLICATION, &query);
    return g_type_register_static_simple(
        G_TYPE_APPLICATION, "CadreApplication", query.class_size,
        [](gpointer klass, gpointer) {
          parent_class = G_APPLICATION_CLASS(g_type_class_peek_parent(klass));
          G_APPLICATION_CLASS(klass)->add_platform_data = add_platform_data;
          G_APPLICATION_CLASS(klass)->before_emit = before_emit;
        },
        query.instance_size, nullptr, G_TYPE_FLAG_NONE);
  }();
  return type;
}

}  // namespace

std::string launch_startup_id() {
  const gchar* id = g_getenv("DESKTOP_STARTUP_ID");
  // g_variant_new_string needs valid UTF-8; any other id becomes empty, which add_platform_data
  // leaves out.
  return id && g_utf8_validate(id, -1, nullptr) ? id : "";
}

GObjectPtr<GApplication> new_application(const char* id, GApplicationFlags flags, const std::string& own_startup_id) {
  auto application = GObjectPtr<GApplication>::adopt(
      G_APPLICATION(g_object_new(application_type(), "application-id", id, "flags", flags, nullptr)));
  g_object_set_data_full(G_OBJECT(application.get()), own_id_key, g_strdup(own_startup_id.c_str()), g_free);
  return application;
}

void adopt_activation_startup_id(GApplication* application) {
  // Stealing clears the key without freeing the string, so an id serves one activation and is
  // freed here, display or not.
  auto* id = static_cast<gchar*>(g_object_steal_data(G_OBJECT(application), received_id_key));
  GdkDisplay* display = gdk_display_get_default();
  if (id && display) {
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(display)) gdk_x11_display_set_startup_notification_id(display, id);
#endif
#ifdef GDK_WINDOWING_WAYLAND
    if (GDK_IS_WAYLAND_DISPLAY(display)) gdk_wayland_display_set_startup_notification_id(display, id);
#endif
  }
  g_free(id);
}

}  // namespace cadre::gtk
