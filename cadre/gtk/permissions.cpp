/*
 * Answers a web view's permission requests from stored decisions, or by asking in an info bar
 * above the page. Decisions are shared by all views of a web context, while each view has its own
 * broker, pending requests and bar. A request gets a ticket and goes to the broker; the outcomes
 * it returns, at once or after a button, a dismissal or a page change, are passed to WebKit by
 * ticket, and the bar is then brought in line with the broker's current question. Install the
 * prompts on a view before its pages ask for anything.
 */
#include "permissions.hpp"

#include <cstdio>
#include <map>
#include <memory>

#include "bar_access.hpp"
#include "gobject_ptr.hpp"
#include "info_area.hpp"

namespace cadre::gtk {
namespace {

const char* const decisions_key = "cadre-permission-decisions";
const char* const prompts_key = "cadre-permission-prompts";
constexpr const char* decisions_file_name = "permissions.json";

using SharedDecisions = std::shared_ptr<PermissionDecisions>;

// --- the decisions, one set per profile ------------------------------------

GList* security_origins(const std::vector<std::string>& origins) {
  // An empty input gives a null list, which is GLib's valid empty list. The caller frees the list
  // and its origins; prepending reverses the order, which does not matter here.
  GList* list = nullptr;
  for (const std::string& origin : origins) {
    list = g_list_prepend(list, webkit_security_origin_new_for_uri(origin.c_str()));
  }
  return list;
}

// What `Notification.permission` says on pages, before any request.
void tell_notification_decisions(WebKitWebContext* context, const PermissionDecisions& decisions) {
  GList* allowed = security_origins(decisions.origins_with(PermissionKind::notifications, PermissionDecision::granted));
  GList* denied = security_origins(decisions.origins_with(PermissionKind::notifications, PermissionDecision::denied));
  webkit_web_context_initialize_notification_permissions(context, allowed, denied);
  g_list_free_full(allowed, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
  g_list_free_full(denied, reinterpret_cast<GDestroyNotify>(webkit_security_origin_unref));
}

// The first call for a context loads or creates its decisions and hangs them on it; later calls
// return the same shared object, so an answer given in one view counts in the others.
SharedDecisions decisions_of(WebKitWebContext* context) {
  if (auto* shared = static_cast<SharedDecisions*>(g_object_get_data(G_OBJECT(context), decisions_key))) {
    return *shared;
  }
  WebKitWebsiteDataManager* manager = webkit_web_context_get_website_data_manager(context);
  // Null for an ephemeral profile, which has no folder to read from.
  const gchar* folder = manager ? webkit_website_data_manager_get_base_data_directory(manager) : nullptr;
  // An ephemeral profile keeps its decisions in memory.
  auto decisions = std::make_shared<PermissionDecisions>(
      folder ? PermissionDecisions::load(std::filesystem::path(folder) / decisions_file_name) : PermissionDecisions{});
  // The context holds a shared pointer of its own, so the decisions outlive any single view.
  g_object_set_data_full(G_OBJECT(context), decisions_key, new SharedDecisions(decisions),
                         [](gpointer p) { delete static_cast<SharedDecisions*>(p); });
  // Connected only when the decisions are first created, hence once per context. The handler looks
  // them up by key and so holds no further reference.
  g_signal_connect(context, "initialize-notification-permissions",
                   G_CALLBACK(+[](WebKitWebContext* ctx, gpointer) {
                     if (auto* shared = static_cast<SharedDecisions*>(g_object_get_data(G_OBJECT(ctx), decisions_key))) {
                       tell_notification_decisions(ctx, **shared);
                     }
                   }),
                   nullptr);
  return decisions;
}

// --- one web view's prompts -------------------------------------------------

struct Prompts {
  // Borrowed: no reference is taken here.
  WebKitWebContext* context = nullptr;
  PermissionTexts texts;
  PermissionBroker broker;
  // Requests not yet answered, each with a reference of ours that keeps it alive after its signal
  // handler has returned.
  std::map<PermissionBroker::Ticket, GObjectPtr<WebKitPermissionRequest>> requests;
  PermissionBroker::Ticket last_ticket = 0;
  // Goes up by one at each committed load and is sent along with each request, so the broker can
  // tell which page asked.
  std::uint64_t page = 0;
  // The bar and its label are null together while nothing is being asked.
  GtkWidget* bar = nullptr;
  GtkWidget* label = nullptr;
};

// Null for a view on which install_permission_prompts() has not run; the handlers check for that.
Prompts* prompts_of(WebKitWebView* view) {
  return static_cast<Prompts*>(g_object_get_data(G_OBJECT(view), prompts_key));
}

// Erasing the entry drops our reference and ensures a request is answered once; a ticket that is
// no longer held is skipped.
void carry_out(Prompts& prompts, const std::vector<PermissionBroker::Outcome>& outcomes) {
  for (const auto& outcome : outcomes) {
    auto found = prompts.requests.find(outcome.ticket);
    if (found == prompts.requests.end()) continue;
    if (outcome.allowed) {
      webkit_permission_request_allow(found->second.get());
    } else {
      webkit_permission_request_deny(found->second.get());
    }
    prompts.requests.erase(found);
  }
}

GtkWidget* new_prompt_bar(Prompts& prompts, WebKitWebView* view);

// A bar of its own for each round of questions: GTK 3 does not show an info
// bar's contents again once it has been hidden.
void show_current(Prompts& prompts, WebKitWebView* view) {
  const PermissionBroker::Request* asking = prompts.broker.asking();
  if (!asking) {
    if (prompts.bar) {
      gtk_widget_hide(prompts.bar);  // hands the focus back to the page if it was here
      gtk_widget_destroy(prompts.bar);
    }
    // The label is a child of the bar and was destroyed with it, so both pointers are cleared; the
    // next question then builds a new bar.
    prompts.bar = prompts.label = nullptr;
    return;
  }
  // When one question follows another directly, the visible bar is kept and only its text and name
  // change.
  const bool fresh = !prompts.bar;
  if (fresh) {
    prompts.bar = new_prompt_bar(prompts, view);
    add_info_bar(view, prompts.bar);
  }
  // Named before it shows: screen readers speak the name as it appears.
  const std::string text = prompt_text(prompts.texts, asking->origin, asking->kinds);
  gtk_label_set_text(GTK_LABEL(prompts.label), text.c_str());
  name_bar(prompts.bar, text);
  if (fresh) gtk_widget_show(prompts.bar);
}

// Nothing means the prompt does not handle this request. One request for both camera and
// microphone gives two kinds, asked as a single question.
std::optional<std::vector<PermissionKind>> kinds_of(WebKitPermissionRequest* request) {
  if (WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return std::vector{PermissionKind::notifications};
#if WEBKIT_CHECK_VERSION(2, 42, 0)
  if (WEBKIT_IS_CLIPBOARD_PERMISSION_REQUEST(request)) return std::vector{PermissionKind::clipboard_read};
#endif
  if (WEBKIT_IS_GEOLOCATION_PERMISSION_REQUEST(request)) return std::vector{PermissionKind::geolocation};
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
    // Sharing the screen is not something this prompt offers.
    if (webkit_user_media_permission_is_for_display_device(media)) return std::nullopt;
    std::vector<PermissionKind> kinds;
    if (webkit_user_media_permission_is_for_video_device(media)) kinds.push_back(PermissionKind::camera);
    if (webkit_user_media_permission_is_for_audio_device(media)) kinds.push_back(PermissionKind::microphone);
    if (kinds.empty()) return std::nullopt;
    return kinds;
  }
  return std::nullopt;
}

std::optional<SiteOrigin> page_origin(WebKitWebView* view) {
  const gchar* uri = webkit_web_view_get_uri(view);
  return uri ? site_origin_of(std::string_view(uri)) : std::nullopt;
}

// TRUE tells WebKit that the request is dealt with, even if its answer comes later; FALSE leaves
// it to WebKit's default.
gboolean on_permission_request(WebKitWebView* view, WebKitPermissionRequest* request, gpointer) {
  Prompts* prompts = prompts_of(view);
  if (!prompts) return FALSE;
  std::optional<SiteOrigin> origin = page_origin(view);
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    // The names of cameras and microphones go to the pages that may use one.
    auto decisions = decisions_of(prompts->context);
    // Listing devices never prompts: it needs a secure origin and a camera or microphone grant
    // already on record, and is refused otherwise.
    const bool may = origin && is_secure_origin(*origin) &&
                     (decisions->find(*origin, PermissionKind::camera) == PermissionDecision::granted ||
                      decisions->find(*origin, PermissionKind::microphone) == PermissionDecision::granted);
    may ? webkit_permission_request_allow(request) : webkit_permission_request_deny(request);
    return TRUE;
  }
  std::optional<std::vector<PermissionKind>> kinds = kinds_of(request);
  if (!kinds) return FALSE;  // WebKit's default: refused
  // Without an origin there is nothing to ask about or to file a decision under.
  if (!origin) {
    webkit_permission_request_deny(request);
    return TRUE;
  }
  // Tickets count up from 1 and are not reused within a view.
  const PermissionBroker::Ticket ticket = ++prompts->last_ticket;
  // Must come before the broker is asked: it may return an outcome for this very ticket, and
  // carry_out() finds the request only in this map.
  prompts->requests.emplace(ticket, GObjectPtr<WebKitPermissionRequest>::retain(request));
  carry_out(*prompts, prompts->broker.request({ticket, *origin, std::move(*kinds), prompts->page}));
  show_current(*prompts, view);
  return TRUE;
}

void on_response(GtkInfoBar*, gint response, gpointer user_data) {
  auto* view = static_cast<WebKitWebView*>(user_data);
  Prompts* prompts = prompts_of(view);
  if (!prompts || !prompts->broker.asking()) return;
  // Read before answer(), which may move the broker on to another question.
  const bool notifications = prompts->broker.asking()->kinds == std::vector{PermissionKind::notifications};
  if (response == GTK_RESPONSE_ACCEPT || response == GTK_RESPONSE_REJECT) {
    const auto decision = response == GTK_RESPONSE_ACCEPT ? PermissionDecision::granted : PermissionDecision::denied;
    auto outcomes = prompts->broker.answer(decision);
    // A failed write does not undo the answer: it is reported on stderr and the outcomes are still
    // carried out.
    if (const auto& error = prompts->broker.write_error()) {
      std::fprintf(stderr, "cadre: the permission decision holds until the program ends: %s\n", error->c_str());
    }
    // The engine hears before the page, so that Notification.permission agrees.
    if (notifications) tell_notification_decisions(prompts->context, *decisions_of(prompts->context));
    carry_out(*prompts, outcomes);
  } else {
    // Any other response, such as the bar's close button, is a dismissal and passes no decision to
    // the broker.
    carry_out(*prompts, prompts->broker.dismiss());
  }
  show_current(*prompts, view);
}

void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer) {
  // Committed is the point where the new document replaces the old one; earlier load events still
  // belong to the old page.
  if (event != WEBKIT_LOAD_COMMITTED) return;
  Prompts* prompts = prompts_of(view);
  if (!prompts) return;
  // Incremented first, so the broker is given the new page's number: the first commit passes 1,
  // while requests made before it carry 0.
  carry_out(*prompts, prompts->broker.page_changed(++prompts->page));
  show_current(*prompts, view);
}

// navigator.permissions.query() tells what a request would meet.
gboolean on_query_permission_state(WebKitWebView* view, WebKitPermissionStateQuery* query, gpointer) {
  Prompts* prompts = prompts_of(view);
  const gchar* name = webkit_permission_state_query_get_name(query);
  std::optional<PermissionKind> kind = name ? permission_kind_named(name) : std::nullopt;
  WebKitSecurityOrigin* security_origin = webkit_permission_state_query_get_security_origin(query);
  if (!prompts || !kind || !security_origin) return FALSE;
  GCharPtr text(webkit_security_origin_to_string(security_origin));
  std::optional<SiteOrigin> origin = text ? site_origin_of(std::string_view(text.get())) : std::nullopt;
  // Denied stands for a missing or insecure origin. A secure origin without a decision gives
  // "prompt", and one with a decision gives that decision.
  WebKitPermissionState state = WEBKIT_PERMISSION_STATE_DENIED;
  if (origin && is_secure_origin(*origin)) {
    std::optional<PermissionDecision> decision = decisions_of(prompts->context)->find(*origin, *kind);
    state = !decision                                   ? WEBKIT_PERMISSION_STATE_PROMPT
            : *decision == PermissionDecision::granted ? WEBKIT_PERMISSION_STATE_GRANTED
                                                       : WEBKIT_PERMISSION_STATE_DENIED;
  }
  // The query is finished here, before TRUE claims it; the FALSE return above leaves it untouched
  // for WebKit.
  webkit_permission_state_query_finish(query, state);
  return TRUE;
}

// Clicking one of the page's notifications brings its window forward.
gboolean on_show_notification(WebKitWebView* view, WebKitNotification* notification, gpointer) {
  // Tied to the view's lifetime: a notification may outlive the view, and a later click must not
  // reach a destroyed widget.
  g_signal_connect_object(notification, "clicked", G_CALLBACK(+[](WebKitNotification*, gpointer data) {
                            GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(data));
                            if (GTK_IS_WINDOW(top)) gtk_window_present(GTK_WINDOW(top));
                          }),
                          view, static_cast<GConnectFlags>(0));
  return FALSE;  // WebKit shows it on the desktop
}

