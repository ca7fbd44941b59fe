#include "window_close.hpp"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cadre/close_flow.hpp"
#include "download_end.hpp"
#include "gobject_ptr.hpp"
#include "page_dialog.hpp"
#include "printing.hpp"
#include "question.hpp"

namespace cadre::gtk {
namespace {

const char* const close_state_key = "cadre-close-state";

// WebKit waits 50 ms for the page to take up the close; past that it
// reports "close" as if the page had agreed, although its `beforeunload`
// may still be running (and may still ask to stay). A "close" that late is
// taken as no answer yet: a script run after it waits for the handler to
// finish, and if the page has not asked to stay by then, it has no
// objection. Only a page that never finishes waits out the flow's bound.
constexpr auto engine_close_wait = std::chrono::milliseconds(40);
constexpr const char* probe_world = "cadre-close";
// How long the end of the session waits for a page's `beforeunload`.
constexpr guint leave_query_bound_ms = 700;

// Downloads cancelled when the window goes get this long to report their
// end (their hook then removes what they claimed) before the window goes
// without them.
constexpr guint cancelled_downloads_wait_ms = 2000;

// The downloads of one window that are still running; shared with each
// download, which may outlive the window.
struct RunningDownloads {
  std::vector<GObjectPtr<WebKitDownload>> downloads;
  GtkWindow* window = nullptr;  // none once the window's close flow is gone
};

void on_downloads_changed(GtkWindow* window);

// The page's answer, given once: staying when no answer comes (the window
// went first).
struct HeldPageDialog {
  WebKitScriptDialog* dialog;
  explicit HeldPageDialog(WebKitScriptDialog* d) : dialog(webkit_script_dialog_ref(d)) {}
  HeldPageDialog(const HeldPageDialog&) = delete;
  HeldPageDialog& operator=(const HeldPageDialog&) = delete;
  ~HeldPageDialog() { answer(false); }
  void answer(bool leave) {
    if (!dialog) return;
    webkit_script_dialog_confirm_set_confirmed(dialog, leave);
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
    dialog = nullptr;
  }
};

struct CloseState {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  Question leave_page;
  Question leave_page_for_another;
  Question download_running;
  WindowQuestions page_dialog_answers;
  CloseFlow flow;
  guint timer = 0;
  CloseFlow::Clock::time_point page_asked_at{};
  // Tells one asking of the page from the next, for the script that
  // follows a late "close".
  unsigned page_round = 0;
  bool probing = false;
  // The page's own question, held while the user answers it.
  WebKitScriptDialog* page_dialog = nullptr;
  // The question of ours that is up, if any (cleared when it goes).
  GtkWidget* question = nullptr;
  // The page's alert, confirm or prompt that is up, if any: the page waits
  // on it and cannot be asked anything else meanwhile.
  GtkWidget* page_question = nullptr;
  // The page asked to stay while something navigated it away, and its
  // question is up: a close puts its own question in that one's place.
  GtkWidget* navigation_question = nullptr;
  std::weak_ptr<HeldPageDialog> navigation_dialog;
  // The end of the session asks whether the page may be left, without
  // closing anything: the answers wait here for the page's.
  std::vector<std::function<void(bool)>> leave_queries;
  std::string session_end_blocked;
  CloseFlow::Clock::time_point query_asked_at{};
  unsigned query_round = 0;
  bool query_probing = false;
  guint query_timer = 0;
  std::shared_ptr<RunningDownloads> running = std::make_shared<RunningDownloads>();
  // Set once the window is ending and waits for its cancelled downloads,
  // and once it goes.
  guint ending_timer = 0;
  bool ending = false;
  bool ended = false;

  ~CloseState() {
    if (timer) g_source_remove(timer);
    if (query_timer) g_source_remove(query_timer);
    if (navigation_question) {
      g_object_remove_weak_pointer(G_OBJECT(navigation_question), reinterpret_cast<gpointer*>(&navigation_question));
    }
    // Gone before the page answered: nothing of it is left to lose.
    answer_leave_queries(true);
    if (ending_timer) g_source_remove(ending_timer);
    running->window = nullptr;
    dismiss_question();
    dismiss_page_question();
    answer_page(false);
  }

