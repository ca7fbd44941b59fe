/*
 * Shows desktop notifications for ended downloads over the session bus and opens the file's folder
 * when the user acts on one. Each ended download goes through a DownloadNotices object, which
 * either returns a notice at once or holds it until a due time, when a timer flushes it. Notices
 * wait in a queue until the bus is connected. Callbacks hold weak references, so a pending timer
 * or reply neither keeps the notifier alive nor touches a destroyed one.
 */
#include "download_notifier.hpp"

#include <gio/gio.h>

#include <map>

#include "cadre/spawn.hpp"
#include "gobject_ptr.hpp"

namespace cadre::gtk {
namespace {

constexpr const char* service = "org.freedesktop.Notifications";
constexpr const char* object_path = "/org/freedesktop/Notifications";
constexpr const char* show_action = "show";

// Shows `file` selected in the file manager; where no file manager answers
// for that, opens its folder with the desktop's opener.
void reveal(GDBusConnection* bus, const std::filesystem::path& file) {
  auto gfile = GObjectPtr<GFile>::adopt(g_file_new_for_path(file.c_str()));
  GCharPtr uri(g_file_get_uri(gfile.get()));
  // The format "^as" needs a null-terminated array and copies the strings, so uris and uri may go
  // out of scope while the call is still pending.
  const gchar* uris[] = {uri.get(), nullptr};
  // Handed to the callback, which takes ownership as its first step. The reply arrives after this
  // function has returned, so a local string would be gone.
  auto* folder = new std::string(file.parent_path().string());
  g_dbus_connection_call(
      bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1", "org.freedesktop.FileManager1",
      "ShowItems", g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
      +[](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::string> folder_path(static_cast<std::string*>(data));
        GError* raw = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
        GErrorPtr error(raw);
        // Any reply means a file manager took the request. An error, including no answer within
        // 5000 ms, falls through to opening the folder, which does not select the file.
        if (reply) {
          g_variant_unref(reply);
          return;
        }
        auto dir = GObjectPtr<GFile>::adopt(g_file_new_for_path(folder_path->c_str()));
        GCharPtr dir_uri(g_file_get_uri(dir.get()));
        (void)spawn_detached("xdg-open", {dir_uri.get()});
      },
      folder);
}

// Must be owned by a shared_ptr, as create arranges: weak_from_this would otherwise give an empty
// pointer and the callbacks would do nothing.
class GioNotifier final : public DownloadNotifier, public std::enable_shared_from_this<GioNotifier> {
 public:
  explicit GioNotifier(DownloadNoticeTexts texts) : notices_(std::move(texts)) {}

  ~GioNotifier() override {
    // Removing the source and unsubscribing also release the weak pointers given to them, through
    // free_weak.
    if (flush_source_) g_source_remove(flush_source_);
    if (bus_) {
      for (guint id : subscriptions_) g_dbus_connection_signal_unsubscribe(bus_.get(), id);
    }
  }

  void ended(bool success, std::string name, std::optional<std::filesystem::path> written) override {
    std::optional<DownloadNotice> now =
        notices_.ended(success, std::move(name), std::move(written), DownloadNotices::Clock::now());
    if (now) show(*now);
    // Runs whether or not a notice was shown, since the call above may have left one held back
    // with a due time.
    schedule_flush();
  }

 private:
  using Weak = std::weak_ptr<GioNotifier>;
  // Destroy notify for the timer and the signal subscriptions, whose callbacks may only borrow the
  // pointer through lock. One-shot calls have no such notify, so their callbacks take ownership
  // themselves.
  static void free_weak(gpointer data) { delete static_cast<Weak*>(data); }
  static std::shared_ptr<GioNotifier> lock(gpointer data) { return static_cast<Weak*>(data)->lock(); }
  gpointer weak_self() { return new Weak(weak_from_this()); }

  // Keeps at most one timer running. With nothing due, none is started.
  void schedule_flush() {
    if (flush_source_) return;
    std::optional<DownloadNotices::Clock::time_point> due = notices_.due();
    if (!due) return;
    // Rounded up so that the timer does not fire ahead of the due time: 1.2 ms left becomes 2 ms.
    // A time already past gives a negative count, which is raised to 0 below, as the cast to
    // unsigned would turn it into a very long wait.
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*due - DownloadNotices::Clock::now());
    flush_source_ = g_timeout_add_full(
        G_PRIORITY_DEFAULT, static_cast<guint>(std::max<long long>(wait.count(), 0)),
        +[](gpointer data) -> gboolean {
          if (std::shared_ptr<GioNotifier> self = lock(data)) {
            // Cleared before rescheduling: schedule_flush would otherwise return early, and the
            // destructor would remove a source that no longer exists.
            self->flush_source_ = 0;
            if (std::optional<DownloadNotice> notice = self->notices_.flush(DownloadNotices::Clock::now())) {
              self->show(*notice);
            }
            // Flushing may leave something due later, which gets a fresh timer; the return value
            // below ends only this one.
            self->schedule_flush();
          }
          return G_SOURCE_REMOVE;
        },
        weak_self(), free_weak);
  }

