#include "window_close.hpp"

#include <memory>

#include "cadre/close_flow.hpp"
#include "gobject_ptr.hpp"
#include "question.hpp"

namespace cadre::gtk {
namespace {

const char* const close_state_key = "cadre-close-state";

// WebKit waits 50 ms for the page to take up the close; past that it
// reports "close" as if the page had agreed, although its `beforeunload`
// may still be running (and may still ask to stay). A "close" that late is
// taken as no answer yet: the flow's own bound decides.
constexpr auto engine_close_wait = std::chrono::milliseconds(40);

struct CloseState {
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  Question leave_page;
  Question leave_page_for_another;
  Question download_running;
  CloseFlow flow;
  guint timer = 0;
  CloseFlow::Clock::time_point page_asked_at{};
  // The page's own question, held while the user answers it.
  WebKitScriptDialog* page_dialog = nullptr;
  // Downloads of this window still running; shared with each download,
  // which may outlive the window.
  std::shared_ptr<int> downloads = std::make_shared<int>(0);

  ~CloseState() {
    if (timer) g_source_remove(timer);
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
};

CloseState* state_of(GObject* object) {
  return static_cast<CloseState*>(g_object_get_data(object, close_state_key));
}

void carry_out(CloseState& state, CloseAction action);

gboolean on_deadline(gpointer data) {
  auto& state = *static_cast<CloseState*>(data);
  state.timer = 0;
  carry_out(state, state.flow.tick(CloseFlow::Clock::now()));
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

void carry_out(CloseState& state, CloseAction action) {
  switch (action) {
    case CloseAction::nothing:
      break;
    case CloseAction::ask_download:
      ask(state.window, state.download_running, [window = state.window](bool leave) {
        if (CloseState* alive = state_of(G_OBJECT(window))) {
          carry_out(*alive, alive->flow.download_answered(CloseFlow::Clock::now(), leave));
        }
      });
      break;
    case CloseAction::ask_page: {
      const auto left = *state.flow.deadline() - CloseFlow::Clock::now();
      const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(left).count();
      if (state.timer) g_source_remove(state.timer);
      state.timer = g_timeout_add(static_cast<guint>(ms > 0 ? ms : 0), on_deadline, &state);
      // Runs `beforeunload`: "close" follows when the page lets itself be
      // left, "script-dialog" when it asks to stay.
      state.page_asked_at = CloseFlow::Clock::now();
      webkit_web_view_try_close(state.view);
      break;
    }
    case CloseAction::ask_user_to_leave:
      ask(state.window, state.leave_page, [window = state.window](bool leave) {
        if (CloseState* alive = state_of(G_OBJECT(window))) {
          alive->answer_page(leave);
          carry_out(*alive, alive->flow.user_answered(leave));
        }
      });
      break;
    case CloseAction::close:
      if (state.timer) g_source_remove(state.timer);
      state.timer = 0;
      state.answer_page(true);
      destroy_soon(state.window);
      break;
  }
}

gboolean on_delete_event(GtkWidget* window, GdkEvent*, gpointer) {
  if (CloseState* state = state_of(G_OBJECT(window))) {
    carry_out(*state, state->flow.close_requested(CloseFlow::Clock::now(), *state->downloads > 0));
  }
  return TRUE;  // the flow decides when the window goes
}

void on_view_close(WebKitWebView*, gpointer data) {
  CloseState* state = state_of(G_OBJECT(data));
  if (!state) return;
  if (state->flow.stage() == CloseFlow::Stage::asking_page &&
      CloseFlow::Clock::now() - state->page_asked_at >= engine_close_wait) {
    return;
  }
  carry_out(*state, state->flow.page_allowed());
}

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

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  CloseState* state = state_of(G_OBJECT(data));
  // Other dialogs are the web view's own.
  if (!state || webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    return FALSE;
  }
  if (state->flow.stage() != CloseFlow::Stage::asking_page) {
    // Leaving the page without closing the window: asked as the window's
    // own question too, rather than with the engine's English one.
    auto held = std::make_shared<HeldPageDialog>(dialog);
    ask(state->window, state->leave_page_for_another, [held](bool leave) { held->answer(leave); });
    return TRUE;
  }
  state->answer_page(false);
  state->page_dialog = webkit_script_dialog_ref(dialog);
  carry_out(*state, state->flow.page_asked_to_stay());
  return TRUE;
}

}  // namespace

void install_close_flow(GtkWindow* window, WebKitWebView* view, const WindowQuestions& questions) {
  auto* state = new CloseState;
  state->window = window;
  state->view = view;
  state->leave_page = questions.leave_page;
  state->leave_page_for_another = questions.leave_page_for_another;
  state->download_running = questions.download_running;
  g_object_set_data_full(G_OBJECT(window), close_state_key, state,
                         [](gpointer p) { delete static_cast<CloseState*>(p); });
  g_signal_connect(window, "delete-event", G_CALLBACK(on_delete_event), nullptr);
  g_signal_connect_object(view, "close", G_CALLBACK(on_view_close), window, static_cast<GConnectFlags>(0));
  g_signal_connect_object(view, "script-dialog", G_CALLBACK(on_script_dialog), window, static_cast<GConnectFlags>(0));
}

void request_close(GtkWindow* window) {
  if (CloseState* state = state_of(G_OBJECT(window))) {
    carry_out(*state, state->flow.close_requested(CloseFlow::Clock::now(), *state->downloads > 0));
  } else {
    gtk_widget_destroy(GTK_WIDGET(window));
  }
}

void track_download(WebKitWebView* view, WebKitDownload* download) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  CloseState* state = GTK_IS_WINDOW(top) ? state_of(G_OBJECT(top)) : nullptr;
  if (!state) return;
  auto* running = new std::shared_ptr<int>(state->downloads);
  ++**running;
  g_signal_connect_data(download, "finished", G_CALLBACK(+[](WebKitDownload*, gpointer data) {
                          auto& count = *static_cast<std::shared_ptr<int>*>(data);
                          if (count && *count > 0) --*count;
                          count.reset();  // counted once
                        }),
                        running, [](gpointer data, GClosure*) { delete static_cast<std::shared_ptr<int>*>(data); },
                        static_cast<GConnectFlags>(0));
}

}  // namespace cadre::gtk