  // Gives the page its answer: true lets it be left.
  void answer_page(bool leave) {
    if (!page_dialog) return;
    webkit_script_dialog_confirm_set_confirmed(page_dialog, leave);
    webkit_script_dialog_close(page_dialog);
    webkit_script_dialog_unref(page_dialog);
    page_dialog = nullptr;
  }

  void show_question(GtkWidget* dialog) {
    dismiss_question();
    question = dialog;
    g_object_add_weak_pointer(G_OBJECT(question), reinterpret_cast<gpointer*>(&question));
  }

  void answer_leave_queries(bool may_leave) {
    if (query_timer) g_source_remove(query_timer);
    query_timer = 0;
    ++query_round;
    query_probing = false;
    const std::vector<std::function<void(bool)>> waiting = std::move(leave_queries);
    leave_queries.clear();
    for (const auto& answer : waiting) answer(may_leave);
  }

  void show_page_question(GtkWidget* dialog) {
    dismiss_page_question();
    page_question = dialog;
    g_object_add_weak_pointer(G_OBJECT(page_question), reinterpret_cast<gpointer*>(&page_question));
  }

  // Takes the page's alert, confirm or prompt away, answered as cancelled.
  void dismiss_page_question() {
    if (!page_question) return;
    GtkWidget* dialog = page_question;
    g_object_remove_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&page_question));
    page_question = nullptr;
    gtk_widget_destroy(dialog);
  }

  // Takes away a question that no longer applies, unanswered.
  void dismiss_question() {
    if (!question) return;
    GtkWidget* dialog = question;
    g_object_remove_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&question));
    question = nullptr;
    gtk_widget_destroy(dialog);
  }
};

CloseState* state_of(GObject* object) {
  return static_cast<CloseState*>(g_object_get_data(object, close_state_key));
}

void carry_out(CloseState& state, CloseAction action);
void arm_deadline(CloseState& state);

gboolean on_deadline(gpointer data) {
  auto& state = *static_cast<CloseState*>(data);
  state.timer = 0;
  const CloseAction action = state.flow.tick(CloseFlow::Clock::now());
  // A timer a little early by the flow's clock waits out the rest.
  if (action == CloseAction::nothing) arm_deadline(state);
  carry_out(state, action);
  return G_SOURCE_REMOVE;
}

void destroy_soon(GtkWindow* window) {
  // Not from inside the web view's own notification.
  g_idle_add(
      [](gpointer data) -> gboolean {
        gtk_widget_destroy(GTK_WIDGET(data));
        g_object_unref(data);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window));
}

// The window goes now; a download that has not reported its end yet is
// reported ended here, so that its hook still cleans up after it.
void end_window(CloseState& state) {
  if (state.ended) return;
  state.ended = true;
  if (state.ending_timer) g_source_remove(state.ending_timer);
  state.ending_timer = 0;
  const std::vector<GObjectPtr<WebKitDownload>> left = std::move(state.running->downloads);
  state.running->downloads.clear();
  for (const auto& download : left) abandon_download(download.get());
  destroy_soon(state.window);
}

gboolean on_cancelled_downloads_late(gpointer data) {
  auto& state = *static_cast<CloseState*>(data);
  state.ending_timer = 0;
  end_window(state);
  return G_SOURCE_REMOVE;
}

// Cancels what still runs and ends the window once every download has
// reported its end, or after a short wait.
void begin_ending(CloseState& state) {
  state.ending = true;
  if (state.running->downloads.empty()) {
    end_window(state);
    return;
  }
  // Cancelling may report an end at once, which edits the list.
  const std::vector<GObjectPtr<WebKitDownload>> running = state.running->downloads;
  for (const auto& download : running) cancel_download_at_close(download.get());
  if (!state.ending_timer && !state.running->downloads.empty()) {
    state.ending_timer = g_timeout_add(cancelled_downloads_wait_ms, on_cancelled_downloads_late, &state);
  }
}

void arm_deadline(CloseState& state) {
  if (state.timer) g_source_remove(state.timer);
  state.timer = 0;
  const std::optional<CloseFlow::Clock::time_point> deadline = state.flow.deadline();
  if (!deadline) return;
  const auto left = *deadline - CloseFlow::Clock::now();
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  state.timer = g_timeout_add(static_cast<guint>(ms > 0 ? ms : 0), on_deadline, &state);
}

