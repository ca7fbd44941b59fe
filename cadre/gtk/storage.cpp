#include "storage.hpp"

#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace cadre::gtk {
namespace {

// The storage manager (estimate, persist), and the origin-private file
// system with its writable streams; off by default in WebKitGTK. WebKitGTK
// 2.50 offers createWritable() in workers only, and only with the access
// handles on (whose synchronous handles its backend then refuses).
constexpr std::array<std::string_view, 5> storage_features{"StorageAPI", "StorageAPIEstimate", "FileSystem",
                                                           "FileSystemWritableStream", "AccessHandle"};

bool has_property(GType type, const char* name) {
  auto* klass = static_cast<GObjectClass*>(g_type_class_ref(type));
  const bool found = g_object_class_find_property(klass, name) != nullptr;
  g_type_class_unref(klass);
  return found;
}

// WebKitGTK's persist() answers true only for domains its tracking
// prevention exempts from data removal, a list it fills on other platforms
// only. The profile is made to evict nothing (see new_website_data_manager),
// so every origin's data is in fact kept; the granted origins' pages hear so.
std::string persistence_script(const std::vector<std::string>& origins) {
  return "(() => {\n"
         "  const origins = " + nlohmann::json(origins).dump() + ";\n"
         "  if (!origins.includes(location.origin) || typeof StorageManager !== 'function') return;\n"
         "  const granted = { value() { return Promise.resolve(true); }, writable: true, configurable: true };\n"
         "  Object.defineProperty(StorageManager.prototype, 'persist', granted);\n"
         "  Object.defineProperty(StorageManager.prototype, 'persisted', granted);\n"
         "})();\n";
}

}  // namespace

GObjectPtr<WebKitWebsiteDataManager> new_website_data_manager(const char* data_folder, const char* cache_folder,
                                                              const WebStorage& storage) {
  std::vector<const char*> names{"base-data-directory", "base-cache-directory"};
  std::vector<GValue> values(2, G_VALUE_INIT);
  g_value_init(&values[0], G_TYPE_STRING);
  g_value_set_string(&values[0], data_folder);
  g_value_init(&values[1], G_TYPE_STRING);
  g_value_set_string(&values[1], cache_folder);
  auto add_ratio = [&](const char* name, double ratio) {
    // Both ratios came with WebKitGTK 2.42.
    if (!has_property(WEBKIT_TYPE_WEBSITE_DATA_MANAGER, name)) return;
    names.push_back(name);
    GValue& value = values.emplace_back();
    value = G_VALUE_INIT;
    g_value_init(&value, G_TYPE_DOUBLE);
    g_value_set_double(&value, ratio);
  };
  if (storage.origin_quota_ratio) add_ratio("origin-storage-ratio", *storage.origin_quota_ratio);
  // The whole disk as the profile's limit: the engine never evicts one
  // origin's data to make room for another's, which is what makes granted
  // persistence true.
  if (!storage.persistent_origins.empty()) add_ratio("total-storage-ratio", 1.0);
  auto* manager = WEBKIT_WEBSITE_DATA_MANAGER(g_object_new_with_properties(
      WEBKIT_TYPE_WEBSITE_DATA_MANAGER, static_cast<guint>(names.size()), names.data(), values.data()));
  for (GValue& value : values) g_value_unset(&value);
  return GObjectPtr<WebKitWebsiteDataManager>::adopt(manager);
}

void apply_web_storage(WebKitWebView* view, WebKitUserContentManager* content, const WebStorage& storage) {
  if (!storage.storage_api) return;
#if WEBKIT_CHECK_VERSION(2, 42, 0)  // features by identifier came with 2.42
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  WebKitFeatureList* features = webkit_settings_get_all_features();
  bool has_storage_manager = false;
  for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
    WebKitFeature* feature = webkit_feature_list_get(features, i);
    const std::string_view id = webkit_feature_get_identifier(feature);
    for (std::string_view wanted : storage_features) {
      if (id != wanted) continue;
      webkit_settings_set_feature_enabled(settings, feature, TRUE);
      has_storage_manager = has_storage_manager || id == "StorageAPI";
    }
  }
  webkit_feature_list_unref(features);
#else
  const bool has_storage_manager = false;
#endif
  if (!has_storage_manager || storage.persistent_origins.empty()) return;
  const std::string source = persistence_script(storage.persistent_origins);
  WebKitUserScript* script =
      webkit_user_script_new(source.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
}

}  // namespace cadre::gtk