  // The bus is asked for on first use, so a program that downloads nothing
  // never connects for this.
  void show(DownloadNotice notice) {
    if (bus_) {
      send(notice);
      return;
    }
    // A failed connection is not retried: later notices are dropped instead of piling up in the
    // queue.
    if (bus_failed_) return;
    waiting_.push_back(std::move(notice));
    // The first notice starts the connection and later ones only join the queue. With three
    // notices before the bus answers, the sizes are 1, 2 and 3, and only the first gets past this
    // line.
    if (waiting_.size() > 1) return;  // the bus is on its way
    g_bus_get(G_BUS_TYPE_SESSION, nullptr,
              +[](GObject*, GAsyncResult* result, gpointer data) {
                std::unique_ptr<Weak> weak(static_cast<Weak*>(data));
                GError* raw = nullptr;
                auto bus = GObjectPtr<GDBusConnection>::adopt(g_bus_get_finish(result, &raw));
                GErrorPtr error(raw);
                std::shared_ptr<GioNotifier> self = weak->lock();
                if (!self) return;
                if (!bus) {
                  self->bus_failed_ = true;
                  self->waiting_.clear();
                  return;
                }
                self->connected(std::move(bus));
              },
              weak_self());
  }

  // Subscribes before sending the queued notices, so that no action on them is missed.
  void connected(GObjectPtr<GDBusConnection> bus) {
    bus_ = std::move(bus);
    // From any sender: matching the service's well-known name drops its
    // signals with this GLib. A forged signal can do no more than show the
    // folder of a file this program announced.
    subscriptions_.push_back(g_dbus_connection_signal_subscribe(
        bus_.get(), nullptr, service, "ActionInvoked", object_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
            gpointer data) {
          std::shared_ptr<GioNotifier> self = lock(data);
          // The type is checked first because g_variant_get requires a value that matches its
          // format.
          if (!self || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) return;
          guint32 id = 0;
          const gchar* action = nullptr;
          // "&s" borrows the string from parameters, so action must not be kept beyond this
          // callback.
          g_variant_get(parameters, "(u&s)", &id, &action);
          auto found = self->revealable_.find(id);
          // The signal also arrives for other programs' notifications; an id not recorded by send
          // is ignored.
          if (found == self->revealable_.end()) return;
          if (g_strcmp0(action, show_action) == 0 || g_strcmp0(action, "default") == 0) {
            reveal(self->bus_.get(), found->second);
          }
        },
        weak_self(), free_weak));
    subscriptions_.push_back(g_dbus_connection_signal_subscribe(
        bus_.get(), nullptr, service, "NotificationClosed", object_path, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
            gpointer data) {
          std::shared_ptr<GioNotifier> self = lock(data);
          if (!self || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) return;
          guint32 id = 0;
          guint32 reason = 0;
          g_variant_get(parameters, "(uu)", &id, &reason);
          // A closed notification can no longer be acted on, and the server may use its id again.
          // Erasing an unknown id does nothing.
          self->revealable_.erase(id);
        },
        weak_self(), free_weak));
    std::vector<DownloadNotice> waiting = std::move(waiting_);
    // A moved-from vector has an unspecified content, so it is emptied explicitly.
    waiting_.clear();
    for (const DownloadNotice& notice : waiting) send(notice);
  }

  void send(const DownloadNotice& notice) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // Actions are a flat list of key and label pairs. "default" stands for a click on the
    // notification itself, the other for a button. A notice without a path offers neither.
    if (notice.reveal) {
      g_variant_builder_add(&actions, "s", "default");
      g_variant_builder_add(&actions, "s", notices_.texts().show_in_folder.c_str());
      g_variant_builder_add(&actions, "s", show_action);
      g_variant_builder_add(&actions, "s", notices_.texts().show_in_folder.c_str());
    }
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&hints, "{sv}", "category",
                          g_variant_new_string(notice.reveal ? "transfer.complete" : "transfer.error"));
    // Servers that understand markup in the body would read a file name's
    // "&" or "<" as markup.
    GCharPtr body(g_markup_escape_text(notice.body.c_str(), -1));
    const gchar* name = g_get_application_name();
    // The callback needs the path to record it under the id that the server assigns, and the
    // notifier may be gone by then, so both travel with the call.
    auto* context = new std::pair<Weak, std::optional<std::filesystem::path>>(weak_from_this(), notice.reveal);
    g_dbus_connection_call(
        bus_.get(), service, object_path, service, "Notify",
        g_variant_new("(susssasa{sv}i)", name ? name : "", 0u, "folder-download", notice.title.c_str(), body.get(),
                      &actions, &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
        +[](GObject* source, GAsyncResult* result, gpointer data) {
          std::unique_ptr<std::pair<Weak, std::optional<std::filesystem::path>>> sent(
              static_cast<std::pair<Weak, std::optional<std::filesystem::path>>*>(data));
          GError* raw = nullptr;
          GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw);
          GErrorPtr error(raw);
          if (!reply) return;  // no notification service: the download needs none
          guint32 id = 0;
          g_variant_get(reply, "(u)", &id);
          g_variant_unref(reply);
          std::shared_ptr<GioNotifier> self = sent->first.lock();
          // Only a notice with a path is recorded, as the others have nothing to reveal.
          if (self && sent->second) self->revealable_[id] = *sent->second;
        },
        context);
  }

  DownloadNotices notices_;
  guint flush_source_ = 0;
  GObjectPtr<GDBusConnection> bus_;
  bool bus_failed_ = false;
  std::vector<DownloadNotice> waiting_;  // shown once the bus is there
  std::vector<guint> subscriptions_;
  std::map<guint32, std::filesystem::path> revealable_;  // notification id → the file its action shows
};

}  // namespace

std::shared_ptr<DownloadNotifier> DownloadNotifier::create(DownloadNoticeTexts texts) {
  return std::make_shared<GioNotifier>(std::move(texts));
}

}  // namespace cadre::gtk