// Takes down the question of a navigation the page asked to stay for, and
// keeps the page's pending answer for the close's own question.
bool take_navigation_question(CloseState& state) {
  const std::shared_ptr<HeldPageDialog> held = state.navigation_dialog.lock();
  if (!held || !held->dialog || !state.navigation_question) return false;
  state.answer_page(false);
  state.page_dialog = held->dialog;  // the reference moves over
  held->dialog = nullptr;
  GtkWidget* question = state.navigation_question;
  g_object_remove_weak_pointer(G_OBJECT(question), reinterpret_cast<gpointer*>(&state.navigation_question));
  state.navigation_question = nullptr;
  gtk_widget_destroy(question);
  return true;
}

void carry_out(CloseState& state, CloseAction action) {
  switch (action) {
    case CloseAction::nothing:
      break;
    case CloseAction::ask_download:
      // The page's own dialog, as a print dialog, gives way to the close.
      dismiss_print_dialog(state.view);
      state.dismiss_page_question();
      state.show_question(ask(state.window, state.download_running, [window = state.window](bool leave) {
        if (CloseState* alive = state_of(G_OBJECT(window))) {
          carry_out(*alive, alive->flow.download_answered(CloseFlow::Clock::now(), leave));
        }
      }));
      break;
    case CloseAction::ask_page: {
      // The download question, when its downloads ended meanwhile, and a
      // print not yet confirmed: the window closes.
      state.dismiss_question();
      dismiss_print_dialog(state.view);
      // A page waiting on its own dialog cannot take up the close: the
      // dialog goes cancelled, as the close's bound is for a page that
      // does not answer, not for one whose user has not answered yet. The
      // page's `beforeunload` then asks the user about its work as usual.
      state.dismiss_page_question();
      if (take_navigation_question(state)) {
        // The page has already asked to stay: the user answers for the close.
        carry_out(state, state.flow.page_asked_to_stay());
        break;
      }
      arm_deadline(state);
      // Runs `beforeunload`: "close" follows when the page lets itself be
      // left, "script-dialog" when it asks to stay.
      state.page_asked_at = CloseFlow::Clock::now();
      ++state.page_round;
      state.probing = false;
      webkit_web_view_try_close(state.view);
      break;
    }
    case CloseAction::ask_user_to_leave:
      state.show_question(ask(state.window, state.leave_page, [window = state.window](bool leave) {
        if (CloseState* alive = state_of(G_OBJECT(window))) {
          alive->answer_page(leave);
          carry_out(*alive, alive->flow.user_answered(leave));
        }
      }));
      break;
    case CloseAction::close:
      if (state.timer) g_source_remove(state.timer);
      state.timer = 0;
      state.dismiss_question();
      state.dismiss_page_question();
      state.answer_page(true);
      begin_ending(state);
      break;
  }
}

gboolean on_delete_event(GtkWidget* window, GdkEvent*, gpointer) {
  if (CloseState* state = state_of(G_OBJECT(window))) {
    carry_out(*state, state->flow.close_requested(CloseFlow::Clock::now(), !state->running->downloads.empty()));
  }
  return TRUE;  // the flow decides when the window goes
}

struct Probe {
  GtkWindow* window;  // holds a reference
  unsigned round;
};

void on_probe_done(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
  // Its value, or its failure (the page went, say), matters not: that it
  // came back means `beforeunload` is over.
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  if (error) g_error_free(error);
  CloseState* state = state_of(G_OBJECT(probe->window));
  if (state && state->page_round == probe->round && state->flow.stage() == CloseFlow::Stage::asking_page) {
    carry_out(*state, state->flow.page_allowed());
  }
  g_object_unref(probe->window);
}

void on_query_probe_done(GObject* view, GAsyncResult* result, gpointer data) {
  std::unique_ptr<Probe> probe(static_cast<Probe*>(data));
  GError* error = nullptr;
  if (JSCValue* value = webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(view), result, &error)) {
    g_object_unref(value);
  }
  if (error) g_error_free(error);
  CloseState* state = state_of(G_OBJECT(probe->window));
  if (state && state->query_round == probe->round) state->answer_leave_queries(true);
  g_object_unref(probe->window);
}