// GTK's own close button of an info bar: the one button outside its action
// area.
struct CloseSearch {
  GtkWidget* actions;
  GtkWidget* found;
};

// Walks the widget tree depth first and stops at the first button. The action area is skipped
// whole, as its allow and deny buttons would otherwise match.
void find_close(GtkWidget* widget, gpointer data) {
  auto& search = *static_cast<CloseSearch*>(data);
  if (search.found || widget == search.actions) return;
  if (GTK_IS_BUTTON(widget)) {
    search.found = widget;
  } else if (GTK_IS_CONTAINER(widget)) {
    gtk_container_forall(GTK_CONTAINER(widget), find_close, data);
  }
}

GtkWidget* close_button_of(GtkWidget* bar) {
  CloseSearch search{gtk_info_bar_get_action_area(GTK_INFO_BAR(bar)), nullptr};
  // forall rather than foreach, because it also visits a container's internal children, where GTK
  // keeps widgets of its own.
  gtk_container_forall(GTK_CONTAINER(bar), find_close, &search);
  return search.found;
}

// Returns the bar hidden and sets `prompts.label` on the way; show_current() fills in the text
// before showing it.
GtkWidget* new_prompt_bar(Prompts& prompts, WebKitWebView* view) {
  GtkWidget* bar = gtk_info_bar_new();
  gtk_info_bar_set_message_type(GTK_INFO_BAR(bar), GTK_MESSAGE_QUESTION);
  gtk_info_bar_set_show_close_button(GTK_INFO_BAR(bar), TRUE);
  prompts.label = gtk_label_new(nullptr);
  gtk_label_set_line_wrap(GTK_LABEL(prompts.label), TRUE);
  gtk_label_set_xalign(GTK_LABEL(prompts.label), 0);
  // The label is shown by itself because show_current() shows only the bar, not its children.
  gtk_widget_show(prompts.label);
  gtk_container_add(GTK_CONTAINER(gtk_info_bar_get_content_area(GTK_INFO_BAR(bar))), prompts.label);
  gtk_info_bar_add_button(GTK_INFO_BAR(bar), bar_button_label(view, prompts.texts.allow).c_str(), GTK_RESPONSE_ACCEPT);
  GtkWidget* deny =
      gtk_info_bar_add_button(GTK_INFO_BAR(bar), bar_button_label(view, prompts.texts.deny).c_str(), GTK_RESPONSE_REJECT);
  // If the search finds no button, the bar simply goes without the tooltip and accessible name.
  if (GtkWidget* close_button = close_button_of(bar)) {
    gtk_widget_set_tooltip_text(close_button, prompts.texts.close.c_str());
    atk_object_set_name(gtk_widget_get_accessible(close_button), prompts.texts.close.c_str());
  }
  add_bar_to_focus_cycle(view, bar, deny);
  g_signal_connect(bar, "response", G_CALLBACK(on_response), view);
  return bar;
}

}  // namespace

// Call once per view: a second call would connect every handler again. `context` should be the
// view's own, since the decisions are looked up on it.
void install_permission_prompts(WebKitWebContext* context, WebKitWebView* view, PermissionTexts texts) {
  auto* prompts = new Prompts{context, std::move(texts), PermissionBroker(decisions_of(context)), {}, 0, 0, nullptr, nullptr};
  // The view owns the record and deletes it at its own end. The handlers fetch it by key, so it is
  // set before they are connected.
  g_object_set_data_full(G_OBJECT(view), prompts_key, prompts, [](gpointer p) { delete static_cast<Prompts*>(p); });
  // The answers' access keys are taken now, before any other bar of the
  // window asks for its own, so that they are the same on every prompt.
  bar_button_label(view, prompts->texts.allow);
  bar_button_label(view, prompts->texts.deny);
  g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), nullptr);
  g_signal_connect(view, "query-permission-state", G_CALLBACK(on_query_permission_state), nullptr);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
  g_signal_connect(view, "show-notification", G_CALLBACK(on_show_notification), nullptr);
}

}  // namespace cadre::gtk