void on_view_close(WebKitWebView* view, gpointer data) {
  CloseState* state = state_of(G_OBJECT(data));
  if (!state) return;
  if (!state->leave_queries.empty() && state->flow.stage() != CloseFlow::Stage::asking_page) {
    // Only a question: the page has no objection, and stays.
    if (CloseFlow::Clock::now() - state->query_asked_at >= engine_close_wait) {
      if (state->query_probing) return;
      state->query_probing = true;
      auto* probe = new Probe{GTK_WINDOW(g_object_ref(state->window)), state->query_round};
      webkit_web_view_evaluate_javascript(view, "0", -1, probe_world, nullptr, nullptr, on_query_probe_done, probe);
      return;
    }
    state->answer_leave_queries(true);
    return;
  }
  if (state->flow.stage() == CloseFlow::Stage::asking_page &&
      CloseFlow::Clock::now() - state->page_asked_at >= engine_close_wait) {
    if (state->probing) return;
    state->probing = true;
    auto* probe = new Probe{GTK_WINDOW(g_object_ref(state->window)), state->page_round};
    webkit_web_view_evaluate_javascript(view, "0", -1, probe_world, nullptr, nullptr, on_probe_done, probe);
    return;
  }
  carry_out(*state, state->flow.page_allowed());
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data) {
  CloseState* state = state_of(G_OBJECT(data));
  if (!state) return FALSE;
  if (is_page_dialog(dialog)) {
    // While the window closes the page gets no dialog: answered as
    // cancelled at once, when the handler returns.
    if (state->flow.stage() != CloseFlow::Stage::open) return TRUE;
    state->show_page_question(show_page_dialog(state->window, view, dialog, state->page_dialog_answers));
    return TRUE;
  }
  // Other dialogs are the web view's own.
  if (webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  if (state->flow.stage() != CloseFlow::Stage::asking_page && !state->leave_queries.empty()) {
    // Only a question: the page holds work, and stays without a word to the
    // user, whose decision the session manager asks for.
    // Answered once the engine's call is over, as the window's questions
    // answer it.
    g_idle_add(
        [](gpointer held) -> gboolean {
          delete static_cast<HeldPageDialog*>(held);  // stays
          return G_SOURCE_REMOVE;
        },
        new HeldPageDialog(dialog));
    state->answer_leave_queries(false);
    return TRUE;
  }
  if (state->flow.stage() != CloseFlow::Stage::asking_page) {
    // Leaving the page without closing the window: asked as the window's
    // own question too, rather than with the engine's English one.
    auto held = std::make_shared<HeldPageDialog>(dialog);
    if (state->navigation_question) {
      g_object_remove_weak_pointer(G_OBJECT(state->navigation_question),
                                   reinterpret_cast<gpointer*>(&state->navigation_question));
    }
    state->navigation_question =
        ask(state->window, state->leave_page_for_another, [held](bool leave) { held->answer(leave); });
    g_object_add_weak_pointer(G_OBJECT(state->navigation_question),
                              reinterpret_cast<gpointer*>(&state->navigation_question));
    state->navigation_dialog = held;
    return TRUE;
  }
  state->answer_page(false);
  state->page_dialog = webkit_script_dialog_ref(dialog);
  carry_out(*state, state->flow.page_asked_to_stay());
  return TRUE;
}

void on_downloads_changed(GtkWindow* window) {
  CloseState* state = state_of(G_OBJECT(window));
  if (!state || !state->running->downloads.empty()) return;
  if (state->ending) {
    end_window(*state);
    return;
  }
  carry_out(*state, state->flow.downloads_finished(CloseFlow::Clock::now()));
}

// GTK drops a window's close box while one of its dialogs holds the
// window's input (its questions and the page's are modal); the close is
// taken up here then, as a close from anywhere else is.
void on_event(GdkEvent* event, gpointer) {
  if (event->type == GDK_DELETE && event->any.window) {
    gpointer widget = nullptr;
    gdk_window_get_user_data(event->any.window, &widget);
    if (widget && GTK_IS_WINDOW(widget) && state_of(G_OBJECT(widget))) {
      GtkWindow* window = GTK_WINDOW(widget);
      GtkWidget* grab = gtk_window_group_get_current_grab(gtk_window_get_group(window));
      if (grab && gtk_widget_get_toplevel(grab) != GTK_WIDGET(window)) {
        request_close(window);
        return;
      }
    }
  }
  gtk_main_do_event(event);
}

}  // namespace

void install_close_flow(GtkWindow* window, WebKitWebView* view, const WindowQuestions& questions) {
  auto* state = new CloseState;
  state->window = window;
  state->view = view;
  state->leave_page = questions.leave_page;
  state->leave_page_for_another = questions.leave_page_for_another;
  state->download_running = questions.download_running;
  state->page_dialog_answers = questions;
  state->session_end_blocked = questions.session_end_blocked;
  state->running->window = window;
  g_object_set_data_full(G_OBJECT(window), close_state_key, state,
                         [](gpointer p) { delete static_cast<CloseState*>(p); });
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), nullptr);
  static const bool close_box_taken = [] {
    gdk_event_handler_set(on_event, nullptr, nullptr);
    return true;
  }();
  (void)close_box_taken;
  g_signal_connect_object(view, "close", G_CALLBACK(on_view_close), window, static_cast<GConnectFlags>(0));
  g_signal_connect_object(view, "script-dialog", G_CALLBACK(on_script_dialog), window, static_cast<GConnectFlags>(0));
}

void request_close(GtkWindow* window) {
  if (CloseState* state = state_of(G_OBJECT(window))) {
    carry_out(*state, state->flow.close_requested(CloseFlow::Clock::now(), !state->running->downloads.empty()));
  } else {
    gtk_widget_destroy(GTK_WIDGET(window));
  }
}

bool close_under_way(GtkWindow* window) {
  const CloseState* state = state_of(G_OBJECT(window));
  return state && state->flow.stage() != CloseFlow::Stage::open;
}

void end_now(GtkWindow* window) {
  if (CloseState* state = state_of(G_OBJECT(window))) {
    carry_out(*state, state->flow.end_now());
  } else {
    gtk_widget_destroy(GTK_WIDGET(window));
  }
}

void ask_whether_window_may_end(GtkWindow* window, std::function<void(std::optional<std::string>)> answer) {
  CloseState* state = state_of(G_OBJECT(window));
  if (!state) {
    answer(std::nullopt);
    return;
  }
  // A page waiting on the window's question about leaving it, or on its own
  // dialog, cannot answer, and may hold work: the user decides.
  if (!state->running->downloads.empty() || state->flow.stage() != CloseFlow::Stage::open ||
      state->navigation_question || state->page_question) {
    answer(state->session_end_blocked);
    return;
  }
  const std::string reason = state->session_end_blocked;
  const bool first = state->leave_queries.empty();
  state->leave_queries.push_back([answer = std::move(answer), reason](bool may_leave) {
    answer(may_leave ? std::nullopt : std::optional<std::string>(reason));
  });
  if (!first) return;
  state->query_asked_at = CloseFlow::Clock::now();
  // A page that has not answered by then is taken as having nothing to
  // lose, as a close takes it: the manager gives its clients about a second.
  state->query_timer = g_timeout_add(
      leave_query_bound_ms,
      [](gpointer data) -> gboolean {
        auto& alive = *static_cast<CloseState*>(data);
        alive.query_timer = 0;
        alive.answer_leave_queries(true);
        return G_SOURCE_REMOVE;
      },
      state);
  // Runs `beforeunload`: "close" when the page may be left, "script-dialog"
  // when it asks to stay; neither closes anything here.
  webkit_web_view_try_close(state->view);
}

void track_download(WebKitWebView* view, WebKitDownload* download) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  CloseState* state = GTK_IS_WINDOW(top) ? state_of(G_OBJECT(top)) : nullptr;
  if (!state) return;
  state->running->downloads.push_back(GObjectPtr<WebKitDownload>::retain(download));
  auto* running = new std::shared_ptr<RunningDownloads>(state->running);
  g_signal_connect_data(download, "finished", G_CALLBACK(+[](WebKitDownload* self, gpointer data) {
                          auto& shared = *static_cast<std::shared_ptr<RunningDownloads>*>(data);
                          if (!shared) return;
                          const std::shared_ptr<RunningDownloads> downloads = std::move(shared);  // counted once
                          std::erase_if(downloads->downloads, [&](const auto& d) { return d.get() == self; });
                          if (downloads->window) on_downloads_changed(downloads->window);
                        }),
                        running, [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<RunningDownloads>*>(data); },
                        static_cast<GConnectFlags>(0));
}

}  // namespace cadre::gtk
